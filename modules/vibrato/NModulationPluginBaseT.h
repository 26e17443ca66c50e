#pragma once
// An LFO module whose shape is a full signal generator edited through the
// shape group, with a parameter that overrides the LFO by a value ("LFO
// override"), the generator's settings in the stored state and the periodic
// update that feeds the shape display.
//
// Threads: the generator's table is rebuilt under the plug-in's processing
// lock (set-up points the generator at it): by the audio thread at the start
// of a block when an edit marked it, with the lock held shared as the block
// holds it, and by a settings load with the lock held exclusively.
// ProcessUpdate runs on the editor timer's thread.

#include <cstdint>

#include "modulation/groups/NLFOShape.h"
#include "modules/vibrato/NLFOPluginBase.h"
#include "params/units/NValuePercent.h"
#include "signal/generator/NSignalGenerator.h"

// The override value: "Off" below -1, else a percentage (-1 reads -100 %).
class NValueLFOOverride : public NValuePercent {
public:
  using NValuePercent::NValuePercent;
  NString FormatValue() const override;
  NString GetDisplayText(double position) const override;
};

class NLFOOverrideParameter : public NParameterDoubleT<NValueLFOOverride> {
public:
  NLFOOverrideParameter() : NParameterDoubleT(0.0, 1.0) {}
};

class NModulationPluginBaseT : public NLFOPluginBase {
public:
  // Values below this leave the LFO running.
  static constexpr double kOverrideOff = -1.0000000001;

  NModulationPluginBaseT(const NPluginDescription& description, NString name, NString category);

  // The parameters and "MIDIReset", then the generator under "shape"; a
  // document of the older form holds only a "shape" number.
  void Store(const NStoreContext& context) override;
  // The display's LFO position, unless the override holds the LFO.
  void ProcessUpdate() override;
  // Points the generator's rebuilds at the processing lock and renders a
  // marked table.
  void SetupProcessing() override;
  // Advances the main clock over n samples that are not processed. Audio
  // thread.
  void SkipBlock(int32_t n) noexcept;

  NLFOClock& GetLFOState() override { return GetModulationState(); }
  virtual VibratoState& GetModulationState() = 0;
  // The derived state is renewed at the next block.
  virtual void InvalidateModulationState() {}

  NSignalGenerator& GetShapeGenerator() { return mShapeGenerator; }
  NLFOShape& GetShapeGroup() { return mShapeGroup; }
  NLFOOverrideParameter& GetOverride() { return mOverride; }
  bool HasOverride() const { return mOverrideDeclared; }
  bool IsOverrideActive() const { return mOverrideRamp.active; }

protected:
  struct OverrideRamp {
    double last = -1.1;
    double start = -1.1;
    double step = 0;
    bool active = false;
  };

  void DeclareOverride();
  // The override's ramp for n samples, then, unless it holds the LFO, a
  // table an edit marked is rebuilt. Audio thread.
  void PrepareShapeBlock(int32_t n) noexcept;
  // The shape generator's lock, or its own lock without a processing lock.
  NLockable* TableLock();

  NSignalGenerator mShapeGenerator;
  NLFOShape mShapeGroup;
  NSignalGenerator* mActiveGenerator = &mShapeGenerator;
  NLFOOverrideParameter mOverride;
  bool mOverrideDeclared = false;
  OverrideRamp mOverrideRamp;
  bool mGeneratorUpdated = false;

private:
  void StoreShape(const NStoreContext& context);
};
