// The modulator's settings in its element of the plug-in's "LFOs": one
// function for both directions. Only the selected mode's settings are
// written; loading resets every mode that is not selected, so a loaded
// modulator holds exactly what its element says.
#include <algorithm>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modulation/NLFO.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

// This is 1 / sqrt(2), the fallback for the band-pass Q keys of the follower and the envelope.
constexpr double kDefaultQ = 0.7071067811865476;

// The parameter back at its declared default, stored and processing value.
void ResetValue(NParameterDouble& parameter) {
  parameter.Value().SetValue(parameter.Value().GetDefault());
  parameter.ApplyStoredValue();
}

void ResetValue(NParameterInt& parameter) {
  parameter.GetValue().SetValue(parameter.GetValue().GetDefault());
}

// The fallback belongs to the key and can differ from the parameter's declared default, which is
// what ResetValue restores. Changing one does not change the other.
void Double(const NStoreContext& c, const char* key, NParameterDouble& parameter, double fallback) {
  parameter.StoreValue(c, NString::FromAnsi(key), fallback);
}

// A key whose default is the parameter's own.
void Double(const NStoreContext& c, const char* key, NParameterDouble& parameter) {
  parameter.StoreValue(c, NString::FromAnsi(key), parameter.Value().GetDefault());
}

void Int(const NStoreContext& c, const char* key, NParameterInt& parameter) {
  parameter.StoreValue(c, NString::FromAnsi(key), 0);
  // A loaded number can lie outside the parameter's range, so it is validated right after the
  // read; a save leaves the parameter as it is.
  if (!c.IsWriting()) parameter.GetValue().Validate();
}

// A drawn attack or release shape, kept only while its law reads it (the
// laws above kLawExtreme are the drawn ones).
void StoreCustomShape(const NStoreContext& advanced, const char* name, int32_t law,
                      NEnvelope& shape) {
  // The test comes before the sub-element is made, so a built-in law leaves no empty element
  // behind.
  if (law <= kLawExtreme) return;
  NXmlElement& element = advanced.element->GetOrAddSubItem(NString::FromAnsi(name));
  shape.Store(advanced.ForElement(element), true);
}

// A time graph's settings in the sub-element "Meters2", removed again while
// it stays empty.
void StoreGraph(NTimeGraph& graph, const NStoreContext& c) {
  NXmlElement& meters = c.element->GetOrAddSubItem(NString("Meters2"));
  graph.Store(c.ForElement(meters));
  meters.DeleteIfEmpty();
}

} // namespace

// Runs the sections in a fixed order. Mode is stored before them because each mode's section
// compares it to decide between storing its settings and, on a load, resetting them. The shape and
// the tempo sync belong to every mode and are stored regardless of it.
void NAudioPlugin::NLFO::StoreSettings(const NStoreContext& context) {
  const bool writing = context.IsWriting();
  NXmlElement& element = *context.element;
  Double(context, "Frequency", Frequency, 0.1);
  context.StoreBool(NXmlKey("RestoreWhenDisabled"), RestoreWhenDisabled, false);
  context.StoreInt(NXmlKey("PhaseSyncGroup"), PhaseSyncGroup, 0);
  context.StoreKeyword(NXmlKey("Mode"), Mode, kLFONormal, kModulatorModeKeywords);
  // The key is used only with exactly two input buses; with another count, SideChain keeps its
  // value through a load.
  if (GetOwner().GetInputBusCount() == 2)
    SideChain.StoreValue(context, NString("SideChain"), false);
  StoreMIDIReset(context);
  if (HasAudioInput()) {
    // Must be the first of the mode sections, since a load can still change Mode here and the
    // later ones rely on the final choice.
    StoreFollower(context);
    StoreDetectorOptions(context);
    StoreFeedbackChannel(context);
  }
  StoreEnvelope(context);
  StoreRandomizer(context);
  if (HasAudioInput()) StorePitch(context);
  shape.Store(context.ForElement(element.GetOrAddSubItem(NString("Signal"))));
  tempoSync.Store(context.ForElement(element.GetOrAddSubItem(NString("Sync"))));
  // A save writes the present state. A load overwrites it, and then drops it again below if the
  // element has no "Parameter" entry.
  bool ranges = AreRangeParametersWanted();
  context.StoreBool(NXmlKey("ParameterRangesEnabled"), ranges, true);
  // A save ends here; what follows applies loaded settings to the running modulator.
  if (writing) return;
  // Ranges only for a modulator that has links.
  if (ranges && !element.FindSubItem(NString("Parameter"))) ranges = false;
  SetRangeParametersWanted(ranges);
  // The detector works from values derived from the parameters, so they are brought up to date
  // once every section has been read.
  if (detector) UpdateDetector();
  // The block never makes the analyzer: a load that needs one makes it.
  if (!pitch.analyzer && NeedsPitchAnalyzer()) SetupPitch();
}

// Stores the MIDI trigger in a sub-element of its own, which is taken out again if nothing was put
// into it. ArpReset takes part only when the owner has an arpeggiator.
void NAudioPlugin::NLFO::StoreMIDIReset(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  NXmlElement& reset = element.GetOrAddSubItem(NString("MIDIReset"));
  const NStoreContext c = context.ForElement(reset);
  NMIDITrigger::Store(c);
  if (GetOwner().GetArpeggiator()) c.StoreBool(NXmlKey("ArpReset"), ArpReset, false);
  // The reference reset must not be used after this removal.
  if (reset.IsEmpty()) element.RemoveSubItems(NString("MIDIReset"));
}

// Stores the follower's settings when its mode is selected; otherwise a save writes none of them
// and a load resets them. The "Envelope" element is made in either case and is shared with the
// detector options and the feedback channel.
void NAudioPlugin::NLFO::StoreFollower(const NStoreContext& context) {
  NXmlElement& envelopeElement = context.element->GetOrAddSubItem(NString("Envelope"));
  const NStoreContext c = context.ForElement(envelopeElement);
  bool selected = Mode == kLFOEnvelope;
  // Older settings switched the follower on by an attribute of its own.
  if (!context.IsWriting() && envelopeElement.HasAttribute(NXmlKey("Enabled"))) {
    bool on = false;
    c.StoreBool(NXmlKey("Enabled"), on, false);
    // The old attribute wins over the "Mode" key read just before: a present but false "Enabled"
    // gives kLFONormal whatever that key said.
    Mode = on ? kLFOEnvelope : kLFONormal;
    selected = on;
  }
  NLFOFollower& f = follower;
  if (!selected) {
    if (!context.IsWriting()) ResetFollowerSettings();
    return;
  }
  Double(c, "LFOModulation", f.LFOModulation, 0);
  Double(c, "Attack", f.Attack, 0.01);
  Double(c, "Release", f.Release, 0.1);
  c.StoreKeyword(NXmlKey("ReleaseTimeMode"), f.ReleaseTimeMode, 0, kReleaseTimeModeKeywords);
  Double(c, "Hold", f.Hold, 0);
  Double(c, "RMSLength", f.RMSLength, 0.01);
  Double(c, "Delay", f.Delay, 0);
  c.StoreBool(NXmlKey("Project"), f.Project, true);
  // With these two fallbacks, levels 0 to 1 read the shape from 0.75 to 1.25, across the start of
  // its cycle.
  Double(c, "PhaseShift", f.Phase, 0.75);
  Double(c, "IntervalSize", f.IntervalSize, 0.5);
  c.StoreBool(NXmlKey("Maximize"), f.Maximize, false);
  c.StoreKeyword(NXmlKey("FollowerMode"), f.FollowerMode, 0, kFollowerModeKeywords);
  Double(c, "LevelMin", f.LevelMin, -50);
  Double(c, "LevelMax", f.LevelMax, 0);
  Double(c, "Threshold", f.Threshold, 0.025);
  StoreGraph(f.graph, c);
  // The band limits fall back to the parameters' own defaults, unlike the keys around them, which
  // name their fallback here.
  Double(c, "BandPassMin", f.BandpassMin);
  Double(c, "BandPassMax", f.BandpassMax);
  Double(c, "BandPassQ", f.BandpassQ, kDefaultQ);
}

// Puts the follower back for a loaded modulator that uses another mode. A parameter added to
// StoreFollower needs an entry here too, or its previous value would outlive the load.
void NAudioPlugin::NLFO::ResetFollowerSettings() {
  NLFOFollower& f = follower;
  // The casts give the braced list one pointer type, whatever class each parameter has.
  for (NParameterDouble* p :
       {static_cast<NParameterDouble*>(&f.LFOModulation), static_cast<NParameterDouble*>(&f.Attack),
        static_cast<NParameterDouble*>(&f.Release), static_cast<NParameterDouble*>(&f.Hold),
        static_cast<NParameterDouble*>(&f.RMSLength), static_cast<NParameterDouble*>(&f.Delay),
        static_cast<NParameterDouble*>(&f.Phase), static_cast<NParameterDouble*>(&f.IntervalSize),
        static_cast<NParameterDouble*>(&f.LevelMin), static_cast<NParameterDouble*>(&f.LevelMax),
        static_cast<NParameterDouble*>(&f.Threshold),
        static_cast<NParameterDouble*>(&f.BandpassMin),
        static_cast<NParameterDouble*>(&f.BandpassMax),
        static_cast<NParameterDouble*>(&f.BandpassQ)})
    ResetValue(*p);
  // These plain fields get the same values as their fallbacks in StoreFollower, so a reset and a
  // load without these keys agree.
  f.ReleaseTimeMode = 0;
  f.Project = true;
  f.Maximize = false;
  f.FollowerMode = 0;
}

// Stores what the audio and MIDI envelope modes share. The two modulation amounts and the
// transient mode go into the modulator's own element, the detector's settings into "Advanced"
// below "Envelope". In the other modes a save writes nothing and a load resets.
void NAudioPlugin::NLFO::StoreDetectorOptions(const NStoreContext& context) {
  const bool writing = context.IsWriting();
  if (Mode != kLFOEnvelope && Mode != kLFOMIDIEnvelope) {
    if (writing) return;
    ResetValue(PitchModulation);
    ResetValue(TransientModulation);
    TransientMode = 0;
    // StoreFeedbackChannel runs after this and reads its key again if the owner has feedback
    // channels, so this 0 lasts only where there are none.
    if (Mode == kLFOPitch) FeedbackChannel = 0;
    ResetDetector();
    return;
  }
  // Only a load builds the detector, because the settings read below are written straight into it.
  // A save makes do with what exists.
  if (!detector && !writing) {
    BuildProcessor();
    SetupDetector();
  }
  Double(context, "PitchModulation", PitchModulation, 0);
  Double(context, "TransientModulation", TransientModulation, 0);
  context.StoreKeyword(NXmlKey("TransientMode"), TransientMode, 0, kTransientModeKeywords);
  NXmlElement& envelopeElement = context.element->GetOrAddSubItem(NString("Envelope"));
  // The look-up must not create the element: GetOrAddSubItem here would make "Advanced" seem
  // present each time, and the reset to the defaults would not happen.
  if (!writing && !envelopeElement.FindSubItem(NString("Advanced"))) {
    ResetDetector();
    return;
  }
  if (!detector) return; // writing without a detector: its settings are the defaults
  NXmlElement& advanced = envelopeElement.GetOrAddSubItem(NString("Advanced"));
  const NStoreContext c = context.ForElement(advanced);
  if (writing) {
    // The blocks' settings are theirs alone: a save takes the times from
    // the parameters, as the blocks do.
    NLevelDetectorSettings saved = detector->settings;
    FillDetectorTimes(saved);
    saved.Store(c);
  } else {
    detector->settings.Store(c);
  }
  // On a load the attack and release laws must have been read by now, as they decide whether a
  // drawn shape is looked for at all.
  StoreCustomShape(c, "CustomAttackShape", detector->settings.attackMode,
                   detector->dynamics.attackShape);
  StoreCustomShape(c, "CustomReleaseShape", detector->settings.releaseMode,
                   detector->dynamics.releaseShape);
  // Compiled here, off the audio thread, for the detector updates there.
  if (!writing) detector->dynamics.CompileShapes();
  detector->sideChain.Store(c, false);
  // The band-pass is always on; set here, off the audio thread that saves
  // run beside.
  if (!writing) detector->sideChain.EnabledSideChain = true;
}

// Kept in every mode, as stored: a channel the list does not have is ignored
// by the block.
void NAudioPlugin::NLFO::StoreFeedbackChannel(const NStoreContext& context) {
  // With no feedback channels the key is neither read nor written, and FeedbackChannel keeps its
  // value.
  if (GetOwner().GetFeedbackChannels().count <= 0) return;
  NXmlElement& envelopeElement = context.element->GetOrAddSubItem(NString("Envelope"));
  context.ForElement(envelopeElement).StoreInt(NXmlKey("FeedbackChannel"), FeedbackChannel, 0);
}

// Splits the envelope over two sub-elements: "MIDIEnvelope" takes the ADSR, the actions and the
// note filter, "AudioEnvelope" the trigger, the gate and the projection. Outside this mode a save
// writes nothing and a load resets.
void NAudioPlugin::NLFO::StoreEnvelope(const NStoreContext& context) {
  NLFOEnvelope& e = envelope;
  if (Mode != kLFOMIDIEnvelope) {
    if (!context.IsWriting()) ResetEnvelopeSettings();
    return;
  }
  NXmlElement& element = *context.element;
  const NStoreContext midi = context.ForElement(element.GetOrAddSubItem(NString("MIDIEnvelope")));
  e.adsr.Store(midi);
  // The numbers are values of NLFOEnvelopeRules::Action: 0 is kStartSingle and 4 is kStopSingle,
  // so by default the first held note starts the envelope and the release of the last one stops
  // it.
  midi.StoreKeyword(NXmlKey("ActionOn"), e.ActionOn, 0, kEnvelopeActionKeywords);
  midi.StoreKeyword(NXmlKey("ActionOff"), e.ActionOff, 4, kEnvelopeActionKeywords);
  // The fallbacks let every note through: channel 0 switches the channel test of EnvelopeNote off,
  // and 0 to 127 is the whole range of MIDI notes.
  midi.StoreInt(NXmlKey("MIDIChannel"), e.MIDIChannel, 0);
  midi.StoreInt(NXmlKey("MIDINoteMin"), e.MIDINoteMin, 0);
  midi.StoreInt(NXmlKey("MIDINoteMax"), e.MIDINoteMax, 127);
  const NStoreContext audio = context.ForElement(element.GetOrAddSubItem(NString("AudioEnvelope")));
  Double(audio, "LFOModulation", e.LFOModulation, 0);
  e.Trigger.StoreValue(audio, NString("Trigger"), false);
  if (HasAudioInput()) {
    // Despite its name, this key holds the trigger source and not a level; the levels are the next
    // two keys. The fallback 1 is the source with which EnvelopeNote ignores notes.
    audio.StoreKeyword(NXmlKey("Threshold"), e.triggerSource, 1, kEnvelopeTriggerSourceKeywords);
    Double(audio, "ThresholdOn", e.ThresholdOn);
    Double(audio, "ThresholdOff", e.ThresholdOff);
    Double(audio, "Attack", e.Attack);
    Double(audio, "Release", e.Release);
    audio.StoreKeyword(NXmlKey("ReleaseTimeMode"), e.ReleaseTimeMode, 0, kReleaseTimeModeKeywords);
    Double(audio, "Hold", e.Hold);
    Double(audio, "RMSLength", e.RMSLength);
    Double(audio, "BandPassMin", e.BandpassMin);
    Double(audio, "BandPassMax", e.BandpassMax);
    Double(audio, "BandPassQ", e.BandpassQ, kDefaultQ);
  }
  audio.StoreBool(NXmlKey("Project"), e.Project, true);
  Double(audio, "PhaseShift", e.Phase, 0.75);
  Double(audio, "IntervalSize", e.IntervalSize, 0.5);
  StoreGraph(e.graph, audio);
  if (!context.IsWriting()) {
    // Limits a loaded bound to valid notes: 200 becomes 127. The bounds are not compared with each
    // other, and a minimum above the maximum lets no note through.
    e.MIDINoteMin = std::clamp(e.MIDINoteMin, 0, 127);
    e.MIDINoteMax = std::clamp(e.MIDINoteMax, 0, 127);
  }
}

// Serves a load whose mode is not the MIDI envelope; a save never comes here, so writing the
// settings does not disturb the envelope.
void NAudioPlugin::NLFO::ResetEnvelopeSettings() {
  NLFOEnvelope& e = envelope;
  e.ActionOn = 0;
  e.ActionOff = 4;
  ResetValue(e.LFOModulation);
  e.Trigger.SetState(e.Trigger.GetDefault());
  // Without audio input the trigger source is left alone, because source 1 would make EnvelopeNote
  // drop every note.
  if (HasAudioInput()) {
    e.triggerSource = 1;
    for (NParameterDouble* p :
         {static_cast<NParameterDouble*>(&e.ThresholdOn),
          static_cast<NParameterDouble*>(&e.ThresholdOff),
          static_cast<NParameterDouble*>(&e.Attack), static_cast<NParameterDouble*>(&e.Release),
          static_cast<NParameterDouble*>(&e.Hold), static_cast<NParameterDouble*>(&e.RMSLength),
          static_cast<NParameterDouble*>(&e.BandpassMin),
          static_cast<NParameterDouble*>(&e.BandpassMax),
          static_cast<NParameterDouble*>(&e.BandpassQ)})
      ResetValue(*p);
    e.ReleaseTimeMode = 0;
  }
  e.Project = true;
  ResetValue(e.Phase);
  ResetValue(e.IntervalSize);
}

// Stores the randomizer only in random mode. The reset covers settings alone: the drawn value, the
// points and the clock position are running state, which Setup starts afresh.
void NAudioPlugin::NLFO::StoreRandomizer(const NStoreContext& context) {
  NLFORandomizer& r = randomizer;
  if (Mode != kLFORandom) {
    if (context.IsWriting()) return;
    for (NParameterDouble* p :
         {static_cast<NParameterDouble*>(&r.LFOModulation),
          static_cast<NParameterDouble*>(&r.Speed), static_cast<NParameterDouble*>(&r.Smoothness),
          static_cast<NParameterDouble*>(&r.Phase),
          static_cast<NParameterDouble*>(&r.IntervalSize)})
      ResetValue(*p);
    r.mode = kRandomSmooth;
    r.SyncToLFO = r.EachTargetDifferent = r.TrueRandom = false;
    r.Project = true;
    return;
  }
  const NStoreContext c = context.ForElement(context.element->GetOrAddSubItem(NString("Random")));
  Double(c, "LFOModulation", r.LFOModulation, 0);
  Double(c, "Speed", r.Speed, 0);
  // Smoothness 1 is the full Catmull-Rom curve in the smooth mode and leaves the values
  // unquantised in the steps mode.
  Double(c, "Smoothness", r.Smoothness, 1);
  c.StoreKeyword(NXmlKey("Mode"), r.mode, kRandomSmooth, kRandomizerModeKeywords);
  c.StoreBool(NXmlKey("SyncToLFO"), r.SyncToLFO, false);
  c.StoreBool(NXmlKey("EachTargetDifferent"), r.EachTargetDifferent, false);
  c.StoreBool(NXmlKey("Project"), r.Project, true);
  Double(c, "PhaseShift", r.Phase, 0.75);
  Double(c, "IntervalSize", r.IntervalSize, 0.5);
  c.StoreBool(NXmlKey("TrueRandom"), r.TrueRandom, false);
}

// Stores the pitch settings in pitch mode only, although the envelope modes also run DetectPitch
// when PitchModulation is set. They then work with the parameter defaults restored below.
void NAudioPlugin::NLFO::StorePitch(const NStoreContext& context) {
  NLFOPitch& p = pitch;
  if (Mode != kLFOPitch) {
    if (context.IsWriting()) return;
    // The parameters' own defaults, not the keys' (1000 Hz at the top of
    // recognition, for one); the FFT size stays.
    for (NParameterDouble* d :
         {static_cast<NParameterDouble*>(&p.LFOModulation),
          static_cast<NParameterDouble*>(&p.ShiftCents),
          static_cast<NParameterDouble*>(&p.MinFrequency),
          static_cast<NParameterDouble*>(&p.MaxFrequency),
          static_cast<NParameterDouble*>(&p.MinRecognizedFrequency),
          static_cast<NParameterDouble*>(&p.MaxRecognizedFrequency),
          static_cast<NParameterDouble*>(&p.Stabilization),
          static_cast<NParameterDouble*>(&p.Speed), static_cast<NParameterDouble*>(&p.Threshold),
          static_cast<NParameterDouble*>(&p.DetectionAccuracy),
          static_cast<NParameterDouble*>(&p.AutoTuneSpeed),
          static_cast<NParameterDouble*>(&p.AutoTuneDepth)})
      ResetValue(*d);
    ResetValue(p.ShiftOctaves);
    ResetValue(p.ShiftSemitones);
    // The detection mode is a choice from a list, so it is reset by index.
    p.PitchDetectionMode.GetValue().SetIndex(p.PitchDetectionMode.GetValue().GetDefaultIndex());
    p.AutoTuneEnable = false;
    return;
  }
  const NStoreContext c = context.ForElement(context.element->GetOrAddSubItem(NString("Pitch")));
  Double(c, "LFOModulation", p.LFOModulation, 0);
  Int(c, "ShiftOctaves", p.ShiftOctaves);
  Int(c, "ShiftSemitones", p.ShiftSemitones);
  Double(c, "ShiftCents", p.ShiftCents, 0);
  // Frequencies are stored as log10 of Hz: these fallbacks stand for 20 Hz and 20000 Hz, and the
  // 1.69897 two lines on for 50 Hz.
  Double(c, "MinFrequency", p.MinFrequency, 1.3010299956639813);
  Double(c, "MaxFrequency", p.MaxFrequency, 4.301029995663981);
  Double(c, "MinFrequencyRec", p.MinRecognizedFrequency, 1.6989700043360187);
  Double(c, "MaxFrequencyRec", p.MaxRecognizedFrequency, 4.301029995663981);
  p.PitchDetectionMode.Store(c, false);
  Double(c, "Stabilization", p.Stabilization, 0);
  Double(c, "Speed", p.Speed, 1);
  Double(c, "Threshold", p.Threshold, 0);
  // DetectPitch turns this fallback into an overlap of 0.9832.
  Double(c, "Accuracy", p.DetectionAccuracy, 0.8);
  // The value is an exponent of two: 12 stands for 4096 samples at 48 kHz, and SetupPitch scales
  // it to the actual rate and limits it to 8 to 14.
  p.FFTSize.StoreValue(c, NString("FFTSize"), 12);
  if (!c.IsWriting()) p.FFTSize.GetValue().Validate();
  c.StoreBool(NXmlKey("AutoTuneEnable"), p.AutoTuneEnable, false);
  Double(c, "AutoTuneSpeed", p.AutoTuneSpeed, 0.5);
  Double(c, "AutoTuneDepth", p.AutoTuneDepth, 0.5);
}
