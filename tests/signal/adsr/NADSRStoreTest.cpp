/*
 * Stores an envelope into an XML element and loads it back, in the stages form and in the
 * custom-shape form. An element passes from Write through Carry, as binary or as XML text, to Read
 * on a second envelope, whose own store must then give the same bytes. The other tests build
 * elements by hand with Set to see what absent, unknown or non-finite values turn into. The last
 * test leaves storing aside and checks the random post-processing against a predicted draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

using S = NADSRSettings;

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// The sample rate is set before Update because the stage ends are counted in samples.
struct Adsr : NADSR {
  Adsr() {
    SampleRate = 48000;
    Update();
  }
  void Write(NXmlElement& element) { Store(NStoreContext(NStoreContext::kWrite, &element)); }
  // A context without kWrite loads from the element.
  void Read(NXmlElement& element) { Store(NStoreContext(0, &element)); }
};

void Set(NXmlElement& element, const char* key, const NVariant& value) {
  element.SetAttribute(NXmlKey(Text(key)), value);
}
bool Has(NXmlElement& element, const char* key) {
  return element.HasAttribute(NXmlKey(Text(key)));
}

std::vector<uint8_t> Bytes(const NXmlElement& element) {
  NMemoryStream stream;
  element.SaveNBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Both forms come back through the same Load call, so the caller needs no flag when reading.
void Carry(const NXmlElement& written, NXmlElement& loaded, bool nbx) {
  NMemoryStream stream;
  if (nbx)
    written.SaveNBX(stream, true);
  else
    written.WriteXML(stream, false, false);
  stream.Seek(0, NStream::kFromStart);
  loaded.Load(stream);
}

// Every stored group away from its defaults.
void Customise(NADSR& a, bool customShape) {
  // Multiples of 1/32, such as 0.125, 0.15625 and 0.1875, are exact in binary, so a trip through
  // text has nothing to round.
  for (int32_t i = 0; i < S::kSettingCount; ++i)
    a.Settings.Edited(i) = 0.125 + 0.03125 * i;
  a.CustomShape = customShape;
  a.ImmediateRelease = false;
  a.TremoloInDecayStage = a.TremoloInReleaseStage = true;
  a.TremoloRandomPhase = a.TremoloBySustain = true;
  a.TremoloSync = 16;
  a.ADSRTempoSync = 4;
  a.EnvelopeAttack.AddNewPoint(0.75, 0.25, 0.5);
  a.EnvelopeAttack.Update();
  a.TremoloShapeGenerator->EditShape.Shape = 3.5;
  a.TremoloShapeGenerator->CommitEdit();
}

} // namespace

// A value equal to its default is left out, so a fresh envelope writes no attribute; a preset id
// adds just its own.
TEST(ADSRStore, DefaultsWriteNoADSRKey) {
  Adsr adsr;
  NXmlElement element(Text("ADSR"));
  adsr.Write(element);
  EXPECT_EQ(element.GetAttributes().Count(), 0);
  // Only the tremolo generator's own settings (its step pattern mark).
  ASSERT_EQ(element.GetSubItems().Count(), 1);
  EXPECT_NE(element.FindSubItem(Text("TremoloShape")), nullptr);
  adsr.CurrentPreset.id = Text("Factory~Pad");
  NXmlElement named(Text("ADSR"));
  adsr.Write(named);
  EXPECT_EQ(named.GetAttributes().Count(), 1); // only the preset's identity
  EXPECT_TRUE(Has(named, "CurrentPresetID"));
}

// The byte comparison at the end catches a stored value that is lost or altered on the way,
// including those without a check of their own here.
TEST(ADSRStore, StoreLoadStoreIsByteEqualInBothFormsAndBothShapes) {
  for (bool customShape : {false, true}) {
    for (bool nbx : {true, false}) {
      Adsr source;
      Customise(source, customShape);
      NXmlElement first(Text("ADSR"));
      source.Write(first);
      EXPECT_TRUE(Has(first, "ImmediateRelease"));
      EXPECT_EQ(first.FindSubItem(Text("EnvelopeAttack")) != nullptr, customShape);
      // The two forms exclude each other: the custom shape writes the drawn curves and drops stage
      // settings such as Sustain.
      EXPECT_EQ(Has(first, "Sustain"), !customShape);
      ASSERT_NE(first.FindSubItem(Text("TremoloShape")), nullptr);

      NXmlElement carried(Text("ADSR"));
      Carry(first, carried, nbx);
      Adsr loaded;
      loaded.Read(carried);
      EXPECT_FALSE(loaded.ImmediateRelease);
      EXPECT_EQ(loaded.TremoloSync, 16);
      EXPECT_EQ(loaded.ADSRTempoSync, 4);
      EXPECT_EQ(loaded.CustomShape, customShape);
      // Customise changes the edited values without committing them, so this also shows that a
      // store takes the edited side and that a load reaches the active one.
      EXPECT_EQ(loaded.Settings.Active(S::kTremolo), source.Settings.Edited(S::kTremolo));
      NXmlElement second(Text("ADSR"));
      loaded.Write(second);
      EXPECT_EQ(Bytes(first), Bytes(second)) << customShape << nbx;
    }
  }
}

TEST(ADSRStore, ImmediateReleaseAndCustomShapeKeepWhatTheyDoNotRead) {
  Adsr adsr;
  adsr.ImmediateRelease = false;
  NXmlElement element(Text("ADSR"));
  adsr.Write(element);
  ASSERT_TRUE(Has(element, "ImmediateRelease"));
  EXPECT_FALSE(element.GetAttribute().ToBool());

  Adsr drawn;
  drawn.Settings.Edited(S::kDelay) = 0.3;
  NXmlElement custom(Text("ADSR"));
  Set(custom, "CustomShape", NVariant(uint8_t{1}));
  Set(custom, "Delay", NVariant(0.9)); // not read in the custom-shape form
  drawn.Read(custom);
  EXPECT_TRUE(drawn.ImmediateRelease); // absent: the default
  EXPECT_EQ(drawn.Settings.Edited(S::kDelay), 0.3);
  NXmlElement again(Text("ADSR"));
  drawn.Write(again);
  EXPECT_FALSE(Has(again, "Delay"));
  // The load leaves the template marked for a rebuild.
  EXPECT_TRUE(drawn.Dirty.load());
}

TEST(ADSRStore, AStagesDocumentResetsTheDrawnShapes) {
  Adsr adsr;
  adsr.EnvelopeAttack.AddNewPoint(0.75, 0.25, 0);
  adsr.EnvelopeRelease.AddNewPoint(0.5, 0.9, 0);
  // With no attributes the element counts as the stages form, so the added points vanish and both
  // curves return to their default points.
  NXmlElement element(Text("ADSR"));
  adsr.Read(element);
  const double attack[][2] = {{0, 0}, {0.5, 1}, {1, 0.5}};
  ASSERT_EQ(adsr.EnvelopeAttack.PointCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(adsr.EnvelopeAttack.Point(i).X, attack[i][0]);
    EXPECT_EQ(adsr.EnvelopeAttack.Point(i).Y, attack[i][1]);
  }
  ASSERT_EQ(adsr.EnvelopeRelease.PointCount(), 2);
  EXPECT_EQ(adsr.EnvelopeRelease.Point(0).Y, 1);
}

TEST(ADSRStore, SyncTextsInAnyCaseUnknownGivesOff) {
  const struct {
    const char* key;
    const char* text;
    int32_t expected;
  } cases[] = {{"TempoSync", "1/4 t", 16},       {"TempoSync", "1/4 T", 16},
               {"TempoSync", "1/4", 15},         {"TempoSync", "1/64 T", 24},
               {"TempoSync", "1/5", 0},          {"TempoSync", "", 0},
               {"ADSRTempoSync", "straight", 1}, {"ADSRTempoSync", "1/4", 7},
               {"ADSRTempoSync", "Sideways", 0}};
  for (const auto& c : cases) {
    Adsr adsr;
    // Both start at 3, so a 0 afterwards can come from the load alone.
    adsr.TremoloSync = adsr.ADSRTempoSync = 3;
    NXmlElement element(Text("ADSR"));
    Set(element, c.key, NVariant(Text(c.text)));
    adsr.Read(element);
    // The key "TempoSync" belongs to the tremolo and "ADSRTempoSync" to the stages; the first
    // letter tells them apart.
    const bool tremolo = c.key[0] == 'T';
    EXPECT_EQ(tremolo ? adsr.TremoloSync : adsr.ADSRTempoSync, c.expected) << c.text;
    EXPECT_EQ(tremolo ? adsr.ADSRTempoSync : adsr.TremoloSync, 0) << c.text; // absent
  }
}

TEST(ADSRStore, NonFiniteTimesAndLevelsLoadAsTheirDefaults) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    Adsr adsr;
    NXmlElement element(Text("ADSR"));
    Set(element, "Attack", NVariant(bad));
    Set(element, "Sustain", NVariant(bad));
    Set(element, "TremoloRate", NVariant(bad));
    // A valid value beside the bad ones must still load.
    Set(element, "Decay", NVariant(0.25));
    adsr.Read(element);
    EXPECT_EQ(adsr.Settings.Active(S::kAttack), 0.01) << bad;
    EXPECT_EQ(adsr.Settings.Active(S::kSustain), 0.5) << bad;
    EXPECT_EQ(adsr.Settings.Active(S::kTremoloRate), 0.7781512503836436) << bad;
    EXPECT_EQ(adsr.Settings.Active(S::kDecay), 0.25) << bad;
    // The default attack of 0.01 s at 48000 samples per second gives 480 samples.
    EXPECT_NEAR(adsr.Template.AttackEnd, 480, 1e-9) << bad;
  }
}

TEST(ADSRStore, RandomizeSwitchesTheTremoloOffTwoTimesInThree) {
  int32_t off = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Adsr adsr;
    adsr.Settings.Edited(S::kTremolo) = 0.4;
    adsr.Settings.CommitEdited();
    adsr.Update();
    ASSERT_TRUE(adsr.Template.TremoloOn);
    NRandomState::Seed(seed);
    // Predicts the draw from the same seed: bits 16 to 47 of the value, modulo 3. A remainder of 0
    // keeps the tremolo and 1 or 2 switch it off.
    const bool keeps = (NRandomState::Next(seed) >> 16 & 0xFFFFFFFFu) % 3 == 0;
    adsr.PostProcessRandomPreset();
    EXPECT_EQ(adsr.Template.TremoloOn, keeps) << seed;
    EXPECT_EQ(adsr.Settings.Active(S::kTremolo), keeps ? 0.4 : 0.0) << seed;
    EXPECT_EQ(adsr.Settings.Edited(S::kTremolo), keeps ? 0.4 : 0.0) << seed;
    off += keeps ? 0 : 1;
  }
  // Both outcomes must turn up among the 30 seeds, or the loop would have tested one branch alone.
  EXPECT_GT(off, 0);
  EXPECT_LT(off, 30);
}
