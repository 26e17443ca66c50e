/*
 * Checks what parameters share whatever their value type: the key they are stored under, the name
 * they show, who deletes their bindings, how their flags reach a control, and how a value and its
 * modulation are saved. Small subclasses stand in where no value is needed, and decibel parameters
 * where one is. The value is stored as an attribute of the element, the modulation as a sub item
 * of its own beside it. The store context decides whether Store reads or writes and which form of
 * key it uses.
 */
#include "params/parameters/NParameter.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/params/ParameterTestSupport.h"
#include "params/kinds/NParameterDouble.h"

using namespace parametertest;

namespace {

// One short name with the options that shape its key. The two keep options matter only when strip
// is set.
struct StorageNameCase {
  const char* shortName;
  bool hashForm;
  bool strip;
  bool keepLast;
  bool keepSecondToLast;
  const char* expected;
};

// Only digits at the end are stripped, so "Band 1 Q" keeps its 1, while a name of digits alone
// leaves the bare prefix. The keep flags protect the last two characters, counted before blanks
// are removed: "123" with both loses just the 1. Blanks and tabs go in every case, stripped or
// not.
const StorageNameCase kStorageNames[] = {
    {"Gain 2", true, true, false, false, "#Gain"},
    {"Gain 2", true, true, true, false, "#Gain2"},
    {"Gain 2", true, true, true, true, "#Gain2"}, // the kept blank goes too
    {"Gain 2", true, false, false, false, "#Gain2"},
    {"Gain 2", false, false, false, false, "parameterGain2"},
    {"Gain 2", false, true, false, false, "parameterGain"},
    {"123", true, true, false, false, "#"},
    {"123", true, true, true, true, "#23"},
    {"Band 1 Q", true, true, false, false, "#Band1Q"},
    {" Low\tCut 10 ", true, true, false, false, "#LowCut"},
    {"Mix", true, true, false, false, "#Mix"},
};

// A parameter with a fixed display name and no value, so that the tests vary the short name alone.
class Named : public NParameter {
public:
  explicit Named(const char* shortName) {
    Setup(nullptr, "Name", NString::FromAnsi(shortName), "");
  }
};

// Counts its own destruction in the caller's counter, which must outlive it.
class Deleted : public NParameterBinding {
public:
  explicit Deleted(int& count) : mCount(count) {}
  ~Deleted() override { ++mCount; }

private:
  int& mCount;
};

} // namespace

TEST(NParameter, StorageNames) {
  for (const StorageNameCase& c : kStorageNames) {
    Named parameter(c.shortName);
    parameter.SetFlag(2, NParameterBase::kStripKeepsLast, c.keepLast);
    parameter.SetFlag(3, NParameterBase::kStripKeepsSecondToLast, c.keepSecondToLast);
    EXPECT_EQ(PrintableText(parameter.GetStorageName(c.hashForm, c.strip)), c.expected)
        << c.shortName << " hash " << c.hashForm << " strip " << c.strip;
  }
}

TEST(NParameter, StripNeedsTheStrippableFlag) {
  Named parameter("Gain 2");
  // The table above strips without setting this flag, so it is on from the start and must be
  // switched off here.
  parameter.SetParameterFlag(NParameter::kStrippable, false);
  EXPECT_EQ(PrintableText(parameter.GetStorageName(true, true)), "#Gain2");
}

TEST(NParameter, ReadingOlderDocumentsUsesTheParameterForm) {
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Gain", "Gain", "");
  NXmlElement element("settings");
  // The two keys hold different values, so the value read tells which key was used: 6 for the
  // "parameter" form, 3 for the "#" form. Both are present each time, so the context makes the
  // choice, not the content.
  element.SetAttribute(NXmlKey("parameterGain"), NVariant(6.0));
  element.SetAttribute(NXmlKey("#Gain"), NVariant(3.0));
  parameter.Store(ReadingOld(element), false);
  EXPECT_EQ(parameter.GetValue().GetValue(), 6.0);
  parameter.Store(Reading(element), false);
  EXPECT_EQ(parameter.GetValue().GetValue(), 3.0);
}

TEST(NParameter, Names) {
  Named parameter("Short");
  // Setting an alternative name changes nothing until the flag is set too, and even then
  // GetName(false) still gives the regular name.
  parameter.SetAlternativeName("Alternative");
  EXPECT_EQ(PrintableText(parameter.GetName(true)), "Name");
  parameter.SetFlag(2, NParameterBase::kAlternativeName, true);
  EXPECT_EQ(PrintableText(parameter.GetName(true)), "Alternative");
  EXPECT_EQ(PrintableText(parameter.GetName(false)), "Name");
}

TEST(NParameter, OwnedBindingsAreDeletedOnce) {
  int deleted = 0;
  {
    Named parameter("P");
    // With kOwnedBinding the parameter takes over the new object and deletes it; the binding set
    // below stays with the caller.
    parameter.SetBinding(0, 3, NParameter::kOwnedBinding, new Deleted(deleted));
    Deleted borrowed(deleted);
    parameter.SetBinding(1, 4, 1, &borrowed);
  }
  EXPECT_EQ(deleted, 2); // the owned one by the parameter, the borrowed one by its scope
}

TEST(NParameter, UpdateControlPassesTheFlags) {
  Named parameter("P");
  // Without a control the result is 0, both before one is attached and after it is detached.
  EXPECT_EQ(parameter.UpdateControl(), 0);
  FakeControl control;
  parameter.AttachControl(&control);
  EXPECT_EQ(parameter.UpdateControl(), 7);
  EXPECT_TRUE(control.enabled);
  EXPECT_TRUE(control.visible);
  // Enabled and visible are kept in separate sets of flags; RefreshControl hands both to the
  // control.
  parameter.SetFlag(1, NParameterBase::kEnabled, false);
  parameter.SetParameterFlag(NParameter::kVisible, false);
  parameter.RefreshControl();
  EXPECT_FALSE(control.enabled);
  EXPECT_FALSE(control.visible);
  parameter.DetachControl();
  EXPECT_EQ(parameter.UpdateControl(), 0);
}

class Modulated : public ::testing::TestWithParam<Form> {};

// A blank in the short name and a modulation both come back from a save in
// either form.
TEST_P(Modulated, SurvivesSaves) {
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Band Gain", "Gain 2", "");
  auto modulation = std::make_unique<FakeModulation>();
  modulation->depth = 0.25;
  parameter.SetModulation(std::move(modulation));
  // 0.75 of the range -24..24 is -24 + 0.75 * 48 = 12, the value expected after loading.
  parameter.SetNormalized(0.75);
  NXmlElement document("settings");
  parameter.Store(Writing(document), false);

  NXmlElement loaded;
  RoundTrip(document, loaded, GetParam());
  NDecibelParameter back(-24, 24);
  back.Declare(nullptr, "Band Gain", "Gain 2", "");
  // The reading side needs a modulation of its own before Store, as that is the object whose depth
  // is filled in.
  back.SetModulation(std::make_unique<FakeModulation>());
  back.Store(Reading(loaded), false);
  EXPECT_DOUBLE_EQ(back.GetValue().GetValue(), 12.0);
  EXPECT_EQ(static_cast<FakeModulation*>(back.GetModulation())->depth, 0.25);
}

// Runs the test once for each of the two document forms.
INSTANTIATE_TEST_SUITE_P(Forms, Modulated, ::testing::Values(Form::kNBX, Form::kText));

TEST(NParameter, ModulationLeavesNothingAtItsDefaults) {
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Gain", "Gain", "");
  // The same document takes all three writes, so each check also covers what the earlier writes
  // left behind.
  NXmlElement document("settings");
  parameter.Store(Writing(document), false);
  EXPECT_TRUE(document.GetSubItems().IsEmpty()); // no modulation at all
  parameter.SetModulation(std::make_unique<FakeModulation>());
  parameter.Store(Writing(document), false);
  EXPECT_TRUE(document.GetSubItems().IsEmpty()); // a modulation without settings
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  // A changed depth creates the modulation's sub item without forcing the value to be written: the
  // two are compared with their defaults separately.
  static_cast<FakeModulation*>(parameter.GetModulation())->depth = 0.5;
  parameter.Store(Writing(document), false); // the value at its default still
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  EXPECT_NE(document.FindSubItem("MOD#Gain"), nullptr);
}

TEST(NParameter, ModulationOfOlderDocumentsIsFoundWithItsBlanks) {
  NXmlElement document("settings");
  // The sub item's name contains the blank of "Gain 2", which the attribute keys drop, so the
  // lookup must also try the short name as it stands.
  document.AddSubItem("MOD#Gain 2").SetAttribute(NXmlKey("Depth"), NVariant(0.5));
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Gain", "Gain 2", "");
  parameter.SetModulation(std::make_unique<FakeModulation>());
  parameter.Store(Reading(document), false);
  EXPECT_EQ(static_cast<FakeModulation*>(parameter.GetModulation())->depth, 0.5);
  EXPECT_NE(document.FindSubItem("MOD#Gain 2"), nullptr); // read, so kept
}
