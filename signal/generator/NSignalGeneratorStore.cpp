// The stored form of a signal generator: the element itself, the custom
// shape, the step sequence, the shape operations, the custom sample (as
// FLAC bytes) and the harmonic spectrum with its synthesis settings.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/generator/StoreNumberedList.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// Number of frames in the custom sample table and the only FLAC length LoadCustomSample accepts.
constexpr int32_t kN = kOscTableSize;
// A shape point or step value closer than this to its default counts as the default, so the writer
// can leave it out.
constexpr double kTolerance = 1e-10;
// Step types are the 37 point types of the step sequencer, 0 .. 36.
constexpr int32_t kMaxStepType = 36;
// One frame past the custom sample's length: a longer stream is not read
// further, and any length but 8192 gives the silent table.
constexpr int32_t kCustomSampleFrameLimit = kN + 1;

// The order is part of the logic: StoreSettings tests Mode == 1 for the harmonic form, which is
// the position of "Harmonics" here.
const char* const kModeNames[] = {"Normal", "Harmonics"};
const KeywordSwitch kModes(kModeNames);
const char* const kDetectionNames[] = {"Quick", "Accurate by detection", "Accurate by pitch"};
const KeywordSwitch kDetectionModes(kDetectionNames);

int32_t FindMode(const NString& text) {
  return kModes.Find(text);
}
int32_t FindDetectionMode(const NString& text) {
  return kDetectionModes.Find(text);
}

NString Name(const char* text) {
  return NString::FromAnsi(text);
}

// A 0 / 1 member travelling as an 8-bit value.
void StoreFlag(const NStoreContext& context, const NXmlKey& key, uint8_t& value, bool initial) {
  // Any non-zero value counts as on. The last line runs in both directions, so value leaves as
  // exactly 0 or 1.
  bool on = value != 0;
  StoreScalar(context, key, on, initial);
  value = on ? 1 : 0;
}

// An int32 written always; a read keeps value when the key is missing.
void StoreIntAlways(const NStoreContext& context, const NXmlKey& key, int32_t& value) {
  NXmlElement& element = *context.element;
  // GetAttribute takes no key: it returns what the HasAttribute call just before it found, so no
  // other lookup on the element may come between the two.
  if (context.IsWriting())
    element.SetAttribute(key, NVariant(value));
  else if (element.HasAttribute(key))
    value = element.GetAttribute().ToInt();
}

// Like StoreIntAlways, this has no default of its own. A missing key leaves the value that Reset
// gave the scratch generator in Store.
void StoreDoubleAlways(const NStoreContext& context, const NXmlKey& key, double& value) {
  NXmlElement& element = *context.element;
  if (context.IsWriting())
    element.SetAttribute(key, NVariant(value));
  else if (element.HasAttribute(key))
    value = element.GetAttribute().ToDouble();
}

// A block of count floats as the zlib-marked value of the sub-item name. A
// read takes what the value holds, zeroes the rest and zeroes all of it for
// an empty or unreadable value.
void StoreFloatBlock(const NStoreContext& context, NXmlElement& sub, float* values, int32_t count) {
  // A count of 100 gives 400 bytes. With a count of 0 a read does not touch values at all.
  const int32_t bytes = count * static_cast<int32_t>(sizeof(float));
  if (context.IsWriting())
    sub.SetValueData(values, bytes, true);
  else if (bytes > 0)
    sub.GetValueData(values, bytes, true, 2);
}

// The sub-item is created when absent, on a read too; that read then meets an empty value and
// zeroes the block.
void StoreFloatBlock(const NStoreContext& context, const char* name, float* values, int32_t count) {
  StoreFloatBlock(context, context.element->GetOrAddSubItem(Name(name)), values, count);
}

// Checks all kGeneratorSteps values, also those past StepCount, because a read of the preset form
// fills all of them with this same 1, -1, 1, -1 pattern.
bool AllMatchPattern(const double* values) {
  for (int32_t s = 0; s < kGeneratorSteps; ++s)
    if (std::abs(values[s] - (s % 2 == 0 ? 1.0 : -1.0)) >= kTolerance) return false;
  return true;
}

// NaN reads as 0.
double ClampUnit(double value) {
  // The test is written as !(value > 0) because every comparison with NaN is false; value <= 0
  // would let NaN through. 1.5 gives 1 and -0.2 gives 0.
  return !(value > 0) ? 0 : value > 1 ? 1 : value;
}

// A catalogue position, held as the editor holds it: 0 .. the last shape,
// NaN read as 0.
double ClampShapePosition(double value) {
  // Shapes count from 0, so the last one is kShapeCount - 1. Fractions are kept: 2.5 stays 2.5.
  constexpr double kLastShape = kShapeCount - 1;
  return !(value > 0) ? 0 : value > kLastShape ? kLastShape : value;
}

} // namespace

// A write goes straight to StoreSettings on this object. A read runs the same StoreSettings on a
// scratch generator and takes over the result only when it has finished, so an exception on the
// way leaves this generator's settings as they were.
void NSignalGenerator::Store(const NStoreContext& context) {
  // The member is atomic while StoreScalar needs a plain bool reference, so the flag travels
  // through this local in both directions.
  bool highlight = ShowHighlightPosition.load(std::memory_order_relaxed);
  if (context.IsWriting()) {
    StoreSettings(context, highlight);
    return;
  }
  const auto scratch = std::make_unique<NSignalGenerator>();
  // Supplies the values that stay in place wherever the element lacks a key and the helper has no
  // default, such as Count or Slope.
  scratch->Reset(false);
  scratch->StoreSettings(context, highlight);
  {
    // Parsing and FLAC decoding are done by now, so the lock covers only the copy. Settings and
    // preset change within the same locked section.
    const NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
    Assign(*scratch);
    CurrentPreset = scratch->CurrentPreset;
  }
  ShowHighlightPosition.store(highlight, std::memory_order_relaxed);
  // Only the analysis results travel with the settings.
  SourceSample.Free();
  CycleSample.Free();
  HarmonicsDirty.store(false, std::memory_order_relaxed);
  TableDirty.store(false, std::memory_order_relaxed);
  // These steps work on the newly assigned settings and therefore come after Assign, once the
  // locked scope has ended. A write returned earlier and never gets here.
  CommitEdit();
  Update();
  PrepareCurves();
}

// One sequence of calls serves both directions. Mode must come first, since on a read it has just
// been loaded when the branch below is chosen. Only the branch of the current mode is stored;
// after a read, the settings of the other mode hold what Reset gave them.
void NSignalGenerator::StoreSettings(const NStoreContext& context, bool& highlight) {
  StoreIndexByName(context, "Mode", Mode, 0, 0, kModeNames, 2, FindMode);
  StoreFlag(context, "Normalize", Normalize, true);
  StoreFlag(context, "Invert", Invert, false);
  StoreFlag(context, "InterpolateShapeChanges", InterpolateShapeChanges,
            InterpolateShapeChangesDefault != 0);
  StoreScalar(context, "ShowHighlightPosition", highlight, true);
  StoreFlag(context, "Interpolate10", Interpolate10, true);
  StoreFlag(context, "Assignable", Assignable, true);
  if (Mode == 1) {
    const NStoreContext harmonics =
        context.ForElement(context.element->GetOrAddSubItem(Name("Harmonics")));
    // Must run before StoreHarmonicSynthesis, whose sample blocks are sized by the HarmonicCount
    // that is read and clamped here.
    StoreHarmonics(harmonics);
    StoreHarmonicSynthesis(harmonics);
  } else {
    StoreShapeSettings(context);
  }
  StoreCurrentPresetInfo(CurrentPreset, context);
}

// The four points trace one cycle: 0, up to 1 at a quarter, down to -1 at three quarters, back to
// 0. StoreShapeSettings writes no "Envelope" for this shape and a read without one calls
// ResetCustomShape, so both must mean the same points.
bool NSignalGenerator::HasDefaultCustomShape() const {
  static constexpr double kPlaces[4][2] = {{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}};
  // Checked first, so that the loop can index points 0 to 3.
  if (CustomShape.PointCount() != 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const NEnvelopePoint& point = CustomShape.Point(i);
    if (std::abs(point.X - kPlaces[i][0]) >= kTolerance ||
        std::abs(point.Y - kPlaces[i][1]) >= kTolerance)
      return false;
  }
  return true;
}

void NSignalGenerator::StoreShapeSettings(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  StoreScalar(context, "value", EditShape.Shape, 5.0);
  // Stored numbers can lie outside the catalogue, so they are limited after a read; a write leaves
  // the edited value alone.
  if (!context.IsWriting()) EditShape.Shape = ClampShapePosition(EditShape.Shape);
  StoreScalar(context, "Smoothness", EditShape.Smoothness, 0.0);
  if (!context.IsWriting()) EditShape.Smoothness = ClampUnit(EditShape.Smoothness);
  StoreScalar(context, "EnvelopeDepth", EditShape.EnvelopeDepth, 0.0);
  const NString envelopeName = Name("Envelope");
  if (context.IsWriting()) {
    if (!HasDefaultCustomShape())
      CustomShape.Store(context.ForElement(element.GetOrAddSubItem(envelopeName)), true);
  } else if (NXmlElement* envelope = element.FindSubItem(envelopeName)) {
    CustomShape.Store(context.ForElement(*envelope), true);
  } else {
    ResetCustomShape();
  }
  StoreSteps(context);
  // Must stay last: it ends by copying EditShape into ActiveShape, and a shape field read after it
  // would miss that copy.
  StoreOperations(context);
}

void NSignalGenerator::StoreSteps(const NStoreContext& context) {
  NXmlElement& step = context.element->GetOrAddSubItem(Name("Step"));
  const NStoreContext sub = context.ForElement(step);
  StoreScalar(sub, "StepItemCount", StepCount, 8);
  StoreScalar(sub, "StepDepth", EditShape.StepDepth, 0.0);
  StoreFlag(sub, "StepBaseLowest", StepBaseLowest, true);
  StoreScalar(sub, "StepQuantization", StepQuantization, 1);
  // Has to precede the lists, because StepCount decides how many array entries they fill. A stored
  // 0 becomes 1, and a count above kGeneratorSteps is cut to it.
  if (!sub.IsWriting()) StepCount = std::clamp(StepCount, 1, kGeneratorSteps);
  if (sub.IsWriting() && AllMatchPattern(EditShape.StepValues)) {
    // A read looks only at whether this attribute is present, not at its value, and then ignores
    // any "Item" entries.
    step.SetAttribute("STEPPRESET", NVariant(int32_t{0}));
  } else if (!sub.IsWriting() && step.HasAttribute("STEPPRESET")) {
    for (int32_t s = 0; s < kGeneratorSteps; ++s)
      EditShape.StepValues[s] = s % 2 == 0 ? 1.0 : -1.0;
  } else {
    // Values equal to the default 1.0 are left out and come back as 1.0. With StepCount 4 and
    // values 1, 0.5, 1, -1 only Item1 and Item3 are written.
    StoreDoubleList(sub, EditShape.StepValues, StepCount, Name("Item"), 0, 1.0);
  }
  StoreIntList(sub, StepTypes, StepCount, Name("Types"), 0, 0);
  // Limits the types to the range of the step sequencer: a stored 40 becomes 36 and -1 becomes 0.
  if (!sub.IsWriting())
    for (int32_t s = 0; s < StepCount; ++s)
      StepTypes[s] = std::clamp(StepTypes[s], 0, kMaxStepType);
  // GetOrAddSubItem created the element before it was known whether anything differs from its
  // default, so an unused one is removed here.
  step.DeleteIfEmpty();
}

void NSignalGenerator::StoreOperations(const NStoreContext& context) {
  NXmlElement& operations = context.element->GetOrAddSubItem(Name("Operations"));
  const NStoreContext sub = context.ForElement(operations);
  ShapeSettings& shape = EditShape;
  StoreScalar(sub, "Phase", shape.Phase, 0.0);
  StoreScalar(sub, "Skew", shape.Skew, 0.0);
  StoreScalar(sub, "FullSkew", shape.FullSkew, 0.0);
  StoreScalar(sub, "Halve", shape.Halve, 0.0);
  StoreFlag(sub, "PostEnable", shape.PostEnable, false);
  StoreFlag(sub, "PostWrap", shape.PostWrap, false);
  StoreScalar(sub, "PostScale", shape.PostScale, 1.0);
  StoreScalar(sub, "PostAdd", shape.PostAdd, 0.0);
  StoreFlag(sub, "TransformEnable", TransformEnable, false);
  StoreFlag(sub, "AmplitudeTransformEnable", AmplitudeTransformEnable, false);
  // The number in the key is the harmonic's own, and the array index lies 2 below it: Harmonic2
  // goes to Harmonic[0]. Harmonic 1 is stored separately as "Fundamental".
  for (int32_t n = 2; n < 2 + kGeneratorAddedHarmonics; ++n) {
    StoreDoubleList(sub, &shape.Harmonic[n - 2], 1, Name("Harmonic"), n, 0.0);
    StoreDoubleList(sub, &shape.HarmonicPhase[n - 2], 1, Name("HarmonicPhase"), n, 0.0);
  }
  StoreScalar(sub, "Fundamental", Fundamental, 1.0);
  // The enable flags were stored or loaded above, so on a read they already tell whether a
  // transform is expected. A disabled transform is not written.
  if (TransformEnable)
    Transform.Store(sub.ForElement(operations.GetOrAddSubItem(Name("Transform"))), true);
  if (AmplitudeTransformEnable)
    AmplitudeTransform.Store(sub.ForElement(operations.GetOrAddSubItem(Name("AmplitudeTransform"))),
                             true);
  operations.DeleteIfEmpty();
  // Takes context and not sub: the sample lies beside "Operations", and the DeleteIfEmpty above
  // does not concern it.
  StoreCustomSample(context);
  // Follows StoreCustomSample because that call can still change EditShape.CustomSampleDepth.
  ActiveShape = EditShape;
}

// The presence of the "CustomSample" sub-item stands for CustomSampleLoaded, so no separate flag
// is stored.
void NSignalGenerator::StoreCustomSample(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  const NString name = Name("CustomSample");
  if (!context.IsWriting()) {
    NXmlElement* sample = element.FindSubItem(name);
    if (sample != nullptr) {
      LoadCustomSample(*sample);
    } else {
      // Without a stored sample only the flag and the depth are cleared; the table keeps its
      // contents.
      CustomSampleLoaded = 0;
      EditShape.CustomSampleDepth = 0;
    }
    return;
  }
  if (!CustomSampleLoaded) return;
  NXmlElement& sample = element.GetOrAddSubItem(name);
  sample.SetAttribute("Depth", NVariant(EditShape.CustomSampleDepth));
  float* channel = CustomSampleTable;
  NAudioSamples wrapper;
  // The wrapper borrows the member table as a single channel, so nothing is copied. DetachExternal
  // ends the loan once the encoder has run, before the wrapper is destroyed.
  wrapper.AttachExternal(&channel, 1, kN, 0);
  NMemoryStream stream;
  wrapper.WriteFlac(stream);
  wrapper.DetachExternal();
  // Stored with false, unlike the float blocks, as FLAC data is already compressed.
  // LoadCustomSample passes false as well, and the two must agree.
  sample.SetValueData(stream.GetData(), stream.GetSize(), false);
  // Tells a read that the value is FLAC and not raw floats.
  sample.SetAttribute("flac", NVariant(true));
}

void NSignalGenerator::LoadCustomSample(NXmlElement& sample) {
  // Set before decoding, so a sample that cannot be decoded still counts as loaded, with a silent
  // table.
  CustomSampleLoaded = 1;
  if (sample.HasAttribute("Depth")) EditShape.CustomSampleDepth = sample.GetAttribute().ToDouble();
  if (!sample.HasAttribute("flac")) {
    // The older form: the 8192 floats themselves, which must be complete.
    sample.GetValueData(CustomSampleTable, kN * static_cast<int32_t>(sizeof(float)), true, 0);
    // Raw floats can hold any bit pattern, so NaN and infinities are replaced by zero before the
    // table is used.
    ZeroNonFiniteSamples(CustomSampleTable, kN);
    return;
  }
  NAudioSamples decoded;
  // A damaged stream is caught here and costs only the sample; the rest of the settings still
  // loads.
  try {
    NMemoryStream stream;
    sample.WriteValueToStream(stream, false);
    decoded.ReadFlac(stream, kCustomSampleFrameLimit);
  } catch (const NException&) {
    // Drops frames decoded before the failure, so that they cannot pass the length test below.
    decoded.Free();
  }
  // Only the first channel is used; further ones are ignored.
  if (decoded.GetFrameCount() == kN && decoded.GetChannelCount() > 0)
    std::copy_n(decoded.GetChannel(0), kN, CustomSampleTable);
  else
    std::fill_n(CustomSampleTable, kN, 0.0f);
}

void NSignalGenerator::StoreHarmonics(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  StoreIntAlways(context, "Count", HarmonicCount);
  // Both spectrum forms below and the sample blocks in StoreHarmonicSynthesis use this count as
  // their length, so it is limited before the first of them.
  if (!context.IsWriting()) HarmonicCount = std::clamp(HarmonicCount, 0, kGeneratorHarmonics);
  HarmonicSettings& h = EditHarmonics;
  const NString magnitudes = Name("Magnitudes");
  // A read without the "Magnitudes" block takes numbered attributes instead, X0, X1 and so on for
  // magnitudes and Y0, Y1 for phases. A write uses only the blocks.
  if (!context.IsWriting() && element.FindSubItem(magnitudes) == nullptr) {
    StoreFloatList(context, h.Magnitudes, HarmonicCount, Name("X"), 0);
    StoreFloatList(context, h.Phases, HarmonicCount, Name("Y"), 0);
  } else {
    StoreFloatBlock(context, "Magnitudes", h.Magnitudes, HarmonicCount);
    StoreFloatBlock(context, "Phases", h.Phases, HarmonicCount);
  }
  ActiveHarmonics = EditHarmonics;
}

void NSignalGenerator::StoreHarmonicSynthesis(const NStoreContext& context) {
  HarmonicSettings& h = EditHarmonics;
  StoreDoubleAlways(context, "Harmonicity", h.Harmonicity);
  StoreDoubleAlways(context, "Slope", h.Slope);
  StoreDoubleAlways(context, "Fullness", h.Fullness);
  StoreDoubleAlways(context, "FundamentalMinimum", h.FundamentalMinimum);
  StoreDoubleAlways(context, "SampleRatio", h.SampleRatio);
  NXmlElement& element = *context.element;
  // Seed is a 64-bit integer, so it goes through ToInt64 here and not through StoreIntAlways,
  // which reads with ToInt.
  if (context.IsWriting())
    element.SetAttribute("Seed", NVariant(Seed));
  else if (element.HasAttribute("Seed"))
    Seed = element.GetAttribute().ToInt64();
  StoreDoubleAlways(context, "SamplePosition", SamplePosition);
  StoreScalar(context, "SampleAveraging", SampleAveraging, 1.0);
  StoreIndexByName(context, "DetectionMode", DetectionMode, 2, 2, kDetectionNames, 3,
                   FindDetectionMode);
  if (context.IsWriting())
    element.SetAttribute("SampleFilePath", NVariant(SampleFilePath));
  else if (element.HasAttribute("SampleFilePath"))
    element.GetAttribute().ToText(SampleFilePath);
  StoreFlag(context, "SampleAvailable", SampleAvailable, false);
  // The flag has just been stored or loaded, so it decides in both directions whether the two
  // blocks are handled.
  if (SampleAvailable) {
    StoreFloatBlock(context, "SampleMagnitudes", SampleMagnitudes, HarmonicCount);
    StoreFloatBlock(context, "SamplePhases", SamplePhases, HarmonicCount);
  }
  StoreScalar(context, "PostProcess.Sharpen", h.Sharpen, 0.0);
  StoreScalar(context, "PostProcess.Noise", h.Noise, 0.0);
  StoreScalar(context, "PostProcess.Clean", h.Clean, 0.0);
  StoreScalar(context, "PostProcess.Compress", h.Compress, 0.0);
  StoreScalar(context, "PostProcess.Harmonize", h.Harmonize, 0.0);
  // Repeats the copy made in StoreHarmonics, because the synthesis fields of EditHarmonics were
  // loaded after it.
  ActiveHarmonics = EditHarmonics;
}
