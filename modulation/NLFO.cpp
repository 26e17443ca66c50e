/*
 * Covers a modulator's life outside the audio block: construction, defaults, the backup of link
 * targets, ownership of the detector and registration of its parameters. The constructor runs
 * Reset, which declares the parameters with ranges and defaults; Attach then ties the shape group
 * and the ADSR set to their owners, and RegisterParameters enters the same parameters under group
 * names made from the modulator's index. The index and versionTag must therefore be set before
 * registration, and versionTag before Attach. Reset and registration both ask HasAudioInput, so a
 * parameter that was never declared is not registered either.
 */
#include "modulation/NLFO.h"

#include <algorithm>

#include "core/module/NFrameworkState.h"
#include "core/threads/NScopedLock.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "multiparams/NLinkRangeParameter.h"
#include "multiparams/NParameterLink.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/registry/NPluginModulatorList.h"

namespace {

// log10 of 20 Hz, 50 Hz and 20 kHz.
constexpr double kLog20Hz = 1.3010299956639813;
// Default lower bound of the fundamentals the pitch detector accepts.
constexpr double kLog50Hz = 1.6989700043360187;
constexpr double kLog20kHz = 4.301029995663981;
// 1 / sqrt(2), the Q of a second-order Butterworth filter.
constexpr double kBandpassQ = 0.7071067811865476;

const char* const kPitchModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};
// SetItems takes the address of a pointer to the names, which the array alone can't supply.
const char* const* const kPitchModeTable = kPitchModeNames;

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// A value parameter: range, steps, default, the value at the default, then
// named with "~" (it keeps only its name) and the help.
template <class P>
void DeclareValue(P& parameter, double min, double max, double defaultValue, const char* name,
                  const NString& help) {
  // Reset runs this on live parameters too, whose value may be anywhere in the range. The value is
  // written only where it differs from the default, so an untouched parameter gets no SetValue
  // call.
  auto& value = parameter.GetValue();
  value.SetRange(min, max);
  value.UpdateRange();
  value.SetDefault(defaultValue);
  if (value.GetValue() != defaultValue) value.SetValue(defaultValue);
  parameter.Declare(nullptr, Text(name), NString("~"), help);
}

// For literal help texts; the NString overload serves the macro texts held by DetectorHelp.
template <class P>
void DeclareValue(P& parameter, double min, double max, double defaultValue, const char* name,
                  const char* help) {
  DeclareValue(parameter, min, max, defaultValue, name, Text(help));
}

void DeclareSwitch(NBoolParameter& parameter, const char* name, const char* help) {
  RegisterSwitchParameter(parameter, nullptr, Text(name), NString("~"), Text(help), false, 0,
                          false);
}

void SetImmediate(NParameterBase& parameter) {
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
}

// The origin is a normalized position, not a value: 0.5 is the middle of a symmetric range such as
// the randomizer speed's -10..10, and 1.0 the upper end, where the maximum parameters have their
// default.
template <class P>
void SetOrigin(P& parameter, double origin) {
  parameter.GetValue().SetOrigin(origin);
}

// The bound level of a marker, shown over a time graph.
void BindMarker(NLFOLevelMarker& marker, const char* name, NParameterDouble& level, uint8_t style) {
  marker.name = Text(name);
  // The marker keeps the parameter's address, so neither may move; here both are members of the
  // same struct.
  marker.level = &level;
  marker.style = style;
}

// Shared by the follower and the envelope. The defaults put both edges at their limits, 20 and
// 20000 Hz, which the help texts call Off, so a fresh detector hears the full band.
void DeclareBandpass(NBandpassMinParameter& min, NBandpassMaxParameter& max,
                     NQuarticDoubleParameter& q) {
  DeclareValue(min, 20, 20000, 20, "Bandpass min",
               "Lowest frequency the detector hears (its high-pass); Off at the minimum.");
  min.SetShortName(NString("Min"));
  DeclareValue(max, 20, 20000, 20000, "Bandpass max",
               "Highest frequency the detector hears (its low-pass); Off at the maximum.");
  SetOrigin(max, 1.0);
  max.SetShortName(NString("Max"));
  DeclareValue(q, 0.05, 10, kBandpassQ, "Bandpass Q", "Bandwidth of both band-pass filters.");
  q.SetShortName(NString("Q"));
}

// The default window starts at 0.75 and spans 0.5, so it ends at 1.25 and counts on the shape
// wrapping: the last quarter, then the first. On a sine that is the rise from the lowest point to
// the highest.
void DeclareWindow(NLFOPhaseParameter& phase, NLFOPhaseParameter& interval) {
  DeclareValue(phase, 0, 1, 0.75, "Phase", "Start point on the LFO shape.");
  DeclareValue(interval, 0, 2, 0.5, "Interval size",
               "Size of the window on the shape read from Phase on.");
}

void DeclareLFOModulation(NPercentParameter& parameter) {
  DeclareValue(parameter, 0, 1, 0, "LFO modulation", "Share of the LFO added to this mode.");
}

// The names of the registry groups of modulator index.
struct Groups {
  // Each group name extends base, so modulators with different names keep their parameters apart.
  // The index must be final by now.
  explicit Groups(int32_t index) {
    base = JoinWithDash(NString("Modulators"), NPluginModulatorList::NameOf(index));
    shape = JoinWithDash(base, NString("Shape"));
    follower = JoinWithDash(base, NString("Follower"));
    envelope = JoinWithDash(base, NString("Envelope"));
    randomizer = JoinWithDash(base, NString("Randomizer"));
    pitch = JoinWithDash(base, NString("Pitch"));
  }
  NString base, shape, follower, envelope, randomizer, pitch;
};

constexpr uint8_t kFlagByteBit7 = 0x80;

using Parameters = std::initializer_list<NParameterBase*>;

} // namespace

// The macro texts the detector parameters share with the dynamics modules.
struct NAudioPlugin::NLFO::DetectorHelp {
  // Looked up once per Reset and handed to both users: the follower takes all four texts, the
  // envelope three, as its RMS length has a help text of its own.
  DetectorHelp() {
    const NFrameworkState& state = GetFrameworkState();
    attack = state.GetMacro(NString("D_Attack"));
    release = state.GetMacro(NString("D_Release"));
    hold = state.GetMacro(NString("D_PeakHold"));
    rmsLength = state.GetMacro(NString("D_RMSLength"));
  }
  NString attack, release, hold, rmsLength;
};

NLFOFollower::NLFOFollower() {
  BindMarker(LevelMinMarker, "Level Min", LevelMin, 1);
  BindMarker(LevelMaxMarker, "Level Max", LevelMax, 255);
}

NLFOEnvelope::NLFOEnvelope() {
  BindMarker(OnMarker, "On", ThresholdOn, 1);
  BindMarker(OffMarker, "Off", ThresholdOff, 255);
}

// Defined here and not in the header because the analyzer's unique_ptr needs the complete
// NPitchAnalyzer, which the header only forward-declares.
NLFOPitch::NLFOPitch() = default;
NLFOPitch::~NLFOPitch() = default;

NAudioPlugin::NLFO::NLFO(NAudioPlugin& owner) : NParameterLinkOwner(&owner) {
  // Can run this early because the link owner base already holds the plug-in, which Reset asks for
  // its input buses.
  Reset();
  tempoSync.SetOptions(NTempoSync::kPhase | NTempoSync::kCount);
  tempoSync.Setup(nullptr);
  // Connected after Reset, so the first declarations don't mark a detector set-up as pending.
  // These are the parameters that set the detector's times; the envelope has no delay, so its list
  // is one shorter.
  for (NParameterBase* parameter : Parameters{&follower.Attack, &follower.Release, &follower.Hold,
                                              &follower.RMSLength, &follower.Delay})
    parameter->NotifyEvent().Connect(*this, &NLFO::OnFollowerDetectorChanged);
  for (NParameterBase* parameter :
       Parameters{&envelope.Attack, &envelope.Release, &envelope.Hold, &envelope.RMSLength})
    parameter->NotifyEvent().Connect(*this, &NLFO::OnEnvelopeDetectorChanged);
}

NAudioPlugin::NLFO::~NLFO() {
  // Comes before any member goes, because the handlers touch members of this object.
  DisconnectAll();
  FreeProcessor();
}

void NAudioPlugin::NLFO::InstallCreator() {
  PluginChildCreators().modulator = [](NAudioPlugin& owner,
                                       int32_t index) -> std::unique_ptr<NPluginModulator> {
    auto modulator = std::make_unique<NLFO>(owner);
    // Set only after construction: the constructor and the Reset it runs see index 0 and must not
    // depend on it.
    modulator->index = index;
    return modulator;
  };
}

void NAudioPlugin::NLFO::Attach() {
  // A modulator tagged 0 gives its shape group tag 5; one tagged 90000 keeps 90000. The ADSR set
  // below takes the tag without this floor.
  shapeGroup.versionTag = std::max(versionTag, kShapeVersionFloor);
  // Clears just these three options and keeps the other bits; the cast brings the int that ~
  // yields back to the flag byte. Done before Setup, so the group is set up with them off.
  shapeGroup.flags &=
      static_cast<uint8_t>(~(NLFOShape::kHarmonicGenerator | NLFOShape::kPublicPointSets |
                             NLFOShape::kPublicPostProcessing));
  shapeGroup.Setup(&GetOwner(), &shape, NString(), false);
  NADSRParameters& set = envelope.adsrParameters;
  // The set's options and tag are filled in before Declare is given the envelope's settings.
  set.flags = NADSRParameters::kExtended;
  set.publicParameters = 1;
  set.versionTag = versionTag;
  set.Declare(envelope.adsr.Settings);
}

void NAudioPlugin::NLFO::Reset() {
  // The links go first: if declaring Enabled anew switches it off, a handler connected by an
  // earlier Reset finds no target to restore.
  Clear();
  DeclareSwitch(Enabled, "Enabled", "");
  lastEnabled = false;
  // Reset can run many times on one modulator, so these connections must not pile up. The detector
  // handlers are connected once, in the constructor, and need no such care.
  Enabled.NotifyEvent().ConnectUnique(GetOwner(), &NAudioPlugin::UpdateModulationActive);
  Enabled.NotifyEvent().ConnectUnique(*this, &NLFO::OnEnabledChanged);
  shape.Assignable = 0;
  RestoreWhenDisabled = false;
  PhaseSyncGroup = 0;
  DeclareValue(Frequency, 0.001, 100, 1, "Frequency", "Speed of the LFO.");
  phase = 1.0;
  followerLevel = envelopeLevel = 0;
  DeclareSwitch(SideChain, "Side-chain", "Analyse the side-chain input instead of the main input.");
  FeedbackChannel = 0;
  DeclareSwitch(MIDIResetParameter, "MIDI reset parameter", "");
  MIDIResetParameter.SetFlag(0, NParameterBase::kPublic, false);
  lastMIDIReset = ArpReset = false;
  Mode = kLFONormal;
  TransientMode = 0;
  const DetectorHelp help;
  if (HasAudioInput()) {
    ResetDetector();
    ResetFollower(help);
  }
  // Declared with or without an audio input, since notes can start the envelope too; the parts
  // that need audio are decided inside.
  ResetEnvelope(help);
  ResetRandomizer();
  if (HasAudioInput()) ResetPitch();
  // Last, because on a repeated Reset the declarations above can raise both flags through the
  // detector handlers.
  followerSetupPending = envelopeSetupPending = false;
}

// The band-pass stays on: the blocks never switch it, as saves read it.
void NAudioPlugin::NLFO::ResetDetector() {
  if (!detector) return;
  detector->settings.SetDefaults();
  detector->dynamics.ResetShapes();
  detector->sideChain.SetDefaults();
  // Must follow SetDefaults, which would otherwise have the last word on it.
  detector->sideChain.EnabledSideChain = true;
}

void NAudioPlugin::NLFO::ResetFollower(const DetectorHelp& help) {
  NLFOFollower& f = follower;
  DeclareLFOModulation(f.LFOModulation);
  f.Maximize = false;
  f.FollowerMode = 2;
  DeclareValue(f.LevelMin, -120, 0, -50, "Level min",
               "Input level that gives the modulator its lowest value.");
  DeclareValue(f.LevelMax, -120, 0, 0, "Level max",
               "Input level that gives the modulator its highest value.");
  SetOrigin(f.LevelMax, 1.0);
  DeclareValue(f.Attack, 0, 1, 0.01, "Attack", help.attack);
  DeclareValue(f.Release, 0, 10, 0.1, "Release", help.release);
  f.ReleaseTimeMode = 0;
  DeclareValue(f.Hold, 0, 10, 0, "Hold", help.hold);
  DeclareValue(f.RMSLength, 0, 1, 0.01, "RMS length", help.rmsLength);
  DeclareValue(f.Delay, 0, 10, 0, "Delay", "Delay of the follower's output (keeps attacks whole).");
  SetImmediate(f.Delay);
  f.Project = false;
  DeclareWindow(f.Phase, f.IntervalSize);
  SetOrigin(f.Phase, 0);
  SetOrigin(f.IntervalSize, 0);
  DeclareValue(f.Threshold, 0, 1, 0.025, "Threshold",
               "With Maximize, each input sample counts as 0 or 1 by this threshold.");
  DeclareBandpass(f.BandpassMin, f.BandpassMax, f.BandpassQ);
  // This and the next parameter belong to the modulator, not to the follower, and are registered
  // in its base group. They are declared here because they need the audio input as well.
  DeclareValue(PitchModulation, 0, 1, 0, "Pitch modulation",
               "Share of the detected pitch in the detector signal.");
  DeclareValue(TransientModulation, 0, 1, 0, "Transient modulation",
               "Share of the transient detection blended into the control signal.");
}

void NAudioPlugin::NLFO::ResetEnvelope(const DetectorHelp& help) {
  NLFOEnvelope& e = envelope;
  DeclareLFOModulation(e.LFOModulation);
  // Starting values for a plug-in without audio input: started by notes on any channel, over the
  // full MIDI note range 0..127.
  e.triggerSource = 0;
  e.ActionOn = 0;
  e.ActionOff = 4;
  e.MIDIChannel = 0;
  e.MIDINoteMin = 0;
  e.MIDINoteMax = 127;
  DeclareSwitch(e.Trigger, "Trigger", "Starts the envelope by hand.");
  NADSRSettings& adsr = e.adsr.Settings;
  // Both the edited and the active value are written, so neither keeps a time from before the
  // Reset. A sustain of 1.0 holds the envelope at full level after the attack.
  adsr.Edited(NADSRSettings::kAttack) = adsr.Active(NADSRSettings::kAttack) = 0.02;
  adsr.Edited(NADSRSettings::kRelease) = adsr.Active(NADSRSettings::kRelease) = 0.2;
  adsr.Edited(NADSRSettings::kSustain) = adsr.Active(NADSRSettings::kSustain) = 1.0;
  e.adsr.ImmediateRelease = false;
  if (HasAudioInput()) {
    // With an audio input the default source changes from MIDI to the input level.
    e.triggerSource = 1;
    // The default thresholds lie 20 dB apart, so a level hovering around one of them doesn't
    // restart the envelope over and over: it starts above -40 dB, releases below -60 dB, and at
    // -50 dB crosses neither.
    DeclareValue(e.ThresholdOn, -80, 0, -40, "Threshold on",
                 "Level above which the envelope starts.");
    DeclareValue(e.ThresholdOff, -80, 0, -60, "Threshold off",
                 "Level below which the envelope's release starts.");
    DeclareValue(e.Attack, 0, 1, 0.01, "Detector Attack", help.attack);
    // The long name tells the detector's times from the attack and release of the ADSR set, which
    // is registered in the same group.
    e.Attack.SetShortName(NString("Attack"));
    DeclareValue(e.Release, 0, 10, 0.01, "Detector Release", help.release);
    e.Release.SetShortName(NString("Release"));
    e.ReleaseTimeMode = 0;
    DeclareValue(e.Hold, 0, 10, 0.02, "Detector Hold", help.hold);
    DeclareValue(e.RMSLength, 0, 1, 0.02, "RMS length",
                 "Smoothing window of the input level, so that short peaks and gaps start "
                 "and stop nothing.");
    DeclareBandpass(e.BandpassMin, e.BandpassMax, e.BandpassQ);
  }
  e.Project = false;
  DeclareWindow(e.Phase, e.IntervalSize);
}

// Needs no audio input, so every Reset runs it.
void NAudioPlugin::NLFO::ResetRandomizer() {
  NLFORandomizer& r = randomizer;
  DeclareValue(r.LFOModulation, 0, 1, 0, "LFO modulation",
               "Share of the LFO added to the random curve.");
  DeclareValue(r.Speed, -10, 10, 0, "Speed",
               "Speed of the random changes relative to the host tempo.");
  SetOrigin(r.Speed, 0.5);
  DeclareValue(r.Smoothness, 0, 1, 1, "Smoothness", "Smoothing of the random curve.");
  r.mode = 0;
  r.EachTargetDifferent = r.SyncToLFO = r.Project = false;
  DeclareWindow(r.Phase, r.IntervalSize);
  r.TrueRandom = false;
  r.lastStep = 0;
}

void NAudioPlugin::NLFO::ResetPitch() {
  NLFOPitch& p = pitch;
  DeclareValue(p.LFOModulation, 0, 1, 0, "LFO modulation", "Share of the LFO added to the pitch.");
  p.ShiftOctaves.Declare(nullptr, NString("Shift octaves"), NString("~"),
                         Text("Shift of the detected pitch in octaves."), 0);
  SetOrigin(p.ShiftOctaves, 0.5);
  p.ShiftSemitones.Declare(nullptr, NString("Shift semitones"), NString("~"),
                           Text("Shift of the detected pitch in semitones."), 0);
  SetOrigin(p.ShiftSemitones, 0.5);
  DeclareValue(p.ShiftCents, -100, 100, 0, "Shift cents", "Shift of the detected pitch in cents.");
  p.ShiftCents.GetValue().SetFormat(NString("{+0.1}"));
  // The pitch bounds are log10 of the frequency in Hz, so equal steps are equal musical intervals.
  DeclareValue(p.MinFrequency, kLog20Hz, kLog20kHz, kLog20Hz, "Min frequency",
               "Pitch that gives the targets their lowest values.");
  DeclareValue(p.MaxFrequency, kLog20Hz, kLog20kHz, kLog20kHz, "Max frequency",
               "Pitch that gives the targets their highest values.");
  SetOrigin(p.MaxFrequency, 1.0);
  DeclareValue(p.MinRecognizedFrequency, kLog20Hz, kLog20kHz, kLog50Hz, "Min recognized frequency",
               "Lowest fundamental the detector accepts.");
  p.MinRecognizedFrequency.SetShortName(NString("Min recognized"));
  // The default 3.0 is 1000 Hz. Together with the 50 Hz minimum, a fundamental of 440 Hz (about
  // 2.64) is accepted and one of 2000 Hz (about 3.30) is not.
  DeclareValue(p.MaxRecognizedFrequency, kLog20Hz, kLog20kHz, 3.0, "Max recognized frequency",
               "Highest fundamental the detector accepts.");
  SetOrigin(p.MaxRecognizedFrequency, 1.0);
  p.MaxRecognizedFrequency.SetShortName(NString("Max recognized"));
  // The count must match the length of kPitchModeNames, and the items are set before the list is
  // registered.
  p.PitchDetectionMode.GetValue().SetItems(&kPitchModeTable, 3);
  RegisterListParameter(p.PitchDetectionMode, nullptr, NString("Pitch detection mode"),
                        NString("PitchDetectionMode"),
                        Text("How the pitch is found: robust analysis, the spectrum or the "
                             "loudest frequency."),
                        0);
  p.PitchDetectionMode.SetHostOrder(kPitchModeVersion);
  DeclareValue(p.Stabilization, 0, 1, 0.01, "Stabilization",
               "How fast the pitch may make large jumps.");
  DeclareValue(p.Speed, 0, 1, 0.75, "Speed", "How fast the output pitch may change.");
  DeclareValue(p.Threshold, 0, 1, 0.1, "Threshold", "Lowest input level that moves the pitch.");
  DeclareValue(p.DetectionAccuracy, 0, 1, 0.8, "Detection accuracy",
               "Accuracy of the detection against processor load.");
  // The value is the exponent: 12 means 4096 points, and the parameter's range 8..14 means 256 to
  // 16384.
  p.FFTSize.Declare(nullptr, NString("FFT size"), NString("~"),
                    Text("Analysis size at 44.1 and 48 kHz, converted for other rates."), 12);
  SetImmediate(p.FFTSize);
  p.AutoTuneEnable = false;
  DeclareValue(p.AutoTuneSpeed, 0, 1, 0.5, "Auto-tune speed",
               "How fast the auto-tune follows a change of note.");
  DeclareValue(p.AutoTuneDepth, 0, 1, 0.5, "Auto-tune depth",
               "How closely the output is pulled to the note.");
}

void NAudioPlugin::NLFO::OnEnabledChanged(NParameterEventData&) {
  const bool on = Enabled.GetState();
  // The exchange lets only a real change through: a repeated notification finds the same state and
  // leaves, and of two threads reporting one change just one goes on. It runs before the
  // RestoreWhenDisabled test, so the state is tracked even while that option is off.
  if (lastEnabled.exchange(on) == on) return;
  if (!RestoreWhenDisabled) return;
  // Loads and rebuilds hold the owner lock only to swap and bind a list, so
  // the wait is short on any thread.
  NScopedLock lock(GetOwnerLock(), true, true);
  // Qualified because this class overrides GetLinkCount to return the published count; the loop
  // needs the count of the list that the lock guards.
  for (int32_t i = 0; i < NParameterLinkOwner::GetLinkCount(); ++i) {
    NParameterLink& link = GetLink(i);
    if (on) {
      // A target at 0.3 when the modulator is switched on is remembered as 0.3, and switching off
      // writes 0.3 back, whatever the modulation did in between.
      link.SetValueBackup(link.GetTargetNormalized());
    } else if (link.GetValueBackup() >= 0) {
      // A negative backup means none was taken, as for a link added while the modulator was
      // already on; its target keeps its present value.
      link.WriteTarget(link.GetValueBackup());
    }
  }
}

void NAudioPlugin::NLFO::BuildProcessor() {
  // If making the new detector throws, the member is still untouched and the old one stays in use.
  auto made = std::make_unique<NLFODetector>();
  made->sampleRate = GetOwner().GetProcessingRate();
  // The old detector goes only once the new one stands.
  std::unique_ptr<NLFODetector> old = std::exchange(detector, std::move(made));
  // Free is called explicitly before the unique_ptr deletes the object, as in FreeProcessor.
  if (old) old->Free();
}

void NAudioPlugin::NLFO::FreeProcessor() noexcept {
  if (!detector) return;
  detector->Free();
  detector.reset();
}

// The mode alone decides: the ADSR envelope counts even when notes start it, since triggerSource
// isn't consulted. kLFOEnvelope is the level follower and kLFOMIDIEnvelope the ADSR envelope.
bool NAudioPlugin::NLFO::NeedsProcessor() const {
  return HasAudioInput() && Mode != kLFONormal && Mode != kLFORandom;
}

bool NAudioPlugin::NLFO::CreateRangeParameters() {
  // Kept in a variable so that the shape group is brought up to date even when ranges were made; a
  // direct || would skip it.
  const bool ranges = NParameterLinkOwner::CreateRangeParameters();
  // The shape group exists only from Attach on.
  const bool optional = shapeGroup.GetGenerator() && shapeGroup.UpdateParameterBlock();
  return ranges || optional;
}

void NAudioPlugin::NLFO::DropUnusedRanges() {
  NParameterLinkOwner::DropUnusedRanges();
  shapeGroup.CheckParametersInUse(GetOwner().GetRoot());
}

int32_t NAudioPlugin::NLFO::GetLinkTarget(int32_t link) const {
  // The index isn't checked: it must be from 0 to below the number of links in the list.
  return GetLinks()[static_cast<size_t>(link)]->GetTargetIndex();
}

void NAudioPlugin::NLFO::OnTrigger() {
  if (Enabled.GetState()) phase = settings.Phase;
}

// Follows ArpReset alone; unlike OnTrigger, it doesn't ask whether the modulator is enabled.
void NAudioPlugin::NLFO::OnArpeggiatorRestart() {
  if (ArpReset) phase = settings.Phase;
}

void NAudioPlugin::NLFO::StoreParameterList(const NStoreContext& context) {
  // One routine saves and loads: on carries the present state into a save, and a load replaces it,
  // with false as the default.
  bool on = Enabled.GetState();
  context.StoreBool(NXmlKey("Enabled"), on, false);
  if (!context.IsWriting()) Enabled.SetState(on);
  StoreLinks(context);
  // Asked again because the flag also depends on the links, and Enabled's own notification came
  // before they were read.
  if (!context.IsWriting()) GetOwner().UpdateModulationActive();
}

void NAudioPlugin::NLFO::RegisterParameters(NAudioPluginBase& plugin) {
  // The registry is empty now: the proxies and the shape block follow their
  // wishes before anything names them.
  CreateRangeParameters();
  const Groups groups(index);
  const NString& base = groups.base;
  // The mark is the larger of number and versionTag: with tag 0, number 75 stays 75; with tag
  // 90000 it becomes 90000, while 110000 stays as it is.
  const auto add = [&](NParameterBase& parameter, const NString& group, int32_t number) {
    plugin.RegisterParameterAs(parameter, group, Mark(number), -1, true);
  };
  // Takes a finished mark, not a number: Enabled passes versionTag itself, the range proxies a
  // value already run through Mark.
  const auto plain = [&](NParameterBase& parameter, int32_t mark) {
    parameter.SetFlag(0, kFlagByteBit7, false);
    parameter.SetHostOrder(mark);
    plugin.RegisterParameter(parameter, base);
  };
  plain(Enabled, versionTag);
  // Null while the modulator has no range proxies, which then simply aren't registered.
  if (NLinkRangeParameters* ranges = GetRangeParameters()) {
    for (int32_t link = 0; link < NLinkRangeParameters::kLinks; ++link)
      for (int32_t role = 0; role < NLinkRangeParameters::kRoles; ++role) {
        const bool first = link == 0;
        // The first link's role 1 gets 3 and its other roles 0; the later links get 71. From tag
        // 71 on, Mark makes them all equal to the tag.
        const int32_t number = first ? (role == 1 ? 3 : 0) : 71;
        plain(ranges->Get(link, role), Mark(number));
      }
  }
  add(Frequency, base, 0);
  add(tempoSync.GetSyncParameter(), base, 110000);
  add(tempoSync.GetLength(), base, 75);
  add(tempoSync.GetType(), base, 75);
  add(tempoSync.GetPhase(), base, 75);
  plugin.RegisterParameterAs(tempoSync.GetCount(), base, Mark(100200), 1, false);
  add(MIDIResetParameter, base, 120000);
  // The prefix and the point-set option must be in place before the group registers itself below.
  shapeGroup.SetPrefix(groups.shape);
  // The option comes from the root plug-in, so a nested plug-in follows the outermost one's
  // choice.
  const uint8_t shapeOption = (GetOwner().GetRoot().GetShapeOptions().modulatorShape & 0x01) != 0
                                  ? NLFOShape::kRegisterPointSets
                                  : 0;
  // The bit is cleared before it is set again, so a rebuild after the option changed can also
  // switch it off.
  shapeGroup.flags =
      static_cast<uint8_t>((shapeGroup.flags & ~NLFOShape::kRegisterPointSets) | shapeOption);
  shapeGroup.RegisterParameters(plugin);
  // The same condition as in Reset: without an audio input these parameters were never declared.
  if (HasAudioInput()) RegisterAudioGroups(plugin, base, groups.follower);
  RegisterEnvelope(plugin, groups.envelope);
  for (NParameterBase* parameter :
       Parameters{&randomizer.LFOModulation, &randomizer.Speed, &randomizer.Smoothness,
                  &randomizer.Phase, &randomizer.IntervalSize})
    add(*parameter, groups.randomizer, 10);
  if (HasAudioInput()) RegisterPitch(plugin, groups.pitch);
}

void NAudioPlugin::NLFO::RegisterAudioGroups(NAudioPluginBase& plugin, const NString& base,
                                             const NString& group) {
  // The group is an argument here because the side-chain switch and the two modulation shares go
  // into the base group, the rest into the follower's.
  const auto add = [&](NParameterBase& parameter, const NString& in, int32_t number) {
    plugin.RegisterParameterAs(parameter, in, Mark(number), -1, true);
  };
  NLFOFollower& f = follower;
  add(SideChain, base, 120000);
  add(f.LFOModulation, group, 10);
  add(f.Attack, group, 5);
  add(f.Release, group, 5);
  add(f.Hold, group, 62);
  add(f.RMSLength, group, 62);
  // The large number outranks even a late modulator's tag: with tag 90000 the delay gets 100300,
  // while its neighbours with small numbers get 90000.
  add(f.Delay, group, 100300);
  add(f.Phase, group, 5);
  add(f.IntervalSize, group, 5);
  add(f.Threshold, group, 5);
  add(f.LevelMin, group, 9);
  add(f.LevelMax, group, 9);
  add(f.BandpassMin, group, 6);
  add(f.BandpassMax, group, 6);
  add(f.BandpassQ, group, 6);
  add(PitchModulation, base, 90000);
  add(TransientModulation, base, 90000);
}

void NAudioPlugin::NLFO::RegisterEnvelope(NAudioPluginBase& plugin, const NString& group) {
  const auto add = [&](NParameterBase& parameter, int32_t number) {
    plugin.RegisterParameterAs(parameter, group, Mark(number), -1, true);
  };
  NLFOEnvelope& e = envelope;
  add(e.LFOModulation, 10);
  add(e.Trigger, 140000);
  // Matches the audio branch of ResetEnvelope, which declares exactly these parameters.
  if (HasAudioInput()) {
    add(e.ThresholdOn, 5);
    add(e.ThresholdOff, 5);
    // In a modulator tagged 0 the detector times get 90000 while the thresholds get 5; with tag
    // 90000 they all share 90000.
    add(e.Attack, 90000);
    add(e.Release, 90000);
    add(e.Hold, 90000);
    add(e.RMSLength, 5);
    add(e.BandpassMin, 90000);
    add(e.BandpassMax, 90000);
    add(e.BandpassQ, 90000);
  }
  add(e.Phase, 5);
  add(e.IntervalSize, 5);
  // The ADSR set registers its own parameters. It needs the group name now, and its options and
  // tag from Attach, which must have run before.
  e.adsrParameters.name = group;
  e.adsrParameters.Register(plugin);
}

void NAudioPlugin::NLFO::RegisterPitch(NAudioPluginBase& plugin, const NString& group) {
  const auto add = [&](NParameterBase& parameter, int32_t number) {
    plugin.RegisterParameterAs(parameter, group, Mark(number), -1, true);
  };
  NLFOPitch& p = pitch;
  for (NParameterBase* parameter : Parameters{&p.LFOModulation, &p.ShiftOctaves, &p.ShiftSemitones,
                                              &p.ShiftCents, &p.MinFrequency, &p.MaxFrequency})
    add(*parameter, 50);
  add(p.MinRecognizedFrequency, 54);
  add(p.MaxRecognizedFrequency, 54);
  // The same number that ResetPitch gives the list as its host order, raised to versionTag if that
  // is larger.
  add(p.PitchDetectionMode, kPitchModeVersion);
  add(p.Stabilization, 55);
  add(p.Speed, 74);
  add(p.Threshold, 51);
  add(p.DetectionAccuracy, 51);
  add(p.FFTSize, 150000);
  // Only the speed and the depth are parameters; AutoTuneEnable is a plain bool and isn't
  // registered.
  add(p.AutoTuneSpeed, 50);
  add(p.AutoTuneDepth, 50);
}
