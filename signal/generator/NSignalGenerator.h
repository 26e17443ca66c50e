#pragma once
// The periodic signal source: every setting that describes one cycle of a
// waveform, rendered into an 8192-point wavetable. In shape mode (Mode 0) the
// table comes from the shape catalogue, morphed, mixed with the custom
// shape, a step sequence and a custom sample, then transformed; in harmonics
// mode (Mode 1) it is synthesised from 256 harmonic magnitudes and phases.
//
// Every setting exists twice: editors, parameters and settings loading write
// the edit copies; CommitEdit copies them over the active ones, from which
// Update renders the table under the lock reference. Owners that drive the
// generator through their parameters bind the lock reference and the three
// envelopes' Lock to their processing lock and call TryUpdate from their
// per-block step when TableDirty is set. After one Update per mode with the
// present settings, Update allocates nothing: the curves and the work cycles
// are members, and the transforms come from a shared pool.

#include <atomic>
#include <cstdint>

#include "core/events/NEvent.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NLockable.h"
#include "core/threads/NSRWLock.h"
#include "dsp/filters/NGaussianKernel.h"
#include "params/parameters/NParameterBase.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NCurrentPresetInfo.h"
#include "presets/presetable/NStorePresetable.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "signal/generator/NWavetable.h"
#include "signal/samples/NAudioSamples.h"
#include "text/strings/NString.h"

struct NStoreContext;
class NLFOShape;
class NXmlElement;

inline constexpr int32_t kGeneratorHarmonics = 256;
inline constexpr int32_t kGeneratorSteps = 32;
inline constexpr int32_t kGeneratorAddedHarmonics = 7;

// Whether editors mark a generator's HighlightPosition; process-wide.
extern std::atomic<bool> ShowHighlightPosition;

// The cycle of n samples in buffer (room for max(n, 8192) floats) stretched
// or shrunk in place to 8192 points, linearly, its last point the last sample.
void StretchCycleLinear(float* buffer, int32_t n);
// Sets every NaN or infinite sample of buffer to 0: a custom sample's table
// holds numbers only.
void ZeroNonFiniteSamples(float* buffer, int32_t n);
// 8192 points of a cycle of n samples read at i * step, Catmull-Rom between
// cyclic neighbours.
void ResampleCycleCubic(const float* source, int32_t n, float* destination, double step);

// The window whose knob moved (source) and the index of the added harmonic,
// 0 for the second.
struct NHarmonicKnobData : NEventData {
  int32_t harmonic = 0;
};

// The settings that editors and loads report one at a time, so that the
// parameter bound to each reads it again.
enum class NGeneratorSetting : int32_t {
  Shape,
  EnvelopeDepth,
  StepDepth,
  Smoothness,
  CustomSampleDepth,
  Phase,
  Skew,
  FullSkew,
  Halve,
  Invert,
  PostScale,
  PostAdd,
  Harmonicity,
  Slope,
  Fullness,
  FundamentalMinimum,
  SampleRatio,
  Sharpen,
  Noise,
  Clean,
  Compress,
  Harmonize,
  Count
};

struct NGeneratorSettingData : NEventData {
  NGeneratorSetting setting = NGeneratorSetting::Shape;
};

// An item of a numbered setting changed: a step (0 .. 31) or a harmonic of
// the spectrum (0 .. 255).
struct NGeneratorItemData : NEventData {
  int32_t index = 0;
};

class NSignalGenerator : public NStorePresetable, public NEventTarget {
public:
  struct ShapeSettings {
    ShapeSettings();
    double Shape = 5; // catalogue position 0 .. 15; the fraction morphs to the next
    double EnvelopeDepth = 0;
    double StepDepth = 0;
    double Smoothness = 0;
    double CustomSampleDepth = 0;
    double Phase = 0; // cycles
    double Skew = 0;
    double FullSkew = 0;
    double Halve = 0;
    double Harmonic[kGeneratorAddedHarmonics] = {};      // of the 2nd to 8th harmonic
    double HarmonicPhase[kGeneratorAddedHarmonics] = {}; // cycles
    double StepValues[kGeneratorSteps];                  // 1, -1, 1, ...
    uint8_t PostEnable = 0;
    uint8_t PostWrap = 0;
    double PostScale = 1;
    double PostAdd = 0;
  };

  struct HarmonicSettings {
    HarmonicSettings();
    float Magnitudes[kGeneratorHarmonics]; // index i: the harmonic of number i + 1
    float Phases[kGeneratorHarmonics];     // cycles
    double Harmonicity = 0.5;
    double Slope = -0.5;
    double Fullness = 0.5;
    double FundamentalMinimum = 0.75;
    double SampleRatio = 1;
    double Sharpen = 0;
    double Noise = 0;
    double Clean = 0;
    double Compress = 0;
    double Harmonize = 0;
  };

  // A generator with the defaults and a rendered "Sine" table. GUI thread.
  NSignalGenerator();
  ~NSignalGenerator() override;
  NSignalGenerator(const NSignalGenerator&) = delete;
  NSignalGenerator& operator=(const NSignalGenerator&) = delete;

  // Copies the table, the settings (both copies), the envelopes, the sample
  // data, the mode, the flags, Owner and HighlightPosition; the lock binding,
  // the events, the preset record and the preset manager stay. The caller holds both generators.
  void Assign(const NSignalGenerator& other);

  // Restores the defaults; with commit, then CommitEdit and Update. No lock.
  void Reset(bool commit);
  // The default custom shape: 0 at both ends, 1 at 0.25 and -1 at 0.75.
  void ResetCustomShape();
  // Edit copies over active copies. No lock.
  void CommitEdit();
  // Renders the active settings into the table under the lock reference,
  // fills the guards, clears Integrated and posts TableChanged, waiting for
  // the lock exclusively. Off the audio thread.
  void Update();
  // Update for the owner's per-block step on the audio thread: the lock
  // reference is only tried, and shared; false when it is busy, and then the
  // table stays as it was for the owner to ask again next block.
  bool TryUpdate();
  // Builds the three curves Update renders with, whether or not their stages
  // are on, under the lock reference: a block that turns a stage on then
  // finds its curve built and only checks its version, and one after an edit
  // of the envelopes' points (not their number) rebuilds within the room
  // held here. Off the audio thread (set-up and loads).
  void PrepareCurves();
  // The edit copies rendered into 8192 floats of the caller's, without the
  // generator lock. GUI thread.
  void RenderPreview(float* out);
  // The table turned into its running sum, normalised to -1 .. 1; fixSeam
  // fades the second half toward a closed cycle. Under the lock reference.
  void Integrate(bool fixSeam);
  // Integrate for the audio thread, with the lock taken as TryUpdate takes
  // it; false when it is busy, the table unchanged.
  bool TryIntegrate(bool fixSeam);
  // The integral (as Integrate) of source's rendered table, which this
  // generator takes whole: the table with its guards and ratios and the
  // guard mode, none of the settings, envelopes or samples, so nothing
  // allocates. Audio thread: source, another generator, shares this one's
  // lock reference, tried as TryUpdate tries it; false when it is busy, the
  // table unchanged.
  bool TryIntegrateTableOf(const NSignalGenerator& source, bool fixSeam);
  // Shifts entries 0 .. 8191 to span -1 .. 1 (to start at 0 when flat).
  void NormalizeBipolar();
  // In shape mode: the table as harmonics (the edit spectrum), then harmonics mode.
  void ShapeToHarmonics();
  // 256 magnitudes and phases of an 8192-point cycle; switches to harmonics
  // mode with 256 harmonics, commits and updates.
  void TableToHarmonics(const float* table, float* magnitudes, float* phases);

  // Shape mode: S into 8192 points; writes the clamped Shape back into S and
  // 0 into its CustomSampleDepth while no custom sample is loaded.
  void RenderShape(float* destination, ShapeSettings& settings);
  // Harmonics mode: the first HarmonicCount harmonics of H into 8192 points.
  void SynthesizeHarmonics(float* destination, const HarmonicSettings& settings);
  // The step sequence of S with its levels times depth; 0 without steps.
  void RenderSteps(const ShapeSettings& settings, float* destination, double depth) const;

  // The spectrum of H regenerated from its parameters and Seed (and the
  // sample spectrum while SampleAvailable). Under the lock reference.
  void RenderHarmonics(HarmonicSettings& settings);
  // New parameters and Seed (amount 1), or every parameter moved by at most
  // +-amount. The edit copy; no lock.
  void Randomize(double amount);
  // One cycle of sample as the custom sample; raises "The specified sample is
  // empty." for a sample without frames. Writes under the lock reference.
  void SetCustomSample(const NAudioSamples& sample);
  void ClearCustomSample();
  // SourceSample's pitch and averaged cycle into SampleMagnitudes and
  // SamplePhases; the outcome is AnalysisMessage. GUI thread.
  void AnalyzeSample();

  // Writes the settings (the edit copies) into the context's element, or
  // reads them: a load goes into a scratch generator and replaces this one's
  // settings only when it succeeds, then commits and updates. A failing load
  // raises and leaves the generator as it was. GUI thread. A new preset
  // writes it and a loaded preset reads it (the preset slots).
  void Store(const NStoreContext& context) override;
  // The "Operations" and "CustomSample" elements; then the edit shape
  // settings over the active ones.
  void StoreOperations(const NStoreContext& context);
  // "Count", "Magnitudes" and "Phases" of the edit spectrum; then the edit
  // spectrum over the active one.
  void StoreHarmonics(const NStoreContext& context);
  // The synthesis parameters, the sample analysis and its results, the
  // post-processing amounts; then the same copy.
  void StoreHarmonicSynthesis(const NStoreContext& context);

  // The preset manager's change: the edit copies changed as a whole.
  void OnPresetLoaded(NEventData& data);
  // In harmonics mode: a new spectrum (Randomize 1, RenderHarmonics of the
  // edit copy, CommitEdit); in shape mode nothing.
  void PostProcessRandomPreset() override;

  // EditChanged, once while a call of it is pending. Any thread, the audio
  // thread included: it neither waits nor allocates.
  void PostEditChanged() noexcept;

  NWavetable Wavetable;
  uint8_t Normalize = 1;
  uint8_t Invert = 0;
  uint8_t Integrated = 0;
  NLockable* LockReference = nullptr;
  NSRWLock OwnLock;
  NGaussianKernel SmoothingFilter;
  NCriticalSection RenderLock; // guards SmoothingFilter

  NEnvelope CustomShape;
  uint8_t CustomSampleLoaded = 0;
  float CustomSampleTable[kOscTableSize] = {};
  int32_t StepCount = 8;
  int32_t StepTypes[kGeneratorSteps] = {};
  uint8_t StepBaseLowest = 1;
  int32_t StepQuantization = 1;
  double Fundamental = 1.0;
  uint8_t TransformEnable = 0;
  uint8_t AmplitudeTransformEnable = 0;
  NEnvelope Transform;
  NEnvelope AmplitudeTransform;

  ShapeSettings ActiveShape;
  ShapeSettings EditShape;

  int32_t HarmonicCount = 32;
  int64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1;
  int32_t DetectionMode = 2; // 0 "Quick", 1 "Accurate by detection", 2 "Accurate by pitch"
  NString SampleFilePath;
  uint8_t SampleAvailable = 0;
  NAudioSamples SourceSample;
  NAudioSamples CycleSample;
  float SampleMagnitudes[kGeneratorHarmonics] = {};
  float SamplePhases[kGeneratorHarmonics] = {};
  NString AnalysisMessage;

  HarmonicSettings ActiveHarmonics;
  HarmonicSettings EditHarmonics;

  NCurrentPresetInfo CurrentPreset;
  // The generator's own presets, under the store name "NSignalGenerator":
  // a new preset asks its details and stores the generator, a preset loads
  // it back, and OnPresetLoaded follows. GUI thread.
  NPresetManager PresetManager;

  NEvent<NEventData> EditChanged;  // the edit copies changed while an owner drives them
  NEvent<NEventData> TableChanged; // after every Update
  NEvent<NEventData> PositionChanged;
  // A harmonic knob of the advanced settings moved: its amount or its phase.
  NEvent<NHarmonicKnobData> HarmonicAmountChanged;
  NEvent<NHarmonicKnobData> HarmonicPhaseChanged;
  // A setting of the edit copies changed outside its parameter.
  NEvent<NGeneratorSettingData> SettingChanged;
  // A step's value or shape, or a harmonic's magnitude or phase, changed
  // outside its parameter.
  NEvent<NGeneratorItemData> StepValueChanged;
  NEvent<NGeneratorItemData> StepShapeChanged;
  NEvent<NGeneratorItemData> SpectrumMagnitudeChanged;
  NEvent<NGeneratorItemData> SpectrumPhaseChanged;
  // The parameters bound to the generator forward their changes here, by
  // family, for the editors that show them.
  NEvent<NParameterEventData> ShapeSettingsEdited;
  NEvent<NParameterEventData> TransformationsEdited;
  NEvent<NParameterEventData> StepsEdited;
  NEvent<NParameterEventData> HarmonicGeneratorEdited;
  NEvent<NParameterEventData> HarmonicsEdited;

  int32_t Mode = 0;
  uint8_t InterpolateShapeChanges = 1;
  // What a document without "InterpolateShapeChanges" loads.
  uint8_t InterpolateShapeChangesDefault = 1;
  // The parameter group that exposes the settings, for the editors; set by
  // the group when it registers.
  NLFOShape* ShapeGroup = nullptr;
  void* Owner = nullptr;
  // Polled across threads, so atomic (relaxed: each is one value of its own).
  std::atomic<double> HighlightPosition{-1.0};
  uint8_t Interpolate10 = 1; // cyclic guards; clear: held ends
  uint8_t Assignable = 1;
  std::atomic<bool> TableDirty{false};
  std::atomic<bool> HarmonicsDirty{false};

private:
  // The curves one renderer builds from the three envelopes.
  struct RenderCurves {
    NEnvelopeCurve Custom;
    NEnvelopeCurve Transform;
    NEnvelopeCurve Amplitude;
  };
  // Floats of the three cycles a shape render works in.
  static constexpr int32_t kRenderWorkFloats = 3 * kOscTableSize;
  // work: kRenderWorkFloats of the renderer's own.
  void RenderShapeWith(float* destination, ShapeSettings& settings, RenderCurves& curves,
                       float* work, double* morphFraction);
  void Render(float* destination, ShapeSettings& shape, HarmonicSettings& harmonics,
              RenderCurves& curves, float* work, double* morphFraction);
  // Update, Integrate and NormalizeBipolar for a caller that holds the lock
  // reference.
  void UpdateHeld();
  // The table, its guards and its ratios from other.
  void AssignTable(const NSignalGenerator& other);
  void IntegrateHeld(bool fixSeam);
  void NormalizeBipolarHeld();
  void FillGuards();
  void ResetSampleData();
  void ResetShapeData();
  // Store's body, in the context's direction; a read sets highlight to the
  // stored "ShowHighlightPosition" instead of the process-wide flag.
  void StoreSettings(const NStoreContext& context, bool& highlight);
  void StoreShapeSettings(const NStoreContext& context);
  void StoreSteps(const NStoreContext& context);
  void StoreCustomSample(const NStoreContext& context);
  void LoadCustomSample(NXmlElement& element);
  bool HasDefaultCustomShape() const;

  RenderCurves mUpdateCurves;
  RenderCurves mPreviewCurves;
  // The table's renderer works in a set of its own, so that a rebuild on the
  // audio thread takes no heap block whichever thread rendered before.
  float mUpdateWork[kRenderWorkFloats] = {};
};
