/*
 * Carries out preset, randomising, oversampling and A/B work on a plug-in's multiparameters,
 * guided by its definition. CreateDefinition has to run first, since the other instance methods
 * use mDefinition without a null test. An A/B switch captures the live values into the current
 * slot, changes the slot number, then loads the new slot's values and drives their links.
 * Capturing and copying share the snapshots with saves, so they run under mSnapshotLock.
 */
#include "modular/product/NProductDefinitionHost.h"

#include <algorithm>
#include <memory>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/object/NAudioPlugin.h"

NPluginDefinition& NProductDefinitionHost::CreateDefinition() {
  mPlugin.SetDefinition(nullptr);
  // mDefinition only observes the object the plug-in owns. It is cleared along with the old
  // definition, so it does not dangle if making the new one throws.
  mDefinition = nullptr;
  auto definition = std::make_unique<NPluginDefinition>();
  mDefinition = definition.get();
  mPlugin.SetDefinition(std::move(definition));
  return *mDefinition;
}

// Neither the index nor the type is checked, so callers must keep index from 0 to the
// multiparameter count less one.
NMultiParameter& NProductDefinitionHost::MultiParameter(int32_t index) const {
  return static_cast<NMultiParameter&>(*mPlugin.GetMultiParameters()[static_cast<size_t>(index)]);
}

int32_t NProductDefinitionHost::SnapshotCount() const {
  const int32_t multiParameters = static_cast<int32_t>(mPlugin.GetMultiParameters().size());
  const int32_t held =
      std::min(mDefinition->GetSnapshot(0).Count(), mDefinition->GetSnapshot(1).Count());
  // Neither a negative nor an oversized "publicmulti" can lead a loop past an array: 12 declared,
  // 8 held by each snapshot and 10 in the plug-in gives 8, and -1 gives 0.
  return std::clamp(ReadPublicMultiCount(mDefinition->GetRoot()), 0,
                    std::min(held, multiParameters));
}

NPresetPlace NProductDefinitionHost::CopyCurrentPresetPlace(const NString& id) {
  const int32_t index = mDefinition->FindPresetSystem(id);
  return mDefinition->CopyPresetPlace(mDefinition->GetCurrentSlot(), index);
}

void NProductDefinitionHost::SetCurrentPresetPlace(const NString& id, const NPresetPlace& place) {
  const int32_t index = mDefinition->FindPresetSystem(id);
  mDefinition->SetPresetPlace(mDefinition->GetCurrentSlot(), index, place);
}

void NProductDefinitionHost::ApplyProductOversampling(bool updateLatency) {
  // The clamp keeps the shift in range: choice 3 gives a factor of 8, and anything above 10 gives
  // 1024.
  const int32_t choice = std::clamp(mDefinition->GetOversamplingChoice().GetValue(), 0, 10);
  mPlugin.SetOversampling(1 << choice);
  if (updateLatency) mPlugin.UpdateLatency();
}

void NProductDefinitionHost::RandomizePresetSystem(const NString& id, bool small) {
  // Stored before the first value changes, so the undo step holds the settings from before the
  // randomising.
  mPlugin.UndoStoreSettings(false);
  const int32_t index = mDefinition->FindPresetSystem(id);
  const int32_t count = static_cast<int32_t>(mPlugin.GetMultiParameters().size());
  // Index 0 is the default system and falls through to the public multiparameters. A declared
  // system lists its own by number, and numbers at or beyond the plug-in's count are passed over.
  if (index >= 1) {
    const auto& numbers = mDefinition->GetPresetSystemMultiParameters(index);
    for (int32_t i = 0; i < numbers.Count(); ++i)
      if (numbers[i] < count) MultiParameter(numbers[i]).Randomize(small);
    return;
  }
  const int32_t publicCount = std::min(ReadPublicMultiCount(mDefinition->GetRoot()), count);
  for (int32_t i = 0; i < publicCount; ++i)
    MultiParameter(i).Randomize(small);
}

void NProductDefinitionHost::CaptureABSlot() {
  const int32_t current = mDefinition->GetCurrentSlot();
  NPluginDefinition::Snapshot& values = mDefinition->GetSnapshot(current);
  // A host's change reaches the processing value alone, so that is what the
  // plug-in sounds like.
  for (int32_t i = 0; i < SnapshotCount(); ++i)
    values[i] = MultiParameter(i).GetProcessingValue();
  // On the first capture, with slot 0 current, slot 1 receives the same values, so a switch has
  // something valid to load.
  if (!mDefinition->AreSnapshotsInitialised()) {
    mDefinition->GetSnapshot(1 - current) = values;
    mDefinition->SetSnapshotsInitialised(true);
  }
}

void NProductDefinitionHost::ApplyABSlot(bool update) {
  const NPluginDefinition::Snapshot& values =
      mDefinition->GetSnapshot(mDefinition->GetCurrentSlot());
  // All values are loaded before any link is driven, so that DriveMultiParameters works from the
  // complete new state and not from a mix of both slots.
  for (int32_t i = 0; i < SnapshotCount(); ++i) {
    NMultiParameter& multi = MultiParameter(i);
    if (!multi.StorableFlag()) continue;
    multi.LoadValue(values[i]);
    multi.RefreshStepCount();
    multi.Value().SignalChange(true, false, true);
  }
  DriveMultiParameters(update);
}

// A multiparameter that controls others (a band's bypass) enables or
// disables them and may write a target one of them writes too. The others
// drive first, while the ones the state disables are still enabled; then
// the controlling ones; then the others again, so an enabled one's own value
// has the last word on a shared target and a disabled one keeps what it
// wrote.
void NProductDefinitionHost::DriveMultiParameters(bool update) {
  for (const bool controlling : {false, true, false})
    for (int32_t i = 0; i < SnapshotCount(); ++i) {
      NMultiParameter& multi = MultiParameter(i);
      if (!multi.StorableFlag() || multi.ControlsMPs() != controlling) continue;
      const bool randomTrigger =
          multi.ModeField() == NMultiParameter::kTrigger && multi.RandomizerField();
      // LockFlag may be null, which counts as unlocked, so the pointer is tested before it is
      // read.
      const bool locked = multi.LockFlag() && *multi.LockFlag() != 0;
      if (!randomTrigger && !locked) multi.Update(update, true);
    }
}

void NProductDefinitionHost::UpdateABButtons() {
  const int8_t current = mDefinition->GetCurrentSlot();
  mDefinition->GetButtonValue(0).SetValue(current == 0);
  mDefinition->GetButtonValue(1).SetValue(current == 1);
}

void NProductDefinitionHost::ToggleAB() {
  {
    // CaptureABSlot does not lock by itself, and std::mutex is not recursive, so the lock is taken
    // here, around the capture alone. The capture must come before the slot number changes, or the
    // old slot's sound would overwrite the values of the slot being switched to.
    const std::lock_guard<std::mutex> lock(mSnapshotLock);
    CaptureABSlot();
  }
  mDefinition->SetCurrentSlot(static_cast<int8_t>(1 - mDefinition->GetCurrentSlot()));
  UpdateABButtons();
  ApplyABSlot(true);
}

void NProductDefinitionHost::CopyABSlot() {
  const std::lock_guard<std::mutex> lock(mSnapshotLock);
  // Refreshes the current slot first; otherwise the other slot would get the values of the last
  // capture and miss changes made since.
  CaptureABSlot();
  const int32_t current = mDefinition->GetCurrentSlot();
  const int32_t other = 1 - current;
  mDefinition->GetSnapshot(other) = mDefinition->GetSnapshot(current);
  mDefinition->CopyPresetSlot(current, other);
}

void NProductDefinitionHost::StoreModuleStates(const NStoreContext& context,
                                               const std::vector<NStoredModule>& entries) {
  const bool preset = context.IsPresetDocument();
  for (const NStoredModule& entry : entries) {
    if (preset && entry.presets == 0) continue;
    NXmlElement& element = context.element->GetOrAddSubItem(entry.name);
    // Only the write bit of the flags is passed on, so the module gets the direction but none of
    // the other flags, the preset test having been made above.
    entry.module->StoreNested(NStoreContext(context.flags & NStoreContext::kWrite, &element));
  }
}
