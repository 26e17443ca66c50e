/*
 * Keeps a list of links and drives their targets from control values. Each change of the list goes
 * through ReplaceLinks, which swaps, attaches and publishes the count under the owner lock and
 * returns the old links. A drive tries that same lock, maps the control through each enabled link
 * and writes the result. DriveLinks also refreshes the expressions' reference values before its
 * first write.
 */
#include "multiparams/NParameterLinkOwner.h"

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NLinkRangeParameter.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

const NString& LinkElementName() {
  static const NString kName("Parameter");
  return kName;
}

// The process's "ACM" configuration flag: every owner has its range proxies.
bool RangeParametersForEveryOwner() {
  // Zero and the not-read marker both count as off, so a flag not yet read makes no proxies.
  const uint8_t flag =
      PluginProcessState().configuration[NPluginProcessState::kACM].load(std::memory_order_relaxed);
  return flag != 0 && flag != NPluginProcessState::kNotRead;
}

} // namespace

NParameterLinkOwner::NParameterLinkOwner(NAudioPlugin* plugin, const NLinkListVariant& variant)
    : mPlugin(plugin), mVariant(variant) {
  NParameterLinkOwner::CreateRangeParameters();
}

NParameterLinkOwner::~NParameterLinkOwner() {
  // Runs while the members still exist, ahead of their destruction.
  DisconnectAll();
}

bool NParameterLinkOwner::CreateRangeParameters() {
  const bool wanted = mRangeParametersWanted || RangeParametersForEveryOwner();
  // Nothing to do when wish and existence already agree, so a repeated call keeps the same
  // proxies.
  if (wanted == (mRangeParameters != nullptr)) return false;
  if (wanted)
    mRangeParameters = std::make_unique<NLinkRangeParameters>(*this);
  else
    mRangeParameters.reset();
  return true;
}

void NParameterLinkOwner::RemoveRangeParameters() {
  // Only the wish goes here; the object stays until CreateRangeParameters next runs, and stays
  // even then while the process flag is on.
  if (mRangeParametersWanted && mRangeParameters) mRangeParametersWanted = false;
}

void NParameterLinkOwner::DropUnusedRanges() {
  if (!mRangeParametersWanted || !mRangeParameters || !mPlugin) return;
  // The wish is dropped first and restored at the first proxy found in use, so falling out of the
  // loops means that none is linked.
  mRangeParametersWanted = false;
  NAudioPlugin& top = mPlugin->GetRoot();
  for (int32_t link = 0; link < NLinkRangeParameters::kLinks; ++link)
    for (int32_t role = 0; role < NLinkRangeParameters::kRoles; ++role)
      if (top.IsParameterLinked(mRangeParameters->Get(link, role))) {
        mRangeParametersWanted = true;
        return;
      }
}

void NParameterLinkOwner::Store(const NStoreContext& context) {
  if (context.IsWriting()) {
    StoreLinkList(context, mLinks, LinkElementName(), false, mPlugin, mVariant);
    return;
  }
  // Reading fills a separate list, so an exception leaves before ReplaceLinks and mLinks is
  // unchanged.
  NLinkList loaded;
  StoreLinkList(context, loaded, LinkElementName(), false, mPlugin, mVariant);
  // The named result keeps the old links alive until ReplaceLinks has released the owner lock;
  // they are freed at the end of this scope.
  NLinkList old = ReplaceLinks(std::move(loaded));
}

NLinkList NParameterLinkOwner::ReplaceLinks(NLinkList list) {
  NScopedLock lock(mLock, true, true);
  mLinks.swap(list);
  // Stored while the lock is still held, so the count belongs to the list just swapped in.
  mPublishedLinkCount.store(GetLinkCount(), std::memory_order_relaxed);
  AttachLocked();
  return list;
}

bool NParameterLinkOwner::LoadPresetInfo(NXmlElement& element) {
  const bool loaded = NGuardedCall(
      "LoadPreset",
      [&] {
        NScopedLock lock = NScopedLock::NScopedLockOptional(
            mPlugin ? &mPlugin->GetParameterLock() : nullptr, true, true);
        // Emptied before the load, so the report below covers this load's replacements only.
        if (mPlugin) mPlugin->GetSharedRecord().ClearReplacementLog();
        Store(NStoreContext{0, &element});
        return true;
      },
      [](NException&) { return false; }, false);
  // Runs after the lambda above has released the parameter lock, and also when the load failed.
  // Its own guard keeps a failing report from changing the result.
  if (mPlugin)
    NGuardedCall(
        "LoadPreset",
        [&] { NAudioPluginBase::ReportParameterReplacements(*mPlugin, true, NString()); },
        [](NException&) {});
  return loaded;
}

void NParameterLinkOwner::Clear() {
  NLinkList old = ReplaceLinks(NLinkList());
}

void NParameterLinkOwner::AttachLinks() {
  NScopedLock lock(mLock, true, true);
  AttachLocked();
}

void NParameterLinkOwner::AttachLocked() {
  for (const std::unique_ptr<NParameterLink>& link : mLinks)
    link->Attach(mPlugin, &mLock);
}

void NParameterLinkOwner::ResolveTargets() {
  NScopedLock lock(mLock, true, true);
  for (const std::unique_ptr<NParameterLink>& link : mLinks)
    link->ResolveTarget();
}

const NParameterLink& NParameterLinkOwner::RangeSourceOf(int32_t index) const {
  const NParameterLink& link = *mLinks[static_cast<size_t>(index)];
  // The first link always uses its own range; a later one borrows the first link's when it asks
  // to.
  return index > 0 && link.UsesFirstRange() ? *mLinks.front() : link;
}

bool NParameterLinkOwner::RefreshReferences(bool wait) noexcept {
  bool refreshed = true;
  // The call stands left of &&, so one busy link doesn't stop the others from being refreshed.
  for (const std::unique_ptr<NParameterLink>& link : mLinks)
    if (link->HasReferences()) refreshed = RefreshLinkReferences(*link, wait) && refreshed;
  return refreshed;
}

bool NParameterLinkOwner::RefreshLinkReferences(NParameterLink& link, bool wait) noexcept {
  const int32_t links = GetLinkCount();
  const int32_t multiParameters =
      mPlugin ? static_cast<int32_t>(mPlugin->GetMultiParameters().size()) : 0;
  return link.RefreshReferences(
      [&](const NParameterLinkExpression::Reference& reference) {
        // With two links, "p3" has index 2, fails n < links and reads 0; a reference without
        // digits has index -1 and reads 0 too.
        const int32_t n = reference.index;
        if (reference.multiParameter)
          return n >= 0 && n < multiParameters
                     ? mPlugin->GetMultiParameters()[static_cast<size_t>(n)]->GetValue()
                     : 0.0;
        return n >= 0 && n < links ? mLinks[static_cast<size_t>(n)]->GetTargetNormalized() : 0.0;
      },
      wait);
}

bool NParameterLinkOwner::DriveLinks(double control, bool random) noexcept {
  NTriedLock lock(mLock, true);
  if (!lock.Held()) return false;
  return DriveLinksLocked(control, random, false);
}

bool NParameterLinkOwner::DriveLinksLocked(double control, bool random, bool wait) noexcept {
  // Stale references would give a wrong value, so a busy refresh writes nothing.
  if (!RefreshReferences(wait)) return false;
  bool driven = true;
  for (int32_t i = 0; i < GetLinkCount(); ++i) {
    NParameterLink& link = *mLinks[static_cast<size_t>(i)];
    if (!link.IsEnabled()) continue;
    // An empty result means the expression's lock was busy: this link is skipped, the later ones
    // are still written, and the caller gets false.
    const std::optional<double> value = link.Map(control, RangeSourceOf(i), random, wait);
    if (value)
      link.WriteTarget(*value);
    else
      driven = false;
  }
  return driven;
}

bool NParameterLinkOwner::DriveLinksBipolar(const double* values, int32_t period) noexcept {
  NTriedLock lock(mLock, true);
  if (!lock.Held()) return false;
  for (int32_t i = 0; i < GetLinkCount(); ++i) {
    NParameterLink& link = *mLinks[static_cast<size_t>(i)];
    // period must be above 0. With period 2, links 0 to 3 take values 0, 1, 0, 1.
    const double control = values[i % period];
    if (link.IsEnabled()) link.WriteTarget(link.MapBipolar(control, RangeSourceOf(i)));
  }
  return true;
}
