/*
 * Supplies a modulation value from a rendered shape table or from an override parameter that
 * bypasses it. PrepareShapeBlock chooses between them for each block and leaves the choice in the
 * override ramp, which SkipBlock and ProcessUpdate read afterwards. Shape edits travel through the
 * generator's TableDirty flag, which is taken at set-up or at the start of a block that plays the
 * shape.
 */
#include "modules/vibrato/NModulationPluginBaseT.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NUnits.h"

namespace {

// The shape catalogue's positions.
constexpr double kLastShape = 15;

} // namespace

NString NValueLFOOverride::FormatValue() const {
  const double value = mVariable.Get();
  if (value < NModulationPluginBaseT::kOverrideOff) return NString("Off");
  return FormatPercent(value);
}

NString NValueLFOOverride::GetDisplayText(double position) const {
  const double span = mMax - mMin;
  // Finds where -1 lies in the range: for -1.1 to 1 that is 0.1 / 2.1, about 0.048, before the
  // curve is applied. An empty range gives 0.
  const double fraction = span > 0 ? std::clamp((-1.0 - mMin) / span, 0.0, 1.0) : 0.0;
  // The tolerance keeps a position that rounding has put just below -1 from reading "Off".
  if (position < Shape(fraction) - kTolerance) return NString("Off");
  return FormatPercent(Denormalize(position));
}

NModulationPluginBaseT::NModulationPluginBaseT(const NPluginDescription& description, NString name,
                                               NString category)
    : NLFOPluginBase(description, std::move(name), std::move(category)) {}

// The range reaches slightly below -1 to make room for the off setting, which is also the default.
void NModulationPluginBaseT::DeclareOverride() {
  DeclareValue(
      mOverride, "LFO override", "LFOOverride",
      "<name>LFO override</name> lets you override the LFO and control the modulation value "
      "directly. This feature may offer several creative possibilities. You can then either "
      "automate it or even better, use the modulators (if the plugin provides any) to follow the "
      "input level, pitch, randomize etc. Set this below -1 to disable this feature. Please note "
      "that since there is only one parameter, by using it you will lose the possibility of "
      "having different values for each channel, hence potential stereoizing capabilities will "
      "not be available.",
      -1.1, 1, -1.1, false);
  mOverride.SetFlag(0, 0x01, true);
  mOverride.SetFlag(0, 0x80, false);
  mOverrideDeclared = true;
  mOverrideRamp = OverrideRamp{};
}

NLockable* NModulationPluginBaseT::TableLock() {
  return &GetProcessingLock();
}

void NModulationPluginBaseT::SetupProcessing() {
  NLFOPluginBase::SetupProcessing();
  // The lock has to be in place before the generator updates its table.
  mShapeGenerator.LockReference = TableLock();
  // The flag is cleared before the render, so an edit made meanwhile sets it again and is not
  // lost.
  if (mShapeGenerator.TableDirty.exchange(false)) mShapeGenerator.Update();
  mShapeGenerator.PrepareCurves();
}

void NModulationPluginBaseT::PrepareShapeBlock(int32_t n) noexcept {
  OverrideRamp& ramp = mOverrideRamp;
  if (mOverrideDeclared) {
    const double value = mOverride.GetProcessingValue();
    // Going from 0.2 to 0.5 over 100 samples gives a start of 0.2 and a step of 0.003. An empty
    // block leaves ramp.last alone, so the change is still ramped by the next block that has
    // samples.
    if (!(std::abs(value - ramp.last) < 1e-10) && n > 0) {
      ramp.start = ramp.last;
      ramp.step = (value - ramp.last) / n;
      ramp.last = value;
    } else {
      ramp.start = value;
      ramp.step = 0;
    }
    // The start of the ramp decides, not its target. A block in which the override is switched on
    // still plays the shape, and one in which it is switched off still follows the ramp down.
    ramp.active = ramp.start >= kOverrideOff;
  } else {
    ramp.active = false;
  }
  // While the override plays, a pending edit stays marked and is rendered once the shape is needed
  // again.
  if (ramp.active) return;
  mGeneratorUpdated = false;
  if (!mShapeGenerator.TableDirty.exchange(false)) return;
  // The method is noexcept, so an exception that left it would end the program.
  try {
    mGeneratorUpdated = mShapeGenerator.TryUpdate();
  } catch (...) {
    mGeneratorUpdated = false;
  }
  // A busy lock or a failed render: the old table plays and the edit stays
  // marked for the next block.
  if (!mGeneratorUpdated) mShapeGenerator.TableDirty.store(true);
}

// Keeps the clock in time over a block that is not rendered, using the increment already in the
// record. A pending restart is taken first, so the block counts from the new phase.
void NModulationPluginBaseT::SkipBlock(int32_t n) noexcept {
  TakePendingPhaseReset();
  NLFOClock& clock = GetModulationState();
  clock.phase = AdvancePhase(clock.phase, clock.increment, std::max(n, 0));
  if (mOverrideRamp.active) mShapeGenerator.HighlightPosition.store(-1.0);
}

void NModulationPluginBaseT::Store(const NStoreContext& context) {
  NLFOPluginBase::Store(context);
  StoreShape(context);
}

void NModulationPluginBaseT::StoreShape(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  // The name "shape" serves twice: as a child element in the present form and as a plain attribute
  // in the older one. Writing always uses the child.
  if (context.IsWriting() || element.FindSubItem(NString("shape"))) {
    mShapeGenerator.Store(context.ForElement(element.GetOrAddSubItem("shape")));
    return;
  }
  // The older form: the catalogue position alone, clamped into the catalogue.
  mShapeGenerator.Reset(false);
  const NXmlKey key(NString("shape"));
  if (element.HasAttribute(key)) {
    // Reads the attribute that HasAttribute has just found, so no other lookup may come between.
    const double shape = element.GetAttribute().ToDouble();
    // A stored 20 becomes 15. NaN or infinity is ignored and leaves the shape that Reset has set.
    if (std::isfinite(shape)) mShapeGenerator.EditShape.Shape = std::clamp(shape, 0.0, kLastShape);
  }
  mShapeGenerator.CommitEdit();
  mShapeGenerator.Update();
  // The table was rendered just above, so the next block need not do it again.
  mShapeGenerator.TableDirty.store(false);
}

void NModulationPluginBaseT::ProcessUpdate() {
  NGuardedCall(
      "NModulationPluginBaseT::ProcessUpdate",
      [&] {
        NLFOPluginBase::ProcessUpdate();
        // No position is posted while the override plays, as the shape is not being read then.
        if (mOverrideRamp.active || !ShowHighlightPosition.load()) return 0;
        NEventData record;
        record.source = &mShapeGenerator;
        mShapeGenerator.PositionChanged.PostCoalesced(NEventQueue::ProcessQueue(), record);
        return 0;
      },
      [](NException&) { return 0; }, 0);
}
