#pragma once
// The common base of the objects that drive parameters through links: the
// multiparameters, the modulators and the parameter lock. It owns the link
// list, replaces it whole when settings or a preset load, binds the links
// to its plug-in and lock, and maps a control value through every enabled
// link onto its target.
//
// Threads: loads, presets and target resolution run on the host's and the
// editor's threads and hold the owner lock only for the swap of the new
// list; the drive runs on the audio thread, which only tries the owner lock
// and, finding it busy, leaves the targets for its next call (the latest
// control value wins).

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "multiparams/NLinkList.h"
#include "presets/presetable/NStorePresetable.h"

class NAudioPlugin;
class NLinkRangeParameters;

class NParameterLinkOwner : public NStorePresetable, public NEventTarget {
public:
  // plugin may be null (an owner not yet placed in a plug-in). Ends with
  // this class's CreateRangeParameters.
  explicit NParameterLinkOwner(NAudioPlugin* plugin,
                               const NLinkListVariant& variant = kPlainLinkList);
  // In this order: the lock, the range proxies (the last link's first, in
  // each link Range, MaxValue, Value), the event, the links in list order.
  ~NParameterLinkOwner() override;

  // The link list as one "Parameter" sub-element per link. A read builds the
  // new list aside and takes it, attached, under the owner lock only when
  // every link loaded; otherwise the old list stays and the exception leaves.
  void Store(const NStoreContext& context) override;
  void StoreLinks(const NStoreContext& context) { Store(context); }
  // A link-owner preset: its links only, under the plug-in's parameter lock,
  // then the report of the replaced names. False when the links failed to
  // load (the old ones stay); lets no exception out.
  bool LoadPresetInfo(NXmlElement& element) override;
  // Deletes every link.
  virtual void Clear();
  // Binds every link to the owner's plug-in and gives its Value end point
  // the owner lock, under that lock.
  virtual void AttachLinks();
  // Every link's target again by its name, in list order, under the owner lock.
  void ResolveTargets();

  // The host's proxies of the first eight links' Value, MaxValue and Range:
  // made when they are wanted (the owner's setting, or the process's "ACM"
  // configuration flag) and missing, destroyed when unwanted; true when it
  // did either. Only while no registry lists the proxies: at construction,
  // and by the plug-in once it has cleared its registry for a rebuild.
  virtual bool CreateRangeParameters();
  // Withdraws the wish for the proxies while they exist; the plug-in's next
  // rebuild drops them from its registry and then destroys them here.
  virtual void RemoveRangeParameters();
  // With the proxies wished for and made, the wish stays only while a link
  // or controller of the top plug-in targets one of them.
  virtual void DropUnusedRanges();
  // Null while the owner has no proxies.
  NLinkRangeParameters* GetRangeParameters() const { return mRangeParameters.get(); }
  bool AreRangeParametersWanted() const { return mRangeParametersWanted; }
  void SetRangeParametersWanted(bool wanted) { mRangeParametersWanted = wanted; }

  // Maps control (0..1) through every enabled link and writes the targets;
  // random draws a substitute per link. False, writing nothing, when the
  // list is being replaced; false too when an expression's lock is busy,
  // whose link then keeps its target. Audio thread: allocates nothing,
  // never waits; the caller drives again next block.
  bool DriveLinks(double control, bool random) noexcept;
  // The modulators' drive of a bipolar control value (-1..1).
  bool DriveLinksBipolar(double control) noexcept { return DriveLinksBipolar(&control, 1); }
  // The same with a value per link: link i takes values[i mod period].
  bool DriveLinksBipolar(const double* values, int32_t period) noexcept;

  int32_t GetLinkCount() const { return static_cast<int32_t>(mLinks.size()); }
  // The count as the last replacement left it, for readers on other threads
  // than the one that replaces the list.
  int32_t GetPublishedLinkCount() const noexcept {
    return mPublishedLinkCount.load(std::memory_order_relaxed);
  }
  NParameterLink& GetLink(int32_t index) { return *mLinks[static_cast<size_t>(index)]; }
  const NLinkList& GetLinks() const { return mLinks; }
  NAudioPlugin* GetPlugin() const { return mPlugin; }
  NCriticalSection& GetOwnerLock() { return mLock; }
  NEvent<NEventData>& GetChangeEvent() { return mChangeEvent; }

protected:
  // DriveLinks for a caller that holds the owner lock; without wait (the
  // audio thread) the expressions' locks are only tried.
  bool DriveLinksLocked(double control, bool random, bool wait) noexcept;
  // Swaps list in under the owner lock, attached; the old links come back
  // for freeing outside it.
  NLinkList ReplaceLinks(NLinkList list);
  // The values link's expression references read (see RefreshReferences);
  // false when wait is off and the link's lock is busy.
  bool RefreshLinkReferences(NParameterLink& link, bool wait) noexcept;

private:
  // The values the expressions' references read: a p-reference the target
  // of the owner's link N, an mp-reference the plug-in's multiparameter N;
  // 0 outside them. Under the owner lock; false as RefreshLinkReferences.
  bool RefreshReferences(bool wait) noexcept;
  // The link whose range link index uses.
  const NParameterLink& RangeSourceOf(int32_t index) const;
  void AttachLocked();

  NAudioPlugin* mPlugin;
  const NLinkListVariant& mVariant;
  // Declared first, so destroyed last (members go in reverse order).
  NLinkList mLinks;
  NEvent<NEventData> mChangeEvent;
  std::unique_ptr<NLinkRangeParameters> mRangeParameters;
  bool mRangeParametersWanted = false;
  // Held for a swap of the list and its attachment, and by each drive.
  NCriticalSection mLock;
  std::atomic<int32_t> mPublishedLinkCount{0};
};
