// The modulator's settings: a round trip per mode, the resets of the modes
// not selected, older documents and hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LFOTestSupport.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

using namespace lfotest;

namespace {

// Takes the value in the parameter's own range, not a normalized 0 to 1: -20 for ThresholdOn reads
// back as -20. SetValue comes first because ApplyStoredValue works from the value already stored.
void Set(NParameterDouble& parameter, double value) {
  parameter.Value().SetValue(value);
  parameter.ApplyStoredValue();
}

// Each call fills a fresh heap element, so nothing from an earlier write can show up in it. The
// context gets only a raw pointer; the caller owns the element.
std::unique_ptr<NXmlElement> Write(NLFO& m) {
  auto element = std::make_unique<NXmlElement>(NString("LFO"));
  m.StoreSettings(NStoreContext{NStoreContext::kWrite, element.get()});
  return element;
}

// A missing key gives the empty default, which lets a test prove with IsEmpty that an attribute
// was not written.
NString Text(const NXmlElement& element, const char* key) {
  return element.GetAttributeText(NXmlKey(NString::FromAnsi(key)), NString());
}

// The same StoreSettings loads when the kWrite flag is absent. The modulator keeps its earlier
// state up to this call, so the tests can also see what a load resets.
void Read(NLFO& m, NXmlElement& element) {
  m.StoreSettings(NStoreContext{0, &element});
}

// One source and one target pass through four modes in turn. The target is never rebuilt, so every
// load has to bring the new mode's values and also clear those of the mode before it; the sections
// depend on their order.
TEST(LFOSettings, RoundTripPerMode) {
  LFOPlugin source(1), target(1);
  NLFO& a = source.Mod(0);
  NLFO& b = target.Mod(0);
  Set(a.Frequency, 3.5);
  a.PhaseSyncGroup = 2;
  // Follower.
  a.Mode = kLFOEnvelope;
  Set(a.follower.Attack, 0.2);
  a.follower.FollowerMode = 3;
  a.follower.Project = false;
  Set(a.TransientModulation, 0.4);
  a.TransientMode = 2;
  std::unique_ptr<NXmlElement> follower = Write(a);
  EXPECT_EQ(Text(*follower, "Mode"), NString("Envelope"));
  EXPECT_EQ(follower->FindSubItem(NString("Random")), nullptr);
  Read(b, *follower);
  EXPECT_EQ(b.Mode, kLFOEnvelope);
  EXPECT_NEAR(b.Frequency.GetProcessingValue(), 3.5, 1e-12);
  EXPECT_EQ(b.PhaseSyncGroup, 2);
  EXPECT_NEAR(b.follower.Attack.GetProcessingValue(), 0.2, 1e-12);
  EXPECT_EQ(b.follower.FollowerMode, 3);
  EXPECT_FALSE(b.follower.Project);
  EXPECT_NEAR(b.TransientModulation.GetProcessingValue(), 0.4, 1e-12);
  EXPECT_EQ(b.TransientMode, 2);
  // Nothing called Setup on the target, so the load itself must have built the detector that the
  // follower mode needs.
  ASSERT_NE(b.detector, nullptr);
  // Envelope.
  a.Mode = kLFOMIDIEnvelope;
  a.envelope.ActionOn = 3;
  a.envelope.MIDIChannel = 5;
  a.envelope.triggerSource = 0;
  Set(a.envelope.ThresholdOn, -20);
  std::unique_ptr<NXmlElement> envelope = Write(a);
  Read(b, *envelope);
  EXPECT_EQ(b.envelope.ActionOn, 3);
  EXPECT_EQ(b.envelope.MIDIChannel, 5);
  EXPECT_EQ(b.envelope.triggerSource, 0);
  EXPECT_NEAR(b.envelope.ThresholdOn.GetProcessingValue(), -20, 1e-12);
  // The follower's settings were reset by this load.
  EXPECT_NEAR(b.follower.Attack.GetProcessingValue(), 0.01, 1e-12);
  EXPECT_EQ(b.follower.FollowerMode, 0);
  EXPECT_TRUE(b.follower.Project);
  // Randomizer.
  a.Mode = kLFORandom;
  a.randomizer.mode = kRandomSteps;
  a.randomizer.TrueRandom = true;
  Set(a.randomizer.Speed, 2);
  std::unique_ptr<NXmlElement> random = Write(a);
  // The step mode is stored as the word "Steps", not as its enum number, so renaming that text
  // would change the document format.
  EXPECT_EQ(Text(*random->FindSubItem(NString("Random")), "Mode"), NString("Steps"));
  Read(b, *random);
  EXPECT_EQ(b.randomizer.mode, kRandomSteps);
  EXPECT_TRUE(b.randomizer.TrueRandom);
  EXPECT_NEAR(b.randomizer.Speed.GetProcessingValue(), 2, 1e-12);
  // ActionOn was loaded as 3 in the section above and falls back to 0, because the envelope is no
  // longer the selected mode.
  EXPECT_EQ(b.envelope.ActionOn, 0);
  EXPECT_EQ(b.envelope.MIDIChannel, 5); // kept whatever the mode
  // Pitch.
  a.Mode = kLFOPitch;
  a.pitch.ShiftOctaves.GetValue().SetValue(-2);
  a.pitch.AutoTuneEnable = true;
  // This frequency is held as a base-10 logarithm, so 3.5 means about 3162 Hz.
  Set(a.pitch.MaxRecognizedFrequency, 3.5);
  std::unique_ptr<NXmlElement> pitch = Write(a);
  Read(b, *pitch);
  EXPECT_EQ(b.pitch.ShiftOctaves.GetValue().GetValue(), -2);
  EXPECT_TRUE(b.pitch.AutoTuneEnable);
  EXPECT_NEAR(b.pitch.MaxRecognizedFrequency.GetProcessingValue(), 3.5, 1e-12);
  EXPECT_EQ(b.randomizer.mode, kRandomSmooth);
  EXPECT_FALSE(b.randomizer.TrueRandom);
}

// A modulator left in its normal mode still writes an "Envelope" element, but an empty one.
// "Signal" and "Sync" are present too, while the MIDI parts stay out until they are used.
TEST(LFOSettings, NormalModeWritesLittle) {
  LFOPlugin plugin(1);
  NLFO& m = plugin.Mod(0);
  std::unique_ptr<NXmlElement> written = Write(m);
  NXmlElement& element = *written;
  const NXmlElement* envelope = element.FindSubItem(NString("Envelope"));
  ASSERT_NE(envelope, nullptr);
  EXPECT_TRUE(envelope->IsEmpty());
  EXPECT_NE(element.FindSubItem(NString("Signal")), nullptr);
  EXPECT_NE(element.FindSubItem(NString("Sync")), nullptr);
  EXPECT_EQ(element.FindSubItem(NString("MIDIReset")), nullptr);
  EXPECT_EQ(element.FindSubItem(NString("MIDIEnvelope")), nullptr);
  // This switch belongs to the MIDI reset settings and is separate from the modulator's own
  // Enabled parameter; it alone makes the "MIDIReset" element appear.
  m.settings.Enabled = true;
  EXPECT_NE(Write(m)->FindSubItem(NString("MIDIReset")), nullptr);
}

// The same modulator takes all the loads, so each expectation also shows that nothing is carried
// over from the document read before.
TEST(LFOSettings, OlderDocumentsAndMissingKeys) {
  LFOPlugin plugin(1);
  NLFO& m = plugin.Mod(0);
  // "Enabled" false on the follower overrides a "Pitch" mode.
  NXmlElement old(NString("LFO"));
  old.SetAttribute(NXmlKey("Mode"), NVariant(NString("Pitch")));
  old.AddSubItem(NString("Envelope")).SetAttribute(NXmlKey("Enabled"), NVariant(int32_t{0}));
  Read(m, old);
  EXPECT_EQ(m.Mode, kLFONormal);
  NXmlElement on(NString("LFO"));
  // There is no "Mode" key here; the older "Enabled" value of 1 is enough to select the follower.
  on.AddSubItem(NString("Envelope")).SetAttribute(NXmlKey("Enabled"), NVariant(int32_t{1}));
  Read(m, on);
  EXPECT_EQ(m.Mode, kLFOEnvelope);
  // A "Pitch" element without "MaxFrequencyRec" loads 20 kHz, while a reset
  // by another mode gives the parameter's 1000 Hz.
  NXmlElement pitch(NString("LFO"));
  pitch.SetAttribute(NXmlKey("Mode"), NVariant(NString("Pitch")));
  pitch.AddSubItem(NString("Pitch"));
  Read(m, pitch);
  // The expected number is log10(20000). Speed follows the same pattern below: 1 when the element
  // lacks the key, 0.75 after a reset.
  EXPECT_NEAR(m.pitch.MaxRecognizedFrequency.GetProcessingValue(), 4.301029995663981, 1e-12);
  EXPECT_EQ(m.pitch.Speed.GetProcessingValue(), 1);
  NXmlElement normal(NString("LFO"));
  Read(m, normal);
  EXPECT_NEAR(m.pitch.MaxRecognizedFrequency.GetProcessingValue(), 3, 1e-12);
  EXPECT_NEAR(m.pitch.Speed.GetProcessingValue(), 0.75, 1e-12);
  // Without "Advanced" the detector's options go back to their defaults.
  NXmlElement follower(NString("LFO"));
  follower.SetAttribute(NXmlKey("Mode"), NVariant(NString("Envelope")));
  follower.AddSubItem(NString("Envelope"));
  // The first load only builds the detector so that its options can be changed. The second load of
  // the same element then has to undo the 0.9 and the gain of 2.
  Read(m, follower);
  ASSERT_NE(m.detector, nullptr);
  m.detector->settings.threshold = 0.9;
  m.detector->sideChain.SideChainGain = 2;
  Read(m, follower);
  NLevelDetectorSettings defaults;
  defaults.SetDefaults();
  EXPECT_EQ(m.detector->settings.threshold, defaults.threshold);
  EXPECT_EQ(m.detector->sideChain.SideChainGain, 1);
}

// The stored flag is 1 in both rounds, so only the bus count can decide whether the side-chain
// ends up on.
TEST(LFOSettings, SideChainOnlyWithTwoBuses) {
  for (const int32_t buses : {1, 2}) {
    LFOPlugin plugin(1);
    plugin.SetBusCounts(buses, 1);
    NLFO& m = plugin.Mod(0);
    NXmlElement element(NString("LFO"));
    element.SetAttribute(NXmlKey("SideChain"), NVariant(int32_t{1}));
    Read(m, element);
    EXPECT_EQ(m.SideChain.GetState(), buses == 2) << buses;
  }
}

// Kept in every mode but only by a plug-in that offers feed buses, and as
// stored: the block ignores a channel the list does not have.
TEST(LFOSettings, FeedbackChannelWithTheOffer) {
  // The three values show that neither writing nor reading clamps: 99 and -3 come back just like
  // 3.
  for (const int32_t channel : {3, 99, -3}) {
    FeedbackPlugin offering(16);
    NLFO& a = offering.Mod(0);
    a.FeedbackChannel = channel;
    const auto stored = Write(a);
    const NXmlElement* envelope = stored->FindSubItem(NString("Envelope"));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(Text(*envelope, "FeedbackChannel"),
              NString::FromAnsi(std::to_string(channel).c_str()));
    // A new plug-in reads the element, so the channel cannot simply be left over from the one that
    // wrote it.
    FeedbackPlugin reader(16);
    Read(reader.Mod(0), *stored);
    EXPECT_EQ(reader.Mod(0).FeedbackChannel, channel);
  }
  // Without the offer the "Envelope" element is still written; only the attribute is left out,
  // although the field holds 3.
  LFOPlugin plain(1);
  plain.Mod(0).FeedbackChannel = 3;
  EXPECT_TRUE(
      Text(*Write(plain.Mod(0))->FindSubItem(NString("Envelope")), "FeedbackChannel").IsEmpty());
}

// The follower's and the envelope's time-graph settings ("Meters2") come
// back as stored; a graph that stores nothing leaves no element.
TEST(LFOSettings, TimeGraphSettingsKept) {
  for (const int32_t mode : {kLFOEnvelope, kLFOMIDIEnvelope}) {
    SCOPED_TRACE(mode);
    // The element name and the mode text differ for the second mode: its settings sit under
    // "AudioEnvelope" while "Mode" reads "MIDI Envelope".
    const char* parent = mode == kLFOEnvelope ? "Envelope" : "AudioEnvelope";
    LFOPlugin plugin(1);
    NLFO& m = plugin.Mod(0);
    m.Mode = mode;
    EXPECT_EQ(Write(m)->FindSubItem(NString::FromAnsi(parent))->FindSubItem(NString("Meters2")),
              nullptr);
    NXmlElement element(NString("LFO"));
    element.SetAttribute(
        NXmlKey("Mode"),
        NVariant(NString::FromAnsi(mode == kLFOEnvelope ? "Envelope" : "MIDI Envelope")));
    // This reference points into the element's own tree and is used again in the last comparison,
    // so the element has to outlive the load.
    NXmlElement& meters =
        element.AddSubItem(NString::FromAnsi(parent)).AddSubItem(NString("Meters2"));
    meters.SetAttribute(NXmlKey("SecondsPerPixel"), NVariant(0.01));
    meters.AddSubItem(NString("LevelT")).SetAttribute(NXmlKey("Visible"), NVariant(false));
    Read(m, element);
    const auto stored = Write(m);
    const NXmlElement* written =
        stored->FindSubItem(NString::FromAnsi(parent))->FindSubItem(NString("Meters2"));
    ASSERT_NE(written, nullptr);
    // Comparing the saved text covers the attributes and the nested "LevelT" item at once.
    EXPECT_EQ(written->SaveToText(), meters.SaveToText());
  }
}

// A drawn attack or release shape is kept under "Advanced" while its law
// reads it, and comes back with the settings.
TEST(LFOSettings, CustomDetectorShapes) {
  for (const int32_t attackLaw : {kLawFast, kLawCustom, kLawCustomLogarithmic}) {
    SCOPED_TRACE(attackLaw);
    LFOPlugin plugin(1);
    NLFO& a = plugin.Mod(0);
    a.Mode = kLFOEnvelope;
    // Setup builds the detector for the mode chosen just above; without it there would be no
    // settings or shapes to fill.
    a.Setup();
    ASSERT_NE(a.detector, nullptr);
    a.detector->settings.attackMode = attackLaw;
    a.detector->dynamics.attackShape.Reset(0.5, 3.0);
    a.detector->dynamics.releaseShape.Reset(2.0, 1.0);
    const auto stored = Write(a);
    const NXmlElement* advanced =
        stored->FindSubItem(NString("Envelope"))->FindSubItem(NString("Advanced"));
    ASSERT_NE(advanced, nullptr);
    // This relies on the enum order, with both custom laws placed after kLawExtreme. kLawFast
    // gives false, the other two give true.
    const bool custom = attackLaw > kLawExtreme;
    EXPECT_EQ(advanced->FindSubItem(NString("CustomAttackShape")) != nullptr, custom);
    // The release shape was drawn as well, but its law was left at the default, so the shape is
    // not stored.
    EXPECT_EQ(advanced->FindSubItem(NString("CustomReleaseShape")), nullptr);
    LFOPlugin other(1);
    NLFO& b = other.Mod(0);
    Read(b, *stored);
    ASSERT_NE(b.detector, nullptr);
    EXPECT_EQ(b.detector->settings.attackMode, attackLaw);
    // The attack shape starts at 0.5, the first argument of Reset. Under kLawFast it was never
    // stored, so the loaded one is flat at 1.0.
    EXPECT_NEAR(b.detector->dynamics.attackShape.ValueAt(0.0), custom ? 0.5 : 1.0, 1e-9);
    EXPECT_NEAR(b.detector->dynamics.attackShapeCurve.ValueAtWithoutCache(0.0), custom ? 0.5 : 1.0,
                1e-9)
        << "compiled by the load, for the laws on the audio thread";
    // Settings without "Advanced" bring the flat shape back.
    NXmlElement bare(NString("LFO"));
    bare.SetAttribute(NXmlKey("Mode"), NVariant(NString("Envelope")));
    Read(b, bare);
    EXPECT_NEAR(b.detector->dynamics.attackShape.ValueAt(0.0), 1.0, 1e-9);
    EXPECT_NEAR(b.detector->dynamics.attackShapeCurve.ValueAtWithoutCache(0.0), 1.0, 1e-9);
  }
}

// Each round plants one bad value and then checks all the limits, so a bad key must not disturb
// the other settings either.
TEST(LFOSettings, HostileValues) {
  const struct {
    const char* element;
    const char* key;
    const char* value;
  } cases[] = {{"Pitch", "FFTSize", "40"}, {"", "PhaseSyncGroup", "-3"},
               {"", "Mode", "Sideways"},   {"Pitch", "ShiftOctaves", "99"},
               {"Random", "Mode", "x"},    {"Pitch", "MinFrequency", "nan"},
               {"", "Frequency", "1e300"}};
  for (const auto& c : cases) {
    LFOPlugin plugin(1);
    NLFO& m = plugin.Mod(0);
    NXmlElement element(NString("LFO"));
    element.SetAttribute(NXmlKey("Mode"), NVariant(NString("Pitch")));
    // An empty element name puts the attribute on the root. For the "Mode" case that overwrites
    // the "Pitch" set just before with "Sideways".
    NXmlElement& holder = *c.element ? element.AddSubItem(NString::FromAnsi(c.element)) : element;
    holder.SetAttribute(NXmlKey(NString::FromAnsi(c.key)), NVariant(NString::FromAnsi(c.value)));
    Read(m, element);
    SCOPED_TRACE(c.key);
    EXPECT_GE(m.pitch.FFTSize.GetValue().GetValue(), 8);
    EXPECT_LE(m.pitch.FFTSize.GetValue().GetValue(), 14);
    EXPECT_LE(std::abs(m.pitch.ShiftOctaves.GetValue().GetValue()), 10);
    EXPECT_TRUE(m.Mode >= kLFONormal && m.Mode <= kLFOPitch);
    EXPECT_TRUE(std::isfinite(m.Frequency.GetProcessingValue()));
    EXPECT_TRUE(std::isfinite(m.pitch.MinFrequency.GetProcessingValue()));
    // The group number is the exception: a negative value is kept as stored, not brought into a
    // range.
    if (std::string(c.key) == "PhaseSyncGroup") {
      EXPECT_EQ(m.PhaseSyncGroup, -3);
    }
    // A block after the load stays finite.
    m.Enabled.SetState(true);
    // The link gives the block a target to drive; T1 is Target(0), whose value is checked after
    // processing.
    LoadLinks(m, {"T1"});
    plugin.Setup();
    std::vector<float> block(256, 0.25f);
    float* channels[2] = {block.data(), block.data()};
    m.Process(channels, 256, 2);
    EXPECT_TRUE(std::isfinite(plugin.Target(0).GetNormalized()));
  }
}

} // namespace
