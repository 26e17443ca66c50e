#pragma once
// The modulation of one double parameter: up to four groups of up to four
// modulator outputs, each inverted, shaped and scaled, merged inside its group
// and summed over the groups; the sum shaped by an output curve, scaled by
// Depth and moved by analog drift. The offset is added to the parameter's
// normalised position, or in Hz over 20..20000 (frequency domain), then
// wrapped (circular) or limited to 0..1.
//
// The value and block paths run on the audio thread: they allocate nothing
// once the context is set up, only try the curve locks and throw nothing.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "io/store/NStoreContext.h"
#include "params/modulation/NModulationContext.h"
#include "params/modulation/NModulationParameters.h"
#include "params/modulation/NModulatorList.h"
#include "params/units/NValueModulationDepth.h"

class NParameter;
class NParameterOwner;

class NParameterModulation : public NModulationDepthOwner {
public:
  static constexpr int32_t kFrequencyDomain = 1;

  // The eighteen parameters are named after target and given to owner.
  NParameterModulation(NModulatorList& host, NParameter& target, NParameterOwner* owner);
  ~NParameterModulation() override;
  NParameterModulation(const NParameterModulation&) = delete;
  NParameterModulation& operator=(const NParameterModulation&) = delete;

  // Writes or reads the modulation's settings in the context's element.
  virtual void Store(const NStoreContext& context);

  bool IsEnabled() const noexcept { return Enabled; }
  bool HasSources() const noexcept { return GroupCount >= 1; }
  int32_t GetDomain() const noexcept { return Domain; }
  bool IsCircular() const override { return Circular; }
  // The plug-in's drift switch is on, not suppressed, and this parameter's
  // drift amount is above 1e-8.
  bool IsDriftActive() const noexcept;
  // Switched on, with sources or drift: the block path changes something.
  bool IsActive() const noexcept { return Enabled && (HasSources() || IsDriftActive()); }
  // Nothing can move the offset within the coming block.
  bool IsConstant() const noexcept;

  // The offset as one value standing for length samples (with white-noise
  // drift, also while disabled).
  double GetValue(NModulationContext& context, int32_t length) noexcept;
  // Position x with the offset applied.
  double Apply(double x, NModulationContext& context, int32_t length) noexcept {
    return Apply(*this, x, GetValue(context, length));
  }
  // n offsets into out, with smooth drift.
  void RenderBlock(NModulationContext& context, float* out, int32_t n) noexcept;
  // Applies the offsets to n positions in place; nothing while disabled.
  void ApplyBlock(NModulationContext& context, float* values, int32_t n) noexcept;
  void ApplyBlockDouble(NModulationContext& context, double* values, int32_t n) noexcept;

  // The rendered block of modulator index in context, rendered once per block
  // unless the modulator renders per target; zeros for an inactive modulator.
  // Null when no block can be had.
  const float* GetSourceBlock(NModulationContext& context, int32_t index, int32_t n) noexcept;

  // Appends the eighteen parameters in their registration order: Depth,
  // Analog drift, then the amounts A1..A4, B1 ... D4.
  void ListParameters(NArray<NParameterBase*>& list);
  // Sets the drift amount and its default to x.
  void SetAnalogDrift(double x);
  // The Depth's display text at its normalised position x.
  NString GetDepthText(double x) const;

  NModulationParameters& GetParameters() noexcept { return mParameters; }
  NEnvelope& GetTransformation() noexcept { return mTransformation; }
  NCriticalSection& GetLock() noexcept { return mLock; }

  // A position moved by amount: in Hz over 20..20000 for the frequency
  // domain, else added; then wrapped (circular) or limited to 0..1.
  static double Apply(const NParameterModulation& modulation, double position,
                      double amount) noexcept;

  // NModulationDepthOwner
  double GetModulatedPosition() const override;
  NString GetModulatedDisplayText(double position) const override;

  bool Enabled = true;
  bool Circular = false;
  int32_t GroupCount = 0;
  int32_t SourceCount[NModulationParameters::kGroups] = {};
  // Written by the settings, read by the audio thread.
  std::atomic<bool> TransformationEnabled{false};
  int32_t Domain = 0;
  // Raised on a parameter read once at the start of each voice.
  uint8_t VoiceFlag = 0;

private:
  // A used slot's modulator output and its state for the coming block, asked
  // once per block.
  struct SlotOutput {
    NModulatorOutput* output; // null: no source
    bool on;
    bool constant;
  };
  // The groups and slots in use for the coming block and their outputs, taken
  // once, so that a block reads only the slots FindOutputs filled.
  struct SlotOutputs {
    int32_t groups;
    int32_t counts[NModulationParameters::kGroups]; // per group, 0..4
    SlotOutput slots[NModulationParameters::kGroups][NModulationParameters::kSlots];
  };

  template <class T>
  void ApplyOffsets(NModulationContext& context, T* values, int32_t n) noexcept;
  template <class T>
  void ApplyConstantOffset(T* values, int32_t n, float offset) noexcept;
  double GroupValue(NModulationContext& context, int32_t group, int32_t length,
                    bool& ended) noexcept;
  // Looks up the outputs of the slots in use; true when each of them holds
  // one value over the block (constant, or switched off by its on/off).
  bool FindOutputs(SlotOutputs& outputs) const noexcept;
  // n offsets into out.
  void RenderOffsets(NModulationContext& context, const SlotOutputs& outputs, float* out, int32_t n,
                     bool drift) noexcept;
  // The offset of a block of length samples whose sources each hold one value
  // (FindOutputs true), without drift and output curve.
  float OneValueOffset(NModulationContext& context, const SlotOutputs& outputs,
                       int32_t length) noexcept;
  // False when the block is to be all zeros (a missing first source).
  bool RenderGroup(NModulationContext& context, int32_t group, const SlotOutputs& outputs,
                   float* out, int32_t n) noexcept;
  // The first slot's value of group scaled by its amount (bipolar when the
  // group goes up and down), standing for length samples.
  float FirstValue(NModulationContext& context, int32_t group, NModulatorOutput& output,
                   int32_t length) noexcept;
  // Merges slot's single value for length samples into n offsets.
  void MergeValue(NModulationContext& context, NModulationSource& slot, NModulatorOutput& output,
                  float* out, int32_t n, int32_t length) noexcept;
  void ScaleFirstBlock(NModulationSource& first, float* out, const float* block, int32_t n,
                       double amount, bool upAndDown) noexcept;
  void MergeSlot(NModulationContext& context, NModulationSource& slot, const SlotOutput& source,
                 float* out, int32_t n) noexcept;
  double SourceValue(NModulationContext& context, int32_t index, NModulatorOutput& output,
                     int32_t length) noexcept;
  const float* GetSourceBlock(NModulationContext& context, int32_t index, NModulatorOutput& output,
                              int32_t n) noexcept;
  void ShapeOutput(float* out, int32_t n) noexcept;
  double ShapeOutput(double sum) noexcept;
  void AddDrift(NModulationContext& context, float* out, int32_t n) noexcept;
  void StoreGroup(const NStoreContext& context, int32_t group);
  void StoreSlot(const NStoreContext& group, int32_t groupIndex, int32_t slot);
  void StoreSlotTransformation(const NStoreContext& group, NModulationSource& slot, int32_t index);
  void StoreOutputTransformation(const NStoreContext& context);
  double GetDepth() const noexcept { return mParameters.Depth.GetProcessingValue(); }
  double GetDriftAmount() const noexcept;

  NModulatorList& mHost;
  NParameter& mTarget;
  NModulationParameters mParameters;
  NCriticalSection mLock;
  NEnvelope mTransformation;
  NEnvelopeCurve mCurve;
};
