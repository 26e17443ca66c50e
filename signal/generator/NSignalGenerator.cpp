/*
 * Turns a generator's settings into one cycle of a wavetable, and a table back into harmonics.
 * Settings exist twice: CommitEdit copies the Edit pair over the Active pair, and Update renders
 * the Active pair into Wavetable, refreshes guards and index scale, and posts TableChanged.
 * RenderPreview draws the Edit pair into a caller's buffer instead. Mode selects the source, 0 for
 * shapes and 1 for harmonics. Methods ending in Held expect the caller to hold LockReference;
 * their plain and Try forms acquire it first.
 */
#include "signal/generator/NSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/containers/NRandomState.h"
#include "core/events/NEventQueue.h"
#include "core/memory/NScratchBuffer.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/spectral/NFFT.h"
#include "platform/ipp/NIppVector.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/SignalGeneratorFFT.h"

std::atomic<bool> ShowHighlightPosition{true};

namespace {

constexpr int32_t kN = kOscTableSize;
// The FFT block of TableToHarmonics, in floats.
constexpr uint32_t kAnalysisFloats = 8704;

// A new Seed: one draw of the process-wide state, 4294967295 counting as 0.
int64_t DrawSeed() {
  const uint32_t k = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return k == 4294967295u ? 0 : k;
}

// A pooled scratch block for one scope.
class Scratch {
public:
  // Acquire counts bytes, hence the multiplication. Each object releases its block exactly once,
  // which is why copying is deleted: a copy would release the same block again.
  explicit Scratch(uint32_t floats) : mBlock(NScratchBuffer::Acquire(floats * sizeof(float))) {}
  ~Scratch() { NScratchBuffer::Release(&mBlock); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  float* Data() const { return mBlock->GetData(); }

private:
  NScratchBuffer* mBlock;
};

} // namespace

// Linear interpolation between neighbouring entries. At k = kN - 1 the right neighbour is the
// guard e[kN], so the guards must match the cycle. A negative phase wraps: with IndexScale = kN,
// phase -0.25 gives -kN/4 and reads at 3kN/4.
double NWavetable::ValueAt(double phase) const {
  double v = std::fmod(phase * IndexScale, double{kN});
  if (!(v == v)) v = 0; // NaN, and the remainder of an infinity
  if (v < 0) v += kN;
  int32_t k = static_cast<int32_t>(v);
  if (k >= kN) k = 0, v = 0; // a tiny negative remainder rounding up to a whole cycle
  const float f = static_cast<float>(v - k);
  const float* e = Cycle();
  return e[k] + (e[k + 1] - e[k]) * f;
}

NSignalGenerator::ShapeSettings::ShapeSettings() {
  for (int32_t s = 0; s < kGeneratorSteps; ++s)
    StepValues[s] = s % 2 == 0 ? 1.0 : -1.0;
}

NSignalGenerator::HarmonicSettings::HarmonicSettings() {
  std::fill_n(Magnitudes, kGeneratorHarmonics, 0.0f);
  std::fill_n(Phases, kGeneratorHarmonics, 0.0f);
  Magnitudes[0] = 1.0f;
}

NSignalGenerator::NSignalGenerator() {
  // Once this returns, later requests for the catalogue cost no build, whichever thread makes
  // them.
  BuildShapeCatalogue();
  // The curve builders refill these envelopes in place.
  for (NEnvelope* envelope : {&CustomShape, &Transform, &AmplitudeTransform})
    envelope->ReservePoints(8);
  Reset(true);
  PresetManager.SetTarget(this, NString("NSignalGenerator"), nullptr, NString());
  PresetManager.PresetLoaded.Connect(*this, &NSignalGenerator::OnPresetLoaded);
  LockReference = &OwnLock;
}

NSignalGenerator::~NSignalGenerator() = default;

void NSignalGenerator::ResetCustomShape() {
  CustomShape.DeleteAllPoints();
  CustomShape.BumpVersion();
  CustomShape.Reset(0, 0);
  // Runs before the two inner points exist, so only the points left by Reset get their Y fixed.
  for (int32_t i = 0; i < CustomShape.PointCount(); ++i)
    CustomShape.Point(i).PointFlags |= kPointFixedY;
  CustomShape.MinY = -1;
  NEnvelopePoint* quarter = CustomShape.AddNewPoint(0.25, 1, 0);
  NEnvelopePoint* threeQuarters = CustomShape.AddNewPoint(0.75, -1, 0);
  // The two new points were appended after the end point; move them between.
  CustomShape.Points.RemoveAt(CustomShape.PointCount() - 1, true);
  // Both pointers are inserted again below, so the removal has to leave the points themselves
  // alive.
  CustomShape.Points.RemoveAt(CustomShape.PointCount() - 1, true);
  CustomShape.Points.Insert(1, quarter);
  CustomShape.Points.Insert(2, threeQuarters);
  CustomShape.RefreshPointSlots();
  CustomShape.BumpVersion();
}

void NSignalGenerator::ResetShapeData() {
  ResetCustomShape();
  CustomSampleLoaded = 0;
  std::fill_n(CustomSampleTable, kN, 0.0f);
  StepCount = 8;
  StepBaseLowest = 1;
  StepQuantization = 1;
  std::fill_n(StepTypes, kGeneratorSteps, 0);
  Fundamental = 1.0;
  TransformEnable = 0;
  AmplitudeTransformEnable = 0;
  Transform.Reset(0, 1);
  AmplitudeTransform.MinX = -1;
  AmplitudeTransform.MinY = -1;
  AmplitudeTransform.Reset(-1, 1);
}

void NSignalGenerator::ResetSampleData() {
  HarmonicCount = 32;
  // Drawn anew at each reset, so two generators with otherwise equal defaults can still differ in
  // their seed.
  Seed = DrawSeed();
  SamplePosition = 0.2;
  SampleAveraging = 1;
  DetectionMode = 2;
  SampleAvailable = 0;
  SourceSample.Free();
  CycleSample.Free();
  std::fill_n(SampleMagnitudes, kGeneratorHarmonics, 0.0f);
  std::fill_n(SamplePhases, kGeneratorHarmonics, 0.0f);
}

void NSignalGenerator::Reset(bool commit) {
  Mode = 0;
  ResetShapeData();
  ActiveShape = ShapeSettings();
  EditShape = ShapeSettings();
  ResetSampleData();
  ActiveHarmonics = HarmonicSettings();
  EditHarmonics = HarmonicSettings();
  // Without commit the settings are already at their defaults while Wavetable still holds the
  // previous cycle; an Update has to follow before the two agree.
  if (!commit) return;
  CommitEdit();
  Update();
}

// Copies whole structs in one direction: anything written only to the Active pair is lost. It
// takes no lock and renders nothing.
void NSignalGenerator::CommitEdit() {
  ActiveShape = EditShape;
  ActiveHarmonics = EditHarmonics;
}

// Any Mode other than 0 or 1 leaves the destination untouched.
void NSignalGenerator::Render(float* destination, ShapeSettings& shape, HarmonicSettings& harmonics,
                              RenderCurves& curves, float* work, double* morphFraction) {
  if (Mode == 0) {
    RenderShapeWith(destination, shape, curves, work, morphFraction);
  } else if (Mode == 1) {
    // The exchange clears the flag before rendering, so a request made during the render stays set
    // for the next one. With the flag clear, the stored magnitudes and phases are synthesized as
    // they are.
    if (HarmonicsDirty.exchange(false, std::memory_order_relaxed)) RenderHarmonics(harmonics);
    SynthesizeHarmonics(destination, harmonics);
  }
}

void NSignalGenerator::Update() {
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  UpdateHeld();
}

bool NSignalGenerator::TryUpdate() {
  return RunUnderTriedLock(LockReference, [this] { UpdateHeld(); });
}

void NSignalGenerator::UpdateHeld() {
  // Shape mode doesn't use the harmonics, so a pending request is dropped here and can't overwrite
  // them after a later switch to mode 1.
  if (Mode == 0) HarmonicsDirty.store(false, std::memory_order_relaxed);
  Render(Wavetable.Cycle(), ActiveShape, ActiveHarmonics, mUpdateCurves, mUpdateWork,
         &Wavetable.MorphFraction);
  FillGuards();
  // The two terms are a ratio and must not be 0. Terms 2 and 3 give CycleRatio 1.5 and IndexScale
  // kN * 2 / 3, so a phase of 1.5 spans the whole table in ValueAt.
  Wavetable.CycleRatio = Wavetable.RatioTerms[1] / Wavetable.RatioTerms[0];
  Wavetable.IndexScale = kN * Wavetable.RatioTerms[0] / Wavetable.RatioTerms[1];
  // The table now holds a plain cycle; IntegrateHeld relies on this to know that it may sum it
  // directly.
  Integrated = 0;
  // Coalesced: the audio thread may run this, and such a post neither locks
  // nor allocates.
  NEventData record;
  record.source = this;
  TableChanged.PostCoalesced(NEventQueue::ProcessQueue(), record);
}

// Builds the curves that UpdateHeld renders with, under the same lock, so a render never meets a
// half-built one. The preview's curves are separate and aren't touched.
void NSignalGenerator::PrepareCurves() {
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  const auto prepare = [](NEnvelopeCurve& curve, const NEnvelope& envelope) {
    // Room for every point's corner smoothed, which a point parameter may
    // switch on from any thread without a new set-up.
    curve.Reserve(envelope.PointCount());
    curve.BuildFrom(envelope);
  };
  prepare(mUpdateCurves.Custom, CustomShape);
  prepare(mUpdateCurves.Transform, Transform);
  prepare(mUpdateCurves.Amplitude, AmplitudeTransform);
}

void NSignalGenerator::RenderPreview(float* out) {
  // The flag is shared with Render. Once the preview has consumed it, the new harmonics exist only
  // in the Edit pair and reach the Active pair through CommitEdit.
  if (Mode == 1 && HarmonicsDirty.exchange(false, std::memory_order_relaxed))
    RenderHarmonics(EditHarmonics);
  if (Mode == 0) {
    const Scratch work(kRenderWorkFloats);
    RenderShapeWith(out, EditShape, mPreviewCurves, work.Data(), nullptr);
  } else if (Mode == 1) {
    SynthesizeHarmonics(out, EditHarmonics);
  }
}

// The guards let readers step past either end of the cycle without a wrap test. Run this after
// every change to the first or last entries, since the guards are copies.
void NSignalGenerator::FillGuards() {
  float* e = Wavetable.Cycle();
  // Periodic guards: interpolation after the last entry runs towards the first.
  if (Interpolate10) {
    e[-1] = e[kN - 1];
    e[kN] = e[0];
    e[kN + 1] = e[1];
  } else {
    // Held guards: each end repeats its own value, so ValueAt stays flat after the last entry and
    // then jumps to the first.
    e[-1] = e[0];
    e[kN] = e[kN + 1] = e[kN - 1];
  }
}

void NSignalGenerator::Integrate(bool fixSeam) {
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  IntegrateHeld(fixSeam);
}

bool NSignalGenerator::TryIntegrate(bool fixSeam) {
  return RunUnderTriedLock(LockReference, [this, fixSeam] { IntegrateHeld(fixSeam); });
}

void NSignalGenerator::IntegrateHeld(bool fixSeam) {
  // A table that is already an integral is rendered afresh, so repeated calls don't integrate
  // twice. This also commits pending edits. UpdateHeld clears Integrated, so the flag has to be
  // set after it.
  if (Integrated) {
    CommitEdit();
    UpdateHeld();
  }
  Integrated = 1;
  float* e = Wavetable.Cycle();
  // Summed in double, so rounding doesn't build up over the kN additions; only the stored entries
  // are single precision.
  double sum = 0;
  for (int32_t k = 0; k < kN; ++k) {
    sum += e[k];
    e[k] = static_cast<float>(sum);
  }
  NormalizeBipolarHeld();
  FillGuards();
  // e[kN] is a guard. With held guards it equals e[kN - 1] and the test fails, so the seam is
  // blended only when Interpolate10 is set.
  if (fixSeam && std::fabs(e[kN - 1] - e[kN]) > 0.001) {
    // Blends the second half towards the mirrored first half: i = 0 makes the last entry equal the
    // first, i = 2048 takes the mean of both, and towards the middle the original remains. Reads
    // of e[i] stay in the first half, which isn't written, so working in place is sound.
    for (int32_t i = 0; i < kN / 2; ++i)
      e[kN - 1 - i] = static_cast<float>((double{e[kN - 1 - i]} - e[i]) * (i / 4096.0) + e[i]);
    // The last entry has changed and e[-1] is a copy of it.
    FillGuards();
  }
}

void NSignalGenerator::NormalizeBipolar() {
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  NormalizeBipolarHeld();
}

void NSignalGenerator::NormalizeBipolarHeld() {
  float* e = Wavetable.Cycle();
  float low = 0, high = 0;
  ippsMin_32f(e, kN, &low);
  ippsMax_32f(e, kN, &high);
  // Shifts the minimum to 0 so that the scaling below ends in -1 to 1. With low = -3 and high = 5,
  // the value 5 becomes 8, then 8 * 0.25 - 1 = 1. A constant table skips the division and stays at
  // 0.
  ippsAddC_32f_I(-low, e, kN);
  if (high - low > 1e-6f) gSimdKernels.VecScaleOffset(e, e, kN, 2.0f / (high - low), -1.0f);
}

// Measures a table's harmonics into the given arrays, then switches to harmonic mode and renders.
// The Active pair receives the result only if the arrays belong to EditHarmonics, because
// CommitEdit copies from there.
void NSignalGenerator::TableToHarmonics(const float* table, float* magnitudes, float* phases) {
  Scratch block(kAnalysisFloats);
  float* x = block.Data();
  {
    // The table may be the live Wavetable, so it is copied under the lock. The scope ends before
    // the transform, which works on the private copy.
    NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
    ippsCopy_32f(table, x, kN);
  }
  SignalGeneratorFFT fft;
  fft.Transform().Forward(x);
  float* m = x + kN; // 256 magnitudes after the spectrum
  // The spectrum holds real and imaginary parts in pairs. Pair 0 is the constant part and is
  // skipped, so harmonic index i comes from pair i + 1.
  for (int32_t i = 0; i < kGeneratorHarmonics; ++i)
    m[i] = std::hypot(x[2 * i + 2], x[2 * i + 3]);
  if (Normalize) {
    float low = 0, high = 0;
    ippsMin_32f(m, kGeneratorHarmonics, &low);
    ippsMax_32f(m, kGeneratorHarmonics, &high);
    // A nearly flat set of magnitudes isn't stretched, since the division would blow up.
    if (high - low >= 1e-10f)
      gSimdKernels.VecScaleOffset(m, m, kGeneratorHarmonics, 1.0f / (high - low),
                                  -low / (high - low));
  } else {
    ippsMulC_32f_I(1.0f / 4096, m, kGeneratorHarmonics);
    gSimdKernels.VecClamp(m, m, kGeneratorHarmonics, 0.0f, 1.0f);
  }
  // Stored magnitudes are square roots of the scaled ones: 0.25 is kept as 0.5.
  ippsSqrt_32f_I(m, kGeneratorHarmonics);
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (int32_t i = 0; i < kGeneratorHarmonics; ++i) {
    magnitudes[i] = m[i];
    double c = 0;
    // The angle of an almost empty harmonic is rounding noise, so its phase stays 0.
    if (m[i] > 0.001f) {
      const double phase = std::atan2(x[2 * i + 3], x[2 * i + 2]);
      // Phases are stored as fractions of a turn, offset by a quarter. The extra full turn in 2.5
      // pi keeps the argument of fmod positive: an angle of -pi/2 gives 0, an angle of 0 gives
      // 0.25.
      c = std::fmod(phase + 2.5 * std::numbers::pi, kTwoPi) / kTwoPi;
      // A fraction just below a whole turn is the same phase as 0 and is stored as such.
      if (c >= 0.99999) c = 0;
    }
    phases[i] = static_cast<float>(c);
  }
  // Mode has to change before Update, which would otherwise render the shape again.
  Mode = 1;
  HarmonicCount = kGeneratorHarmonics;
  CommitEdit();
  Update();
}

void NSignalGenerator::ShapeToHarmonics() {
  if (Mode != 0) return;
  TableToHarmonics(Wavetable.Cycle(), EditHarmonics.Magnitudes, EditHarmonics.Phases);
  CommitEdit();
  Mode = 1;
  CommitEdit();
  Update();
}

// Copies the kN entries with their three guards, and the scaling that goes with them, without
// which ValueAt would run through the cycle at the wrong rate. Takes no lock.
void NSignalGenerator::AssignTable(const NSignalGenerator& other) {
  std::copy(other.Wavetable.Entries, other.Wavetable.Entries + kN + 3, Wavetable.Entries);
  Wavetable.CycleRatio = other.Wavetable.CycleRatio;
  Wavetable.IndexScale = other.Wavetable.IndexScale;
  Wavetable.MorphFraction = other.Wavetable.MorphFraction;
  Wavetable.RatioTerms[0] = other.Wavetable.RatioTerms[0];
  Wavetable.RatioTerms[1] = other.Wavetable.RatioTerms[1];
}

bool NSignalGenerator::TryIntegrateTableOf(const NSignalGenerator& source, bool fixSeam) {
  return RunUnderTriedLock(LockReference, [&] {
    AssignTable(source);
    // Taken over before integrating, because it decides both the guards and whether the seam can
    // be blended.
    Interpolate10 = source.Interpolate10;
    // The table taken is a rendered one: integrating it must not render this
    // generator's own settings first.
    Integrated = 0;
    IntegrateHeld(fixSeam);
  });
}

// LockReference, the preset manager and the curves prepared for rendering aren't copied; this
// generator keeps its own.
void NSignalGenerator::Assign(const NSignalGenerator& other) {
  if (&other == this) return;
  AssignTable(other);
  Normalize = other.Normalize;
  Invert = other.Invert;
  Integrated = other.Integrated;
  SmoothingFilter.SetWidth(other.SmoothingFilter.GetWidth(), other.SmoothingFilter.GetAmount());
  CustomShape.Assign(other.CustomShape);
  Transform.Assign(other.Transform);
  AmplitudeTransform.Assign(other.AmplitudeTransform);
  CustomSampleLoaded = other.CustomSampleLoaded;
  std::copy(other.CustomSampleTable, other.CustomSampleTable + kN, CustomSampleTable);
  StepCount = other.StepCount;
  std::copy(other.StepTypes, other.StepTypes + kGeneratorSteps, StepTypes);
  StepBaseLowest = other.StepBaseLowest;
  StepQuantization = other.StepQuantization;
  Fundamental = other.Fundamental;
  TransformEnable = other.TransformEnable;
  AmplitudeTransformEnable = other.AmplitudeTransformEnable;
  ActiveShape = other.ActiveShape;
  EditShape = other.EditShape;
  HarmonicCount = other.HarmonicCount;
  Seed = other.Seed;
  SamplePosition = other.SamplePosition;
  SampleAveraging = other.SampleAveraging;
  DetectionMode = other.DetectionMode;
  SampleFilePath = other.SampleFilePath;
  SampleAvailable = other.SampleAvailable;
  SourceSample.CopyFrom(other.SourceSample);
  CycleSample.CopyFrom(other.CycleSample);
  std::copy(other.SampleMagnitudes, other.SampleMagnitudes + kGeneratorHarmonics, SampleMagnitudes);
  std::copy(other.SamplePhases, other.SamplePhases + kGeneratorHarmonics, SamplePhases);
  AnalysisMessage = other.AnalysisMessage;
  ActiveHarmonics = other.ActiveHarmonics;
  EditHarmonics = other.EditHarmonics;
  Mode = other.Mode;
  InterpolateShapeChanges = other.InterpolateShapeChanges;
  InterpolateShapeChangesDefault = other.InterpolateShapeChangesDefault;
  Interpolate10 = other.Interpolate10;
  Assignable = other.Assignable;
  // Atomics can't be copied as a whole, so each is loaded and stored. A render still pending in
  // the other generator is pending here as well.
  TableDirty.store(other.TableDirty.load(std::memory_order_relaxed), std::memory_order_relaxed);
  HarmonicsDirty.store(other.HarmonicsDirty.load(std::memory_order_relaxed),
                       std::memory_order_relaxed);
  Owner = other.Owner;
  HighlightPosition.store(other.HighlightPosition.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
}

void NSignalGenerator::PostEditChanged() noexcept {
  // A plain event's coalesced post goes through its own slot, without the
  // global lock: the audio thread may report an edit here.
  NEventData record;
  record.source = this;
  EditChanged.PostCoalesced(NEventQueue::ProcessQueue(), record);
}

void NSignalGenerator::OnPresetLoaded(NEventData&) {
  // Both flags are set before the event is posted. Nothing is rendered here; that is left to later
  // calls.
  TableDirty.store(true, std::memory_order_relaxed);
  HarmonicsDirty.store(true, std::memory_order_relaxed);
  PostEditChanged();
}

// Applies to harmonic mode only. The new harmonics are rendered into the Edit pair and then
// committed, so both pairs agree, but Wavetable changes only with the next Update.
void NSignalGenerator::PostProcessRandomPreset() {
  if (Mode != 1) return;
  Randomize(1);
  RenderHarmonics(EditHarmonics);
  CommitEdit();
}
