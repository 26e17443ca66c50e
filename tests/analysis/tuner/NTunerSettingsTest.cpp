/*
 * Checks how tuner settings pass through XML attributes in both directions, using the one Store
 * method that writes or reads according to its context. Values equal to their loading default are
 * left out on writing, and a missing attribute sets that default on reading, so the two sides must
 * agree on every default. The pitch mode travels as a name, not a number.
 */
#include "analysis/tuner/NTunerSettings.h"

#include <gtest/gtest.h>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// Sets the kWrite flag; the tests load through the same Store with flags of 0.
void Write(NTunerSettings& settings, NXmlElement& element) {
  settings.Store(NStoreContext{NStoreContext::kWrite, &element});
}

// Gives "-" for a missing attribute, which lets a test tell an omitted setting from a written one,
// even from the note value "-1".
NString Attribute(const NXmlElement& element, const char* key) {
  return element.GetAttributeText(NXmlKey(NString::FromAnsi(key)), NString("-"));
}

} // namespace

TEST(NTunerSettings, FreshObjectHoldsTheDefaults) {
  NTunerSettings s;
  EXPECT_EQ(s.BaseFrequency, 440);
  EXPECT_TRUE(s.HighAccuracy);
  EXPECT_EQ(s.MinFrequency, 20);
  EXPECT_EQ(s.MaxFrequency, 1000);
  EXPECT_EQ(s.Stabilization, 0.1);
  EXPECT_EQ(s.PitchDetectionMode, 0);
  // Slots 0 and 7 hold -1, no note; slots 1 to 6 hold the guitar's open strings as note numbers,
  // where 69 is the base frequency.
  const int32_t notes[] = {-1, 40, 45, 50, 55, 59, 64, -1};
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(s.Note[i], notes[i]);
  EXPECT_DOUBLE_EQ(s.LevelThreshold, 0.0316227766016838);
  EXPECT_EQ(s.MinAverageLevel, 0.01);
  EXPECT_EQ(s.HarmonicCount, 4);
  EXPECT_EQ(s.MaxHarmonicDeviation, 0.05);
  EXPECT_TRUE(s.TunerEnabled);
  EXPECT_TRUE(s.PolyTunerEnabled);
  // The index is the PitchDetectionMode value and the text is what the XML holds, so renaming an
  // entry would make elements written earlier load as mode 0.
  EXPECT_STREQ(NTunerSettings::kModeNames[0], "Robust");
  EXPECT_STREQ(NTunerSettings::kModeNames[1], "Spectrum");
  EXPECT_STREQ(NTunerSettings::kModeNames[2], "Loudest frequency");
}

// A fresh object writes only its mode and HighAccuracy (which loads as
// false when missing); an empty element reads back every loading default.
TEST(NTunerSettings, DefaultsWriteOnlyModeAndAccuracy) {
  NTunerSettings fresh;
  NXmlElement written(NString("TunerSettings"));
  Write(fresh, written);
  EXPECT_EQ(written.GetAttributes().Count(), 2);
  EXPECT_EQ(Attribute(written, "PitchDetectionMode"), NString("Robust"));
  EXPECT_EQ(Attribute(written, "HighAccuracy"), NString("1"));

  NTunerSettings read;
  // Moved off their defaults first, so the checks below prove that loading overwrites old values
  // instead of skipping missing attributes.
  read.BaseFrequency = 450;
  read.Note[0] = 30;
  read.HarmonicCount = 9;
  read.TunerEnabled = false;
  NXmlElement empty(NString("TunerSettings"));
  read.Store(NStoreContext{0, &empty});
  EXPECT_FALSE(read.HighAccuracy);
  EXPECT_EQ(read.BaseFrequency, 440);
  EXPECT_EQ(read.Note[0], -1);
  EXPECT_EQ(read.HarmonicCount, 4);
  EXPECT_TRUE(read.TunerEnabled);
}

TEST(NTunerSettings, ChangedSettingsRoundTrip) {
  NTunerSettings s;
  s.BaseFrequency = 432;
  s.HighAccuracy = false;
  s.MinFrequency = 30;
  s.MaxFrequency = 2000;
  s.Stabilization = 0.25;
  s.PitchDetectionMode = 2;
  s.Note[0] = 28;
  // Differs from this slot's default of 64, so "no note" has to be written out; left out, it would
  // load as 64 again.
  s.Note[6] = -1;
  s.LevelThreshold = 0.1;
  s.MinAverageLevel = 0.02;
  s.HarmonicCount = 6;
  s.MaxHarmonicDeviation = 0.03;
  s.TunerEnabled = false;
  s.PolyTunerEnabled = false;
  NXmlElement written(NString("TunerSettings"));
  Write(s, written);
  EXPECT_EQ(Attribute(written, "PitchDetectionMode"), NString("Loudest frequency"));
  EXPECT_EQ(Attribute(written, "Note0"), NString("28"));
  EXPECT_EQ(Attribute(written, "Note6"), NString("-1"));
  EXPECT_EQ(Attribute(written, "Note1"), NString("-")); // its default
  // False is what a missing attribute loads as, so it is omitted, although a fresh object starts
  // with true.
  EXPECT_EQ(Attribute(written, "HighAccuracy"), NString("-"));
  NTunerSettings r;
  r.Store(NStoreContext{0, &written});
  EXPECT_EQ(r.BaseFrequency, 432);
  EXPECT_FALSE(r.HighAccuracy);
  EXPECT_EQ(r.MinFrequency, 30);
  EXPECT_EQ(r.MaxFrequency, 2000);
  EXPECT_EQ(r.Stabilization, 0.25);
  EXPECT_EQ(r.PitchDetectionMode, 2);
  EXPECT_EQ(r.Note[0], 28);
  EXPECT_EQ(r.Note[1], 40);
  EXPECT_EQ(r.Note[6], -1);
  // Exact comparison: the attribute text must carry enough digits to give back the same double.
  EXPECT_EQ(r.LevelThreshold, 0.1);
  EXPECT_EQ(r.MinAverageLevel, 0.02);
  EXPECT_EQ(r.HarmonicCount, 6);
  EXPECT_EQ(r.MaxHarmonicDeviation, 0.03);
  EXPECT_FALSE(r.TunerEnabled);
  EXPECT_FALSE(r.PolyTunerEnabled);
}

// Mode names are found without regard to case; anything else is mode 0.
TEST(NTunerSettings, ModeNamesLoadIgnoringCase) {
  struct Case {
    const char* text;
    int32_t mode;
  };
  // The text "1" is looked up as a name, not taken as an index, and so gives 0.
  const Case cases[] = {
      {"spectrum", 1}, {"LOUDEST FREQUENCY", 2}, {"Robust", 0}, {"Unknown", 0}, {"", 0}, {"1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NXmlElement element(NString("TunerSettings"));
    element.SetAttribute("PitchDetectionMode", NVariant(NString::FromAnsi(c.text)));
    NTunerSettings s;
    // Cases that expect 0 start at 2, so an unknown or empty name must replace the old mode, not
    // leave it.
    s.PitchDetectionMode = 2 - c.mode;
    s.Store(NStoreContext{0, &element});
    EXPECT_EQ(s.PitchDetectionMode, c.mode);
  }
}

// HarmonicCount is kept as read; the engine limits what it uses.
TEST(NTunerSettings, HarmonicCountIsStoredAsRead) {
  // Code that uses the count has to bound it itself, as NPolyTuner does when it takes 0 as 1.
  for (int32_t count : {0, 1000, -3}) {
    NXmlElement element(NString("TunerSettings"));
    element.SetAttribute("HarmonicCount", NVariant(count));
    NTunerSettings s;
    s.Store(NStoreContext{0, &element});
    EXPECT_EQ(s.HarmonicCount, count);
  }
}
