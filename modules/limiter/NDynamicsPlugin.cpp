// The limiter module: construction, the kind and its parameter set, the
// engine set-up at reset, latency and the stored settings. Block processing
// and the processing states are in NDynamicsPluginProcess.cpp.

#include "modules/limiter/NDynamicsPlugin.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "core/threads/NEntryGuard.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NDetectorLawStore.h"
#include "modules/frame/NModuleProductNames.h"

namespace {

// This is ln(10) / 20, so exp(dB * factor) equals 10^(dB / 20).
constexpr double kDecibelToLinear = 0.11512925464970228;
// Bits of a parameter's flag bytes: byte 0 value 1 (short host ramps) and
// 128, byte 1 value 0x20, and byte 0 value 2 of the look-ahead.
constexpr uint8_t kShortRamps = 0x01, kFlagBit1 = 0x02, kFlagBit7 = 0x80;
constexpr uint8_t kSecondFlagBit5 = 0x20;
constexpr uint32_t kSaturationColor = 0xff7f0000;
// Curve point flags the limiter's knee uses.
constexpr uint8_t kCleanKneeCleared = kPointProportional;
// Every point the transfer curve and its copy ever hold.
constexpr int32_t kCurvePoints = 3;

const char* const kShapeModeItems[] = {"Linear", "Squared", "Logarithmic"};
// DeclareList takes the address of a pointer to the items. The array's own address has another
// type, so each list needs this named pointer.
const char* const* const kShapeModeList = kShapeModeItems;
const char* const kCharacterItems[] = {"Crisp", "Clean"};
const char* const* const kCharacterList = kCharacterItems;
const char* const kSaturationModeItems[] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4",  "Clip 1",
                                            "Clip 2", "Clip 3", "Folder 1", "Folder 2"};
const char* const* const kSaturationModeList = kSaturationModeItems;

// Gives an amplitude factor, not a power: 0 dB is 1 and -24 dB is about 0.063.
double DecibelsToGain(double decibels) {
  return std::exp(decibels * kDecibelToLinear);
}

} // namespace

NDynamicsPlugin::NDynamicsPlugin(const NPluginDescription& description)
    : NModulePlugin(description, NString::FromAnsi(kLimiterProductName), "Dynamics") {
  SetProductName(1, NString::FromAnsi(kLimiterProductName));
  SetProductName(2, NString::FromAnsi(kLimiterProductName));
  Config().optionA |= NPluginConfig::kInputMetering | NPluginConfig::kOutputMetering;
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  Config().optionL |= NPluginConfig::kOffersAuditionDiff;
  Config().optionL &= static_cast<uint8_t>(~NPluginConfig::kOffersLimiter);
  Config().optionQ |= NPluginConfig::kAnswersMeterLevel; // the module's level
  Config().requestedMultiParameterCount = 64;
  // BuildTransferCurve adds three points, so reserving them here lets a reset on the audio thread
  // refill both curves without growing them.
  for (NEnvelope* curve : {&mSettings.transferCurve, &mSettings.secondTransferCurve})
    curve->ReservePoints(kCurvePoints);
}

// The parent test is false before attaching, so the kind cannot be settled in the constructor.
// CreateParameters calls this before it declares anything, because the choice of parameter set,
// and later the gains and threshold in FillSettings, follow mBandSet.
void NDynamicsPlugin::DecideKind() {
  mBandSet = IsParentPluginKind(*this, NString::FromAnsi(kMultibandLimiterProductName)) ||
             IsParentPluginKind(*this, NString::FromAnsi(kMaximizerProductName));
  // Meters are for the fine-curve kind alone, and a module whose parameters can be modulated goes
  // without them even then.
  mMetersWanted = (Config().optionF & kFineCurve) != 0 && !HasModulatableParameters();
}

void NDynamicsPlugin::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DecideKind();
  // A set that already exists is kept. CreateMeters may also leave the pointer null, which is why
  // the methods below test mMeters rather than mMetersWanted.
  if (mMetersWanted && !mMeters) mMeters = CreateMeters();
  TrueHold = true;
  AttackMode = ReleaseMode = kLawFast;
  mEngine.ResetSideChain(this);
  if (mBandSet)
    DeclareBandGains();
  else
    DeclareFullGains();
  DeclareDetector();
  DeclareSaturation();
}

// The band set declares no input gain or ceiling, and FillSettings uses a fixed input gain of 1
// for it. The threshold here is a relative value in dB, to which the parent's thresholdOffset is
// added.
void NDynamicsPlugin::DeclareBandGains() {
  DeclareValue(threshold, "Threshold", "threshold",
               "<name>Threshold</name> determines the relative threshold of the band. The band "
               "limiter's threshold is the master threshold moved by this value, so the bands "
               "can be limited more or less strongly than the others.",
               -12, 12, 0, true);
  DeclareValue(outputGain, "Output gain", "outputgain",
               "<name>Output gain</name> defines the gain applied to the output signal.", -24, 24,
               0, true);
  outputGain.SetCaption("Output");
  for (NParameter* p :
       {static_cast<NParameter*>(&threshold), static_cast<NParameter*>(&outputGain)})
    p->SetFlag(0, kShortRamps, true);
  outputGain.SetFlag(0, kFlagBit7, false);
  outputGain.SetFlag(1, kSecondFlagBit5, true);
}

// The full set's threshold is declared from 0.01 to 1 and is not in dB: FillSettings squares it to
// get the level. The ceiling is not part of the engine settings, so FillSettings leaves the
// engine's output gain at 1.
void NDynamicsPlugin::DeclareFullGains() {
  DeclareValue(inputGain, "Input gain", "gain",
               "<name>Input gain</name> defines gain applied to the incoming signal.", -24, 24, 0,
               true);
  inputGain.SetCaption("Input");
  DeclareValue(ceiling, "Ceiling", "ceiling",
               "<name>Ceiling</name> defines gain applied to the output signal after the "
               "saturation. Therefore this defines the maximum level that the output can reach.",
               -24, 0, 0, true);
  SetResetOnChange(ceiling, false); // read in every block
  DeclareValue(limitThreshold, "Threshold", "threshold1", NString(), 0.01, 1, 1, true);
  for (NParameter* p : {static_cast<NParameter*>(&inputGain), static_cast<NParameter*>(&ceiling),
                        static_cast<NParameter*>(&limitThreshold)})
    p->SetFlag(0, kShortRamps, true);
  for (NParameter* p : {static_cast<NParameter*>(&inputGain), static_cast<NParameter*>(&ceiling)})
    p->SetFlag(0, kFlagBit7, false);
  ceiling.SetFlag(1, kSecondFlagBit5, true);
}

// A latency signal is separate from the reset request that DeclareValue's parameters make. It is
// connected for attack, peak hold and look-ahead, the three values from which ApplySettings
// computes the delay; a new parameter that enters that formula needs it as well.
void NDynamicsPlugin::WatchLatency(NParameterBase& parameter) {
  NParameterOwner& owner = *this;
  parameter.NotifyEvent().Connect(owner, &NParameterOwner::SignalLatencyChange);
}

void NDynamicsPlugin::DeclareDetector() {
  DeclareValue(kneeSize, "Knee size", "kneesize1",
               "<name>Knee size</name> defines size of the knee.", 0, 1, 1, true);
  kneeSize.SetFlag(0, kShortRamps, true);
  RegisterButtonParameter(advanced, this, "Advanced", NString(),
                          "<name>Advanced panel</name> contains more advanced parameters defining "
                          "how the plugin determines the level of the source signal, dynamic "
                          "shape transformation etc.",
                          false);
  // Help texts given as macro keys expand to nothing in this product.
  DeclareValue(attack, "Attack", "attack", NString(), 0, 0.1, 0, true);
  WatchLatency(attack);
  // Release takes no part in the look-ahead delay, so it is not watched for latency.
  DeclareValue(release, "Release", "release", NString(), 0.001, 0.5, 0.001, true);
  DeclareValue(peakHold, "Peak hold", "peakhold", NString(), 0, 0.05, 0, true);
  WatchLatency(peakHold);
  DeclareValue(lookAhead, "Look-ahead", "LookAheadRatio", NString(), 0, 4, 1, true);
  lookAhead.SetFlag(0, kFlagBit1, true);
  WatchLatency(lookAhead);
  // FillSettings passes the chosen index unchanged as the curve domain, so the order of the items
  // must stay in step with the domain constants, one of which is the default here.
  DeclareList(shapeMode, "Mode", "shapemode", NString(), &kShapeModeList, 3, kCurveSquareRoot);
  DeclareList(character, "Character", "character",
              "<name>Character</name> defines the sound character. Crisp limits with a symmetric "
              "knee; Clean lets low thresholds reach further into the knee.",
              &kCharacterList, 2, 0);
}

// Both sets keep the amount in the same parameter under the id "saturation", but only the full set
// declares the panel, the threshold and the mode. In the band set those three stay undeclared.
void NDynamicsPlugin::DeclareSaturation() {
  if (mBandSet) {
    DeclareValue(saturation, "Saturation", "saturation",
                 "<name>Saturation</name> controls the amount of saturation performed after the "
                 "limiting. The saturation works around the band's threshold level, so it "
                 "softens the peaks that the limiter lets through.",
                 0, 1, 0, true);
    // The amount is read in every block, so a change needs no reset of the engine.
    SetResetOnChange(saturation, false);
    return;
  }
  RegisterButtonParameter(saturationPanel, this, "Saturation", NString(),
                          "<name>Saturation panel</name> contains parameters of the saturation "
                          "processor performed after the limiting.",
                          false);
  saturationPanel.SetColor(kSaturationColor);
  DeclareValue(saturation, "Dry/Wet", "saturation",
               "<name>Dry/Wet</name> defines the ratio between dry and saturated signal.", 0, 1, 0,
               true);
  DeclareValue(saturationThreshold, "Threshold", "saturationthreshold",
               "<name>Threshold</name> determines the minimal signal level above which the "
               "saturation starts to apply.",
               1e-40, 1, 1e-40, true);
  DeclareList(saturationMode, "Mode", "saturationmode",
              "<name>Mode</name> defines the saturation shape. Generally the later modes are more "
              "\"crunchy\".",
              &kSaturationModeList, 9, 0);
  for (NParameter* p :
       {static_cast<NParameter*>(&saturation), static_cast<NParameter*>(&saturationThreshold),
        static_cast<NParameter*>(&saturationMode)})
    SetResetOnChange(*p, false); // read in every block
}

// -- Engine set-up -----------------------------------------------------------

void NDynamicsPlugin::FillSettings() {
  // Works on the member rather than a local copy so that the point storage reserved for its curves
  // is used again at each reset.
  NDynamicsSettings& s = mSettings;
  s.sampleRate = GetSampleRate();
  // Must come before the assignments below, which replace some of the defaults; called later it
  // would overwrite them.
  s.SetDefaults();
  s.mix = 1;
  // Each set has one gain inside the engine: the full set its input gain, the band set its output
  // gain. The other is held at 1.
  s.inputGain = mBandSet ? 1 : DecibelsToGain(inputGain.GetProcessingValue());
  s.outputGain = mBandSet ? DecibelsToGain(outputGain.GetProcessingValue()) : 1;
  s.gainFactor = 1;
  s.makeUpAmount = mBandSet ? 0 : 1; // the full set brings the threshold up to full scale
  s.invert = false;
  s.curveDomain = shapeMode.GetValue().GetIndex();
  s.secondCurve = true;
  s.attack = attack.GetProcessingValue();
  s.release = release.GetProcessingValue();
  s.peakHold = peakHold.GetProcessingValue();
  s.rmsLength = 0;
  s.trueHold = TrueHold;
  s.attackMode = AttackMode;
  s.releaseMode = ReleaseMode;
  s.releaseTimeMode = kReleaseManual;
  double c = 0;
  if (mBandSet) {
    // The offset is added in dB before the conversion and the factor applied after it: a threshold
    // of -6 with an offset of -6 gives -12 dB, about 0.251, and a factor of 0.5 makes that about
    // 0.126.
    c = DecibelsToGain(threshold.GetProcessingValue() + thresholdOffset);
    if (thresholdMultiplier) c *= *thresholdMultiplier;
  } else {
    const double v = limitThreshold.GetProcessingValue();
    // Squaring spreads the low levels over more of the range: 0.5 gives 0.25 (about -12 dB) and
    // the lowest value, 0.01, gives 0.0001 (-80 dB).
    c = v * v;
  }
  mThresholdLevel = c;
  s.threshold = c;
  BuildTransferCurve(c);
}

// (0, 0), the knee at (c, c) and the held level; a band threshold above full
// scale ends the curve at (c, c), so that it limits at c instead of boosting.
void NDynamicsPlugin::BuildTransferCurve(double c) {
  // With c = 0.25 the points are (0, 0), (0.25, 0.25) and (1, 0.25): unity gain up to the
  // threshold, then a flat level. With c = 2 the corner and the last point both lie at (2, 2).
  NEnvelope& curve = mSettings.transferCurve;
  curve.DeleteAllPoints();
  // The range grows with a threshold above 1, so that the corner at (c, c) still lies inside it.
  curve.MaxX = curve.MaxY = std::max(1.0, c);
  const double knee = kneeSize.GetProcessingValue();
  curve.AddNewPoint(0, 0, 0)->PointFlags &= static_cast<uint8_t>(~(kPointFixedX | kPointFixedY));
  // The corner is finished before the next point is added, so its pointer is not used across an
  // insertion.
  NEnvelopePoint* corner = curve.AddNewPoint(c, c, 0);
  corner->SmoothX1 = corner->SmoothX2 = knee;
  // Index 1 is "Clean"; with "Crisp" the corner keeps the flags that AddNewPoint gave it.
  if (character.GetValue().GetIndex() == 1)
    corner->PointFlags &= static_cast<uint8_t>(~kCleanKneeCleared);
  curve.AddNewPoint(std::max(1.0, c), c, 0)->PointFlags |= kPointFixedX;
  // Smoothing and flags were written straight into the points, so the version is moved on after
  // the last of these edits and before the curve is copied.
  curve.BumpVersion();
  mSettings.secondTransferCurve.Assign(curve);
}

// Uses the ends of the ranges, not the current values, so the result holds for every setting. With
// the declared ranges at 48000 Hz it is max(0.1, 0.05) * 4 * 48000 = 19200 samples. The clamp
// bounds the number before it is cast to an integer.
int32_t NDynamicsPlugin::LongestLookAhead() const {
  const double longest = std::max(attack.Value().GetMax(), peakHold.Value().GetMax()) *
                         lookAhead.Value().GetMax() * GetSampleRate();
  return static_cast<int32_t>(std::clamp(std::ceil(longest), 0.0, 4194304.0));
}

void NDynamicsPlugin::OnReset() {
  ApplySettings(false);
}

// Without withEqualizer (a reset on the audio thread) the side-chain
// equaliser keeps the design and the channel states that set-up and loads
// made; the link, which saves read beside the blocks, is written by set-up
// and loads alone.
void NDynamicsPlugin::ApplySettings(bool withEqualizer) {
  // Fills mSettings, which the engine's Setup takes below, so it has to run first.
  FillSettings();
  if (withEqualizer) mEngine.LinkChannels = 0; // channels limit independently
  mEngine.bypass = false;
  // The delay covers the longer of attack and hold, not their sum: 5 ms of attack, 1 ms of hold
  // and a ratio of 1 give 240 samples at 48000 Hz. With attack and hold both at 0 there is no
  // look-ahead, whatever the ratio.
  const double delay = std::max(attack.GetProcessingValue(), peakHold.GetProcessingValue()) *
                       lookAhead.GetProcessingValue() * GetSampleRate();
  // Clamping to LongestLookAhead keeps the delay within the length computed from the range maxima,
  // also when a value passes its range.
  mEngine.LookAheadDelay = static_cast<int32_t>(
      RoundHalfEven(std::clamp(delay, 0.0, static_cast<double>(LongestLookAhead()))));
  // The engine is set up first and then each channel record against it. The loop covers the
  // module's own state only; states that a host keeps per voice are not touched here.
  mEngine.Setup(mSettings, withEqualizer);
  for (int32_t c = 0; c < mState.ChannelCount(); ++c)
    mEngine.SetupChannel(mState.channels[c]);
  // Published last, once the engine has its new delay. Relaxed order is enough because readers
  // take this one number and nothing else through it.
  mLatency.store(mEngine.Latency(), std::memory_order_relaxed);
}

// -- Update and settings -----------------------------------------------------

void NDynamicsPlugin::SetupGUI() {
  NAudioPlugin::SetupGUI();
  if (mMeters) mMeters->SetupGUI();
}

void NDynamicsPlugin::ProcessUpdate() {
  NGuardedCall(
      "NDynamicsPlugin::ProcessUpdate",
      [&] {
        NAudioPlugin::ProcessUpdate();
        // The meter work is skipped while neither editor window exists; the base update runs in
        // either case.
        if (mMeters && (GetEditorWindow() || GetSecondEditorWindow())) mMeters->Process();
      },
      [](NException&) {});
}

// Serves reading and writing alike. GetOrAddSubItem may create the element just for this call, so
// it is deleted again when it ends up with neither attributes nor sub-items, and no empty element
// stays in the settings.
void NDynamicsPlugin::StoreMeters(const NStoreContext& context) {
  if (!mMeters) return;
  NXmlElement& meters = context.element->GetOrAddSubItem("NDynamicsMeters2");
  mMeters->ReadSettings(context.ForElement(meters));
  if (!meters.GetAttributes().First() && !meters.GetSubItems().First()) meters.Delete();
}

void NDynamicsPlugin::Store(const NStoreContext& context) {
  NAudioPlugin::Store(context);
  mEngine.Store(context, true);
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Only the value that differs from the default is written; a missing attribute therefore reads
    // as true.
    if (!TrueHold) element.SetAttribute("TrueHold", NVariant(false));
  } else {
    // GetAttribute takes no name and relies on the attribute HasAttribute has just found, so no
    // other lookup may come between the two calls.
    TrueHold = element.HasAttribute("TrueHold") ? element.GetAttribute().ToBool() : true;
  }
  StoreDetectorLaw(context, "AttackMode", AttackMode, -1, kLawFast);
  StoreDetectorLaw(context, "ReleaseMode", ReleaseMode, -1, kLawSlow);
  // Takes the attack and release modes, so it has to follow the two calls that load them.
  StoreCustomShapes(context, mEngine, AttackMode, ReleaseMode, false);
  StoreMeters(context);
  // Writing changes no setting, so a save ends here without touching the engine or asking for a
  // reset.
  if (context.IsWriting()) return;
  // Off the audio thread: the loaded side-chain equaliser is designed and
  // every channel's state sized for it before the next block's reset.
  if (GetSampleRate() > 0) ApplySettings(true);
  // Requested even when the sample rate was not yet known and the update above was skipped. The
  // reset then fills the settings again from the loaded values before the next block is processed.
  RequestReset();
}
