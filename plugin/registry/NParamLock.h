#pragma once
// The parameter-lock list: parameters that keep their values while
// settings, presets or undo steps load. A load holds them (BeginHold) before
// it starts and puts them back (EndHold) once everything is loaded; holds
// nest, so a container loading its modules restores the values once.
//
// Threads: the driver's thread. The list has a lock of its own for the
// holds, the look-ups and a load of the links; a save takes no lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "plugin/children/NPluginParamLock.h"

class NParamLock : public NPluginParamLock {
public:
  // owner's registry names the link targets.
  NParamLock(NAudioPluginBase& owner, std::unique_ptr<NPluginParameterLinkSet> links);

  // "Enabled" (written only when on), then the links as children
  // "Parameter". A load clears the changed flag.
  void Store(const NStoreContext& context) override;
  void BeginHold() override;
  void EndHold() override;
  void ResolveTargets() override;
  // Deletes every link and switches the list off.
  void Clear();

  void ResolveLinks() override { ResolveTargets(); }
  int32_t GetLinkCount() const override { return mLinks->GetCount(); }
  int32_t GetLinkTarget(int32_t link) const override {
    return mLinks->GetLink(link).GetTargetIndex();
  }

  bool IsEnabled() const { return mEnabled; }
  void SetEnabled(bool on) { mEnabled = on; }
  bool IsChanged() const { return mChanged; }
  void SetChanged(bool changed) { mChanged = changed; }
  int32_t GetHoldDepth() const { return mHoldDepth; }
  NPluginParameterLinkSet& GetLinks() { return *mLinks; }

private:
  // The registry's parameter at index; null outside the registry.
  NParameterBase* TargetOf(int32_t index) const;

  // What the outermost hold remembered: the links as they were when it
  // began, since a load may replace them.
  struct HeldValue {
    int32_t target;
    bool enabled;
    double value;
  };

  NAudioPluginBase& mOwner;
  std::vector<HeldValue> mHeld;
  std::unique_ptr<NPluginParameterLinkSet> mLinks;
  NCriticalSection mLock;
  bool mEnabled = false;
  // The enabled flag as the outermost BeginHold found it; EndHold acts on it.
  bool mActive = false;
  bool mChanged = false;
  int32_t mHoldDepth = 0;
};
