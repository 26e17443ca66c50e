/*
 * Checks how level detector settings are written to an XML element and read back. Write stores a
 * copy of the settings, Attributes turns the element into text so that content and order can both
 * be compared, and Read loads an element into settings that already hold other values. ExpectSame
 * then compares the loaded fields. The tests for names and for bounds build single attributes by
 * hand, because they need texts and numbers that a normal store would not give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "dsp/dynamics/NLevelDetectorSettings.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace leveldetectorsettingstest {

// "key=value" for every attribute, in the order written.
std::vector<std::string> Attributes(const NXmlElement& element) {
  std::vector<std::string> out;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    out.push_back(Printable(a->GetKey().GetName()) + "=" + Printable(a->GetValue().ToString()));
  return out;
}

// The settings come in by value, so Store works on a copy and the caller can still compare against
// its own object afterwards.
void Write(NLevelDetectorSettings settings, NXmlElement& element) {
  settings.Store(NStoreContext{NStoreContext::kWrite, &element});
}

// The values set before loading make a skipped field visible: if a missing Attack left the field
// alone, the result would hold 7 instead of the default 0.001.
NLevelDetectorSettings Read(NXmlElement& element) {
  NLevelDetectorSettings settings;
  settings.releaseTimeMode = kReleaseOpto; // every field is read, none kept
  settings.attack = 7;
  settings.trueHold = true;
  settings.Store(NStoreContext{0, &element});
  return settings;
}

// sampleRate and floorLevel are not compared, so a test that depends on them has to check them
// itself. EXPECT_DOUBLE_EQ allows 4 ULPs of difference and fails on a NaN.
void ExpectSame(const NLevelDetectorSettings& a, const NLevelDetectorSettings& b) {
  EXPECT_DOUBLE_EQ(a.attack, b.attack);
  EXPECT_DOUBLE_EQ(a.release, b.release);
  EXPECT_DOUBLE_EQ(a.releaseMin, b.releaseMin);
  EXPECT_DOUBLE_EQ(a.autoReleaseSpeed, b.autoReleaseSpeed);
  EXPECT_DOUBLE_EQ(a.threshold, b.threshold);
  EXPECT_DOUBLE_EQ(a.rmsLength, b.rmsLength);
  EXPECT_DOUBLE_EQ(a.peakHold, b.peakHold);
  EXPECT_EQ(a.trueRMS, b.trueRMS);
  EXPECT_EQ(a.trueHold, b.trueHold);
  EXPECT_EQ(a.limitLevel, b.limitLevel);
  EXPECT_EQ(a.releaseTimeMode, b.releaseTimeMode);
  EXPECT_EQ(a.attackMode, b.attackMode);
  EXPECT_EQ(a.releaseMode, b.releaseMode);
}

TEST(NLevelDetectorSettings, DefaultsKeepTheSampleRateAndWriteOnlyTrueHold) {
  NLevelDetectorSettings settings;
  settings.sampleRate = 44100;
  settings.attack = 3;
  settings.releaseMode = kLawSlow;
  settings.SetDefaults();
  EXPECT_EQ(settings.sampleRate, 44100);
  ExpectSame(settings, NLevelDetectorSettings{});
  // 0.001 becomes 0.00100000001, a change too small to count, so Attack must stay out of the
  // element. TrueHold is written even at its default of true, because a missing key reads as
  // false.
  settings.attack += 1e-11; // doubles count as changed from 1e-10 on
  NXmlElement element;
  Write(settings, element);
  EXPECT_EQ(Attributes(element), (std::vector<std::string>{"TrueHold=1"}));
}

TEST(NLevelDetectorSettings, AnEmptyElementReadsTrueRMSOnAndTrueHoldOff) {
  NXmlElement empty;
  NLevelDetectorSettings expected;
  expected.trueHold = false;
  ExpectSame(Read(empty), expected);
}

// Thirteen fields are set but twelve attributes are expected: a false trueHold leaves no key
// behind.
TEST(NLevelDetectorSettings, NonDefaultSettingsTravelInKeyOrder) {
  NLevelDetectorSettings settings;
  settings.attack = 0.02;
  settings.release = 0.5;
  settings.releaseMin = 0.05;
  settings.autoReleaseSpeed = 2;
  settings.threshold = 0.125;
  settings.rmsLength = 0.25;
  settings.peakHold = 1.5;
  settings.trueRMS = false;
  settings.trueHold = false;
  settings.limitLevel = true;
  settings.releaseTimeMode = kReleaseAutomaticFast;
  settings.attackMode = kLawCustomLogarithmic;
  settings.releaseMode = kLawSlowest;
  NXmlElement element;
  Write(settings, element);
  EXPECT_EQ(Attributes(element),
            (std::vector<std::string>{"Attack=0.02", "Release=0.5", "ReleaseMin=0.05",
                                      "AutoReleaseSpeed=2", "Threshold=0.125", "RMSLength=0.25",
                                      "PeakHold=1.5", "TrueRMS=0", "LimitLevel=1",
                                      "ReleaseTimeMode=Automatic fast",
                                      "AttackMode=Custom (logarithmic)", "ReleaseMode=Slowest"}));
  // Read starts with trueHold set to true, so the false expected here has to come from the missing
  // key.
  ExpectSame(Read(element), settings);
}

TEST(NLevelDetectorSettings, NamesReadWithoutCaseAndUnknownOnesAsTheDefault) {
  struct Case {
    const char* key;
    const char* text;
    int32_t NLevelDetectorSettings::*field;
    int32_t expected;
  };
  // A name must match in full apart from its case. One letter too many in "Fastestt" or the
  // missing space in "Automaticfast" gives the default of that field: Fast for a law, Manual for
  // the release time mode.
  const Case cases[] = {
      {"AttackMode", "fastest", &NLevelDetectorSettings::attackMode, kLawFastest},
      {"ReleaseMode", "CUSTOM", &NLevelDetectorSettings::releaseMode, kLawCustom},
      {"ReleaseTimeMode", "linear 2", &NLevelDetectorSettings::releaseTimeMode, kReleaseLinear2},
      {"ReleaseTimeMode", "OPTO", &NLevelDetectorSettings::releaseTimeMode, kReleaseOpto},
      {"AttackMode", "Fastestt", &NLevelDetectorSettings::attackMode, kLawFast},
      {"ReleaseMode", "", &NLevelDetectorSettings::releaseMode, kLawFast},
      {"ReleaseTimeMode", "Automaticfast", &NLevelDetectorSettings::releaseTimeMode,
       kReleaseManual},
      {"ReleaseTimeMode", "", &NLevelDetectorSettings::releaseTimeMode, kReleaseManual},
  };
  for (const Case& c : cases) {
    NXmlElement element;
    element.SetAttribute(NXmlKey(NString::FromAnsi(c.key)), NVariant(NString::FromAnsi(c.text)));
    EXPECT_EQ(Read(element).*c.field, c.expected) << c.key << " " << c.text;
  }
}

TEST(NLevelDetectorSettings, HostileAndNaNValuesLoadWithinBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* key;
    double stored;
    double NLevelDetectorSettings::*field;
    double expected;
  };
  // NaN and infinities give the field's default, while finite values are clamped: the times and
  // the speed start at 0, RMSLength ends at 1, AutoReleaseSpeed and PeakHold at 10. Release keeps
  // 1e6 and Threshold keeps -2, so neither gets those limits.
  const Case cases[] = {
      {"Attack", -1, &NLevelDetectorSettings::attack, 0},
      {"Attack", nan, &NLevelDetectorSettings::attack, 0.001},
      {"Release", -0.5, &NLevelDetectorSettings::release, 0},
      {"Release", inf, &NLevelDetectorSettings::release, 0.01},
      {"Release", 1e6, &NLevelDetectorSettings::release, 1e6},
      {"ReleaseMin", -3, &NLevelDetectorSettings::releaseMin, 0},
      {"AutoReleaseSpeed", -2, &NLevelDetectorSettings::autoReleaseSpeed, 0},
      {"AutoReleaseSpeed", 1e300, &NLevelDetectorSettings::autoReleaseSpeed, 10},
      {"Threshold", nan, &NLevelDetectorSettings::threshold, 0.3},
      {"Threshold", -inf, &NLevelDetectorSettings::threshold, 0.3},
      {"Threshold", -2, &NLevelDetectorSettings::threshold, -2},
      {"RMSLength", 1e9, &NLevelDetectorSettings::rmsLength, 1},
      {"RMSLength", nan, &NLevelDetectorSettings::rmsLength, 0},
      {"PeakHold", 3.4e38, &NLevelDetectorSettings::peakHold, 10},
      {"PeakHold", -1e-3, &NLevelDetectorSettings::peakHold, 0},
      {"PeakHold", 9.5, &NLevelDetectorSettings::peakHold, 9.5},
  };
  for (const Case& c : cases) {
    NXmlElement element;
    element.SetAttribute(NXmlKey(NString::FromAnsi(c.key)), NVariant(c.stored));
    // A NaN that got through would fail here, since it compares unequal to every expected value.
    EXPECT_EQ(Read(element).*c.field, c.expected) << c.key << " " << c.stored;
  }
  NXmlElement text;
  // The clamp must also apply after a text has been converted to a number.
  text.SetAttribute("RMSLength", NVariant(NString("1e12")));
  EXPECT_EQ(Read(text).rmsLength, 1) << "a number given as text";
}

} // namespace leveldetectorsettingstest
