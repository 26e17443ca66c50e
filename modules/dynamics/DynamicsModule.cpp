// The dynamics module: construction, the parameter set by plug-in kind and
// the settings update that OnReset runs. Block processing is in
// DynamicsModuleProcess.cpp, the stored settings and the graph in
// DynamicsModuleSettings.cpp.

#include "modules/dynamics/DynamicsModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/containers/NRounding.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "dsp/dynamics/TransferCurve.h"
#include "modules/frame/NModuleProductNames.h"
#include "modules/frame/NModuleValues.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

// The natural logarithm of 10 divided by 20, so that exp(dB x this) is a gain: 20 dB gives 10, and
// -24 dB about 0.063.
constexpr double kDecibelToLinear = 0.11512925464970228;
constexpr double kTolerance = 1e-10;
constexpr double kInfiniteRatio = 1.7e308;
constexpr double kAudible = 1e-10; // the least squared output of a drawn point that is heard
// The detection threshold StartSettings puts in place; it stands unless the custom shape or the
// stages find one of their own.
constexpr double kStartThreshold = 0.3;
// Points a stage curve can hold: the ends, two per stage, two for the gate
// and the pieces the ranges and expanders add.
constexpr int32_t kStageCurvePoints = 16;

// UpdateSettings passes the chosen index on as curveDomain, so the order of the items has to
// follow the curve domain values.
const char* const kShapeModeItems[] = {"Linear", "Squared", "Logarithmic"};
// DeclareList takes the address of a list pointer, hence this named pointer to the array.
const char* const* const kShapeModeList = kShapeModeItems;
const char* const kReleaseModeItems[] = {"Manual",   "Automatic", "Automatic fast",
                                         "Linear 1", "Linear 2",  "Opto"};
const char* const* const kReleaseModeList = kReleaseModeItems;

double DecibelsToGain(double decibels) {
  return std::exp(decibels * kDecibelToLinear);
}

// A flag that has not been read yet counts as off, the same as a stored zero.
bool ConfiguredACM() {
  const uint8_t flag = PluginProcessState().configuration[NPluginProcessState::kACM].load();
  return flag != NPluginProcessState::kNotRead && flag != 0;
}

} // namespace

// The second input bus is there for the side-chain. The equaliser bit in optionK has to be set by
// the time CreateParameters runs, because CreateDynamicsParameters tests it to decide whether the
// side-chain bands are created.
DynamicsModule::DynamicsModule(const NPluginDescription& description)
    : NModulePlugin(description, NString::FromAnsi(kDynamicsProductName), "Dynamics") {
  SetBusCounts(2, 1);
  Config().requestedMultiParameterCount = 64;
  Config().modulatorCount = 4;
  Config().firstHighIdModulator = 0;
  Config().optionL |= NPluginConfig::kOffersAuditionDiff;
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  Config().optionK |= kSideChainEqualizerParameters;
  ReserveCurves(kStageCurvePoints);
}

// Turns the ratio parameter (-1 to 20) into the ratio a stage is built with. From 1 up the value
// is the ratio itself, and the top end, 20, means an infinite one. Below 1 it becomes 1 / (2 - v):
// 0 gives 0.5 and -1 gives a third. Both branches give 1 at v = 1, so the control has no jump
// there.
double DynamicsModule::StageRatio(double v) {
  if (std::fabs(v - 20) < kTolerance) return kInfiniteRatio;
  if (v + kTolerance >= 1) return v;
  return 1 / (2 - v);
}

// -- Parameters ----------------------------------------------------------------

void DynamicsModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  CreateDynamicsParameters(true);
  DoNotLimitAbove0dB = false;
  Config().optionA |= NPluginConfig::kInputMetering | NPluginConfig::kOutputMetering;
}

// Wires the graph to the module, then declares the panels in the order in which they are
// registered. The envelope gets its lock before the custom shape set is attached to it. The
// side-chain bands are created only when first is true, so a further call with false does not add
// them again.
void DynamicsModule::CreateDynamicsParameters(bool first) {
  Expander1 = Expander2 = EnabledCustomShape = false;
  TrueHold = true;
  AttackMode = ReleaseMode = kLawFast;
  mGraph.envelope.ChangedEvent.Connect(*this, &DynamicsModule::OnGraphChanged);
  mGraph.envelope.AuxEvent.Connect(*this, &DynamicsModule::OnGraphChanged);
  mGraph.envelope.Lock = &GetParameterLock();
  if (Config().optionK & kCustomShapeParameters) SetUpCustomShapeSet();
  mEngine.ResetSideChain(this);
  if (first && (Config().optionK & kSideChainEqualizerParameters)) SetUpSideChainBands();
  ResetGraph();
  // As a band of the multiband dynamics the module declares no side-chain parameters at all;
  // elsewhere the gain and input switch come only with a second input bus.
  const bool multiband =
      IsParentPluginKind(*this, NString::FromAnsi(kMultibandDynamicsProductName));
  DeclareGeneral();
  DeclareDetector();
  if (!multiband) DeclareSideChain(GetInputBusCount() >= 2);
  DeclareGate();
  // Both processors start at ratio 1, and only the first is switched on. Their threshold defaults,
  // 0.5 and 0.25, are on the square-root scale that BuildStages squares.
  DeclareProcessor(1, processor1, threshold1, ratio1, knee1, range1, true, 0.5);
  DeclareProcessor(2, processor2, threshold2, ratio2, knee2, range2, false, 0.25);
}

void DynamicsModule::SetUpCustomShapeSet() {
  // The set is created once and attached again on later calls. If none can be created, the module
  // goes on without point parameters.
  if (!mCustomShapeSet) mCustomShapeSet = CreatePointParameterSet();
  if (!mCustomShapeSet) return;
  mCustomShapeSet->tag = kCustomShapeSetting;
  mCustomShapeSet->publish = ConfiguredACM();
  mCustomShapeSet->Attach(*this, mGraph.envelope, NString("Custom shape"), true);
}

// The side-chain filter's set-up as far as the parameters reach: one record
// per band of its equaliser, bound to the bands, registered after the
// module's own parameters. With the "ACM" configuration they are hidden.
void DynamicsModule::SetUpSideChainBands() {
  NSideChainEqualizer& equalizer = mEngine.sideChain.equalizer;
  // The flags are set before the band parameters are created from this object.
  mSideChainBands.SetFlags(ConfiguredACM() ? NEqualizerParameters::kHidden : 0);
  mSideChainBands.CreateBandParameters(equalizer, NString());
  equalizer.UpdateBands(false);
  GetSubObjects(0).Add(&mSideChainBands);
}

void DynamicsModule::DeclareGeneral() {
  RegisterButtonParameter(general, this, "General parameters", "General",
                          "<name>General parameters panel</name> contains the parameters related "
                          "to dynamic processing.",
                          false);
  DeclareValue(inputGain, "Input gain", "gain",
               "<name>Input gain</name> defines gain applied to the incoming signal. If you set "
               "ratio to 1:1 and custom shape is disabled, then the plugin works simply as a "
               "fast gain processor.",
               -24, 24, 0, true);
  inputGain.SetCaption("Input");
  DeclareValue(outputGain, "Output gain", "outputgain",
               "<name>Output gain</name> defines the gain applied to the output signal. If you "
               "set ratio to 1:1 and custom shape is disabled, then the plugin works simply as a "
               "fast gain processor.",
               -24, 24, 0, true);
  outputGain.SetCaption("Output");
  // Help texts given as macro keys expand to nothing in this product.
  DeclareValue(tempGain, "Temp gain", "subgain", NString(), -24, 24, 0, true);
  for (NDecibelParameter* p : {&inputGain, &outputGain, &tempGain})
    p->Value().SetOrigin(0);
  DeclareValue(dryWet, "Dry/Wet", "depth", NString(), 0, 1, 1, true);
  DeclareList(shapeMode, "Mode", "ShapeMode", NString(), &kShapeModeList, 3, kCurveSquareRoot);
  DeclareValue(maximize, "Maximize", "Maximize",
               "<name>Maximize</name> controls the automatic output gain according to current "
               "processing shape. In most cases it is better to use the AGC feature and let the "
               "processor set the output gain automatically.",
               0, 1, 0, true);
  RegisterSwitchParameter(invert, this, "Invert", "Invert",
                          "<name>Invert</name> reverts the polarity of the processed signal, so "
                          "that Dry/Wet can invert the transfer shape, turning a gate into a "
                          "ducker.",
                          false, 1, false);
  WatchForReset(invert);
  DeclareValue(linkChannels, "Link channels", "LinkChannels", NString(), 0, 1, 1, true);
}

void DynamicsModule::DeclareDetector() {
  RegisterButtonParameter(detector, this, "Dynamic detection", "Detector",
                          "<name>Dynamic detection panel</name> contains the parameters defining "
                          "how the plugin determines the level of the source signal.",
                          false);
  DeclareValue(attack, "Attack", "Attack", NString(), 0, 1, 0.01, true);
  DeclareValue(release, "Release", "Release", NString(), 0.001, 5, 0.1, true);
  DeclareList(releaseMode, "Release mode", "ReleaseMode", NString(), &kReleaseModeList, 6,
              kReleaseManual);
  DeclareValue(autoSpeed, "Auto speed", "Speed", NString(), 0.001, 10, 1, true);
  DeclareValue(peakHold, "Peak hold", "PeakHold", NString(), 0, 1, 0, true);
  // An RMS length of zero is shown as "Peak" instead of a time.
  rmsLength.GetValue().SetMinText("Peak");
  DeclareValue(rmsLength, "RMS length", "RMSLength", NString(), 0, 0.1, 0.001, true);
  DeclareValue(lookAhead, "Look-ahead", "LookAhead", NString(), 0, 1, 0, true);
  NParameterOwner& owner = *this;
  // The look-ahead delay is part of what the engine is set up with, so a change of this parameter
  // has to be signalled as a possible latency change.
  lookAhead.NotifyEvent().Connect(owner, &NParameterOwner::SignalLatencyChange);
}

void DynamicsModule::DeclareSideChain(bool withGainAndInput) {
  // The panel's switch is bound to the engine's own EnabledSideChain flag. ApplySideChain
  // therefore reads the flag from the filter and not from this parameter.
  sideChain.BindVariable(mEngine.sideChain.EnabledSideChain);
  RegisterPanelParameter(sideChain, this, "Side-chain", "SideChain", NString(), false, false);
  WatchForReset(sideChain);
  DeclareValue(minFrequency, "Minimal", "sidechainhighpass",
               "<name>Minimal frequency</name> defines the side-chain cut-off frequency for the "
               "high pass filter - minimal frequency.",
               20, 20000, 20, true);
  minFrequency.SetCaption("Min freq");
  DeclareValue(maxFrequency, "Maximal", "sidechainlowpass",
               "<name>Maximal frequency</name> defines the side-chain cut-off frequency for the "
               "low pass filter - maximal frequency.",
               20, 20000, 20000, true);
  maxFrequency.SetCaption("Max freq");
  DeclareValue(resonance, "Resonance", "resonance",
               "<name>Resonance</name> defines the resonance of the side-chain low pass filter; "
               "the high pass filter keeps a fixed resonance.",
               0, 1, 0.5, true);
  // A module with one input stops here. ApplySideChain reads the two remaining parameters only
  // with two or more buses, so the two conditions must stay in step.
  if (!withGainAndInput) return;
  DeclareValue(sideChainGain, "Side-chain gain", "sidechaingain",
               "<name>Side-chain gain</name> defines gain applied to the metering signal, whether "
               "it is prefiltered or not, and whichever input channel it comes from.",
               -24, 24, 0, true);
  sideChainGain.Value().SetOrigin(0);
  RegisterSwitchParameter(useSecondaryChannel, this, "Use secondary input channel",
                          "usesecondarychannel",
                          "<name>Use side-chain input</name> drives the detector from the "
                          "secondary input. When off, the first input is the audio and its "
                          "filtered version the side-chain.",
                          false, 0, false);
  useSecondaryChannel.SetCaption("Use side-chain input");
  WatchForReset(useSecondaryChannel);
}

void DynamicsModule::DeclareGate() {
  RegisterPanelParameter(gate, this, "Gate", "Gate",
                         "<name>Gate panel</name> contains parameters for the noise-gate.", false,
                         false);
  WatchForReset(gate);
  // Thresholds are square roots of amplitude: a value of 0.2 is squared to a level of 0.04, about
  // -28 dB.
  DeclareValue(gateThreshold, "Threshold", "gatethreshold", NString(), 0.01, 1, 0.2, true);
  DeclareValue(gateSize, "Size", "gatesize",
               "<name>Size</name> defines size of the interval between the gate threshold and "
               "point when the output signal level reaches zero.",
               0, 24, 6, true);
  DeclareValue(gateKnee, "Knee", "gateknee",
               "<name>Knee</name> defines the size of the smoothing knee.", 0, 1, 0.25, true);
  DeclareValue(gateBottom, "Bottom", "gatebottom",
               "<name>Bottom</name> defines the volume reached when the gate is fully closed, "
               "hence the Threshold minus Size. In most cases you can leave this set to "
               "<value>silence</value>.",
               0, 0.01, 0, true);
}

// Declares one processor panel. The number k is worked into the panel's name and each parameter's
// key, giving "threshold1" or "ratio2", so two processors can share this code without their keys
// clashing.
void DynamicsModule::DeclareProcessor(int32_t k, NParameterPlain& panel,
                                      NVolumeParameter& threshold, NRatioParameter& ratio,
                                      NPercentParameter& knee, NDecibelParameterMaxText& range,
                                      bool panelOn, double thresholdDefault) {
  const std::string n = std::to_string(k);
  auto text = [&](const std::string& before, const std::string& after = std::string()) {
    return NString::FromAnsi((before + n + after).c_str());
  };
  const std::string which = k == 1 ? "primary" : "secondary";
  RegisterPanelParameter(panel, this, text("Processor "), text("Processor"),
                         text("<name>Processor ", " panel</name> contains parameters of the " +
                                                      which +
                                                      " processor, which can behave like a "
                                                      "compressor or expander."),
                         false, panelOn);
  WatchForReset(panel);
  DeclareValue(threshold, "Threshold", text("threshold"), NString(), 0.01, 1, thresholdDefault,
               true);
  // The scale is not the plain ratio below 1 or at 20; StageRatio converts it. At the default, 1,
  // the stage leaves levels as they are.
  DeclareValue(ratio, "Ratio", text("ratio"), NString(), -1, 20, 1, true);
  ratio.Value().SetOrigin(1);
  DeclareValue(knee, "Knee size", text("kneesize"),
               "<name>Knee size</name> defines size of the knee.", 0, 1, 0.25, true);
  DeclareValue(range, "Range", text("range"),
               "<name>Range</name> defines size of the interval above the threshold after which "
               "the original signal ratio is restored.",
               1, 96, 96, true);
  range.Value().SetOrigin(1);
}

// -- Settings update -------------------------------------------------------------

void DynamicsModule::OnReset() {
  // This comes first because ApplySideChain, called inside it, may change
  // SideChainSecondaryChannel, which the next line uses to choose how many input buses are active.
  UpdateSettings(GetSampleRate(), false);
  if (GetInputBusCount() == 2) SetActiveInputBusCount(mEngine.SideChainSecondaryChannel ? 2 : 1);
  mGraph.editable.store(EnabledCustomShape, std::memory_order_relaxed);
}

// Rebuilds all of mSettings from the parameters and hands it to the engine. The order matters:
// StartSettings clears the curves and sets defaults, one of three paths then fills in the transfer
// shape, and only after that is the engine set up, followed by its channels. The latency is read
// last, from the finished set-up.
void DynamicsModule::UpdateSettings(double rate, bool withEqualizer) {
  StartSettings(rate);
  const bool anyStage = gate.GetState() || processor1.GetState() || processor2.GetState();
  // With no stage switched on and no custom shape there is no curve to build, so the engine is put
  // in bypass and the curves stay empty.
  if (!anyStage && !EnabledCustomShape) {
    BypassTransfer();
  } else {
    mEngine.bypass = false;
    // The custom shape takes the place of the gate and both processors, even when their panels are
    // on.
    if (EnabledCustomShape)
      UseCustomShape();
    else
      BuildStages();
    // Set only when there is a curve; in bypass the square-root default from StartSettings
    // remains.
    mSettings.curveDomain = shapeMode.GetValue().GetIndex();
    ApplySideChain();
  }
  ApplyLink();
  mSettings.releaseTimeMode = releaseMode.GetValue().GetIndex();
  mSettings.autoReleaseSpeed = autoSpeed.GetProcessingValue();
  // Seconds to whole samples: 0.01 s at 48000 Hz is 480. The clamp keeps the delay between zero
  // and the length LongestLookAhead allows.
  const double delay = RoundHalfEven(rate * lookAhead.GetProcessingValue());
  mEngine.LookAheadDelay =
      static_cast<int32_t>(std::clamp(delay, 0.0, static_cast<double>(LongestLookAhead())));
  mEngine.Setup(mSettings, withEqualizer);
  for (int32_t c = 0; c < mChannels.ChannelCount(); ++c)
    mEngine.SetupChannel(mChannels.channels[c]);
  // Relaxed order is enough to publish the number itself, but a reader must not take it as a sign
  // that other settings are visible.
  mLatency.store(mEngine.Latency(), std::memory_order_relaxed);
}

// The blocks run the side-chain equaliser as it was built: an edit of its
// bands is designed on the next tick, under the parameter lock held shared
// (the blocks play on meanwhile), and handed to the next block whole; the
// channels' states were sized at set-up for any design.
void DynamicsModule::RunMainThreadTasks() {
  NGuardedCall(
      "DynamicsModule::RunMainThreadTasks",
      [&] {
        NAudioPlugin::RunMainThreadTasks();
        // Both tests come before TakeEdits, so edits made while the equaliser is off or the rate
        // is not yet known are not taken here and can be picked up on a later tick. The negated
        // comparison also turns away a rate that is not a number.
        if (!mEngine.sideChain.SideChainEqEnabled || !(GetSampleRate() > 0)) return;
        if (!mSideChainBands.TakeEdits()) return;
        const NScopedLock hold = NScopedLock::NScopedLockOptional(&GetParameterLock(), true, false);
        mEngine.sideChain.equalizer.PrepareDesign();
      },
      [](NException&) {});
}

// Puts every setting back to a known start before a shape is applied. What the later steps leave
// alone keeps these values: on the custom shape path makeUpAmount stays 0 and invert stays false,
// because only BuildStages reads Maximize and Invert.
void DynamicsModule::StartSettings(double rate) {
  NDynamicsSettings& s = mSettings;
  s.SetDefaults();
  s.sampleRate = rate;
  s.mix = dryWet.GetProcessingValue();
  const double temp = tempGain.GetProcessingValue();
  double t = temp;
  // Temp gain raises the input and is taken back at the output. When the first processor is on, a
  // positive gain is taken back only by its share after compression: 12 dB at ratio 4 adds 12 dB
  // at the input and removes 3 dB at the output. Ratios below 1 count as 1, and a negative gain is
  // taken back in full.
  if (processor1.GetState() && t > 0) t /= std::max(ratio1.GetProcessingValue(), 1.0);
  s.inputGain = DecibelsToGain(inputGain.GetProcessingValue() + temp);
  s.outputGain = DecibelsToGain(outputGain.GetProcessingValue() - t);
  s.gainFactor = 1;
  s.makeUpAmount = 0;
  s.invert = false;
  s.curveDomain = kCurveSquareRoot;
  s.secondCurve = true;
  s.attack = attack.GetProcessingValue();
  s.release = release.GetProcessingValue();
  s.threshold = kStartThreshold;
  s.rmsLength = rmsLength.GetProcessingValue();
  s.peakHold = peakHold.GetProcessingValue();
  s.trueHold = TrueHold;
  s.attackMode = AttackMode;
  s.releaseMode = ReleaseMode;
  // Both curves are emptied because mSettings lives on between updates; points of the previous
  // shape would otherwise still be there in bypass.
  s.transferCurve.DeleteAllPoints();
  s.secondTransferCurve.DeleteAllPoints();
}

void DynamicsModule::BypassTransfer() {
  mEngine.bypass = true;
  // The channel states are reset so that nothing they gathered under the former curve is left when
  // the transfer is switched on again.
  for (int32_t c = 0; c < mChannels.ChannelCount(); ++c)
    mEngine.ResetChannel(mChannels.channels[c]);
  mDisplay.MinX = mGraph.zoom.MinX;
  mDisplay.MaxX = mGraph.zoom.MaxX;
  // The display shows the plain 0 to 1 curve over the zoom's horizontal range.
  mDisplay.Reset(0, 1);
  // The release store comes after the last change to mDisplay, so a thread that sees the flag with
  // an acquire load also sees the finished curve.
  mDisplayPending.store(true, std::memory_order_release);
}

// The drawn graph squared into amplitudes; its first audible point is the
// detection floor.
void DynamicsModule::UseCustomShape() {
  NEnvelope& curve = mSettings.transferCurve;
  // Works on a copy, which leaves the drawn graph in its own scale.
  curve.Assign(mGraph.envelope);
  bool floorFound = false;
  for (int32_t i = 0; i < curve.PointCount(); ++i) {
    NEnvelopePoint& p = curve.Point(i);
    // A point drawn at (0.5, 0.25) becomes the amplitudes (0.25, 0.0625).
    p.X *= p.X;
    p.Y *= p.Y;
    // Y is already squared here, so a point counts as heard from a drawn height of just over
    // 0.00001. If no point reaches that, the starting threshold of 0.3 stays.
    if (!floorFound && p.Y > kAudible) {
      mSettings.threshold = p.X;
      floorFound = true;
    }
  }
  // The points were changed in place through references, so the version is raised by hand, before
  // the curve is copied to the second one.
  curve.BumpVersion();
  mSettings.secondTransferCurve.Assign(curve);
  mDisplayPending.store(false, std::memory_order_release); // the graph stays as drawn
}

// Collects the active processors and the gate, has BuildTransferCurve turn them into one curve of
// amplitudes, and copies that curve to the second slot. UpdateSettings calls this only with at
// least one of the three switched on, though count can still be 0 when that one is the gate.
void DynamicsModule::BuildStages() {
  TransferSegment stages[2];
  int32_t count = 0;
  const struct {
    const NParameterPlain& on;
    NVolumeParameter& threshold;
    NRatioParameter& ratio;
    NPercentParameter& knee;
    NDecibelParameterMaxText& range;
    bool expander;
  } processors[] = {{processor1, threshold1, ratio1, knee1, range1, Expander1},
                    {processor2, threshold2, ratio2, knee2, range2, Expander2}};
  for (const auto& p : processors) {
    // Inactive processors are skipped without leaving a gap, so a lone second processor lands in
    // stages[0].
    if (!p.on.GetState()) continue;
    const double v = p.threshold.GetProcessingValue();
    const double level = v * v;
    // The threshold is squared into an amplitude, so 0.5 gives 0.25. A stage whose threshold lies
    // at full scale gets no knee, whatever the parameter says.
    stages[count++] = {level, StageRatio(p.ratio.GetProcessingValue()),
                       std::fabs(level - 1) < kTolerance ? 0 : p.knee.GetProcessingValue(),
                       p.range.GetProcessingValue(), !p.expander};
  }
  TransferFloor floor{};
  if (gate.GetState()) {
    const double t = gateThreshold.GetProcessingValue(), b = gateBottom.GetProcessingValue();
    // Threshold and bottom are both squared, like the processors' thresholds: 0.2 becomes 0.04,
    // and a bottom of 0.01 becomes 0.0001. Knee and size are passed as they are.
    floor = {t * t, gateKnee.GetProcessingValue(), gateSize.GetProcessingValue(), b * b};
  }
  NEnvelope& curve = mSettings.transferCurve;
  const double d = BuildTransferCurve(stages, count, gate.GetState() ? &floor : nullptr, curve, 0.0,
                                      DoNotLimitAbove0dB);
  curve.BumpVersion();
  // The builder's result becomes the detection threshold only when it does not exceed full scale;
  // otherwise the starting value stays.
  if (!(d > 1)) mSettings.threshold = d;
  mSettings.secondTransferCurve.Assign(curve);
  mSettings.makeUpAmount = maximize.GetProcessingValue();
  mSettings.invert = invert.GetState();
  ShowOnGraph();
}

// The stage curve in the graph's scale, raised by what Maximize makes up.
void DynamicsModule::ShowOnGraph() {
  mDisplay.Assign(mSettings.transferCurve);
  for (int32_t i = 0; i < mDisplay.PointCount(); ++i) {
    NEnvelopePoint& p = mDisplay.Point(i);
    // The square root undoes the squaring done in BuildStages, since the graph's coordinates are
    // square roots of amplitude.
    p.X = std::sqrt(p.X);
    p.Y = std::sqrt(p.Y);
  }
  mDisplay.BumpVersion();
  const double m = maximize.GetProcessingValue();
  // With Maximize at practically zero the factor would be 1, so compiling the display curve is
  // skipped.
  if (m > 1e-8) {
    mDisplayCurve.Build(mDisplay, true, true);
    // Blends between no change and lifting the curve's value at input 1 up to 1. If that value is
    // 0.5, full Maximize scales by 2 and half Maximize by 1.5. The lower bound of 0.00001 keeps a
    // curve that ends at silence from dividing by zero.
    const double f = m / std::max(mDisplayCurve.ValueAt(1.0), 1e-5) + (1 - m);
    mDisplay.ScaleY(f, false);
  }
  mDisplayPending.store(true, std::memory_order_release);
}

// Copies the side-chain parameters into the filter. Only the path with the side-chain on and two
// or more buses returns early; the others fall through to unity gain and the main input, so
// neither a gain nor an input choice from an earlier update stays in force.
void DynamicsModule::ApplySideChain() {
  NSideChainFilter& filter = mEngine.sideChain;
  const bool twoBuses = GetInputBusCount() >= 2;
  if (filter.EnabledSideChain) {
    filter.SideChainMinF = minFrequency.GetProcessingValue();
    filter.SideChainMaxF = maxFrequency.GetProcessingValue();
    const double r = resonance.GetProcessingValue();
    // The cube gives fine control at the low end: 0 maps to 0.1, 0.5 to 1.35 and 1 to 10.1.
    filter.SideChainResonance = r * r * r * 10 + 0.1;
    if (twoBuses) {
      mEngine.SideChainSecondaryChannel = useSecondaryChannel.GetState();
      filter.SideChainGain = DecibelsToGain(sideChainGain.GetProcessingValue());
      return;
    }
  }
  mEngine.SideChainSecondaryChannel = false;
  filter.SideChainGain = 1;
}

void DynamicsModule::ApplyLink() {
  mEngine.LinkChannels = linkChannels.GetProcessingValue();
  const bool fully = std::fabs(mEngine.LinkChannels - 1) < kTolerance;
  // The channels are synchronised only when full linking starts or ends. Without this test every
  // settings update would do it again.
  if (fully == mFullyLinked) return;
  mFullyLinked = fully;
  mEngine.SyncChannels(mChannels.ChannelCount(), mChannels.pointers.Items());
}

// The upper bound for the look-ahead in samples, taken from the parameter's maximum and not its
// current value: one second at 48000 Hz gives 48000. Rounding up keeps the bound from cutting off
// the longest setting, and the clamp caps it at 4194304 samples at very high rates.
int32_t DynamicsModule::LongestLookAhead() const {
  const double longest = std::ceil(lookAhead.Value().GetMax() * GetSampleRate());
  return static_cast<int32_t>(std::clamp(longest, 0.0, 4194304.0));
}

// Every working curve, the display copy and their compiled forms hold a
// curve of this size without allocating.
void DynamicsModule::ReserveCurves(int32_t points) {
  // Reservations only grow; a request for no more than is already held returns at once.
  if (points <= mReservedPoints) return;
  for (NEnvelope* e : {&mSettings.transferCurve, &mSettings.secondTransferCurve, &mDisplay})
    e->ReservePoints(points);
  for (NEnvelopeCurve* c : {&mEngine.transferCurve, &mEngine.secondTransferCurve, &mDisplayCurve})
    c->Reserve(points);
  // Recorded last, so if a reservation throws, the next call tries the whole set again.
  mReservedPoints = points;
}
