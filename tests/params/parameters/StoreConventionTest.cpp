// The typed keys of a store context and the typed parameter stores: only what
// differs from its default is written, and a missing key reads the default.

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"
#include "TestText.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterInt.h"
#include "text/strings/NSettingsKeywords.h"

using namespace parametertest;

namespace {

// One key of every kind, as a settings reader keeps them.
struct Settings {
  // These initial values repeat the defaults passed in Store below. Change both together, because
  // a fresh Settings serves as the expected result of loading an empty element.
  bool on = false;
  int32_t count = 4;
  double level = 0.5;
  NString name = NString("Default");
  int32_t corner = 0;
  uint32_t colour = 0xFF102030;

  // One method serves both directions: the context either writes each field or overwrites it with
  // what it read, so a key and its default are given in one place.
  void Store(const NStoreContext& context) {
    context.StoreBool("On", on, false);
    context.StoreInt("Count", count, 4);
    context.StoreDouble("Level", level, 0.5);
    context.StoreText("Name", name, NString("Default"));
    context.StoreKeyword("cornertype", corner, 0, kCornerTypeKeywords);
    context.StoreColor("Colour", colour, 0xFF102030);
  }
};

// Every field differs from its default; one left equal would not be written and would pass the
// round trip without being tested.
Settings Changed() {
  Settings s;
  s.on = true;
  s.count = -3;
  s.level = 0.125;
  s.name = NString("Other");
  s.corner = 5;
  s.colour = 0x80ABCDEF;
  return s;
}

void ExpectSame(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.on, b.on);
  EXPECT_EQ(a.count, b.count);
  // The comparison is exact. The level used, 0.125, is a binary fraction with a short decimal
  // form, so text can return it without rounding.
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(Printable(a.name), Printable(b.name));
  EXPECT_EQ(a.corner, b.corner);
  EXPECT_EQ(a.colour, b.colour);
}

TEST(StoreConvention, DefaultsAndNearDefaultsAreNotWritten) {
  NXmlElement element("s");
  Settings s;
  // A difference of 0.9e-10 still counts as the default and 1e-9 no longer does, so a tiny
  // rounding error does not create a key. Texts are compared with their default without case.
  s.level = 0.5 + 0.9e-10;
  s.name = NString("dEFAULT");
  s.Store(Writing(element));
  EXPECT_TRUE(element.GetAttributes().IsEmpty());

  s.level = 0.5 + 1e-9;
  s.Store(Writing(element));
  // Only the level is written; the name still counts as its default.
  EXPECT_EQ(element.GetAttributes().Count(), 1);
}

TEST(StoreConvention, ChangedKeysRoundTripInBothForms) {
  for (Form form : {Form::kNBX, Form::kText}) {
    NXmlElement element("s");
    Settings written = Changed();
    written.Store(Writing(element));
    EXPECT_EQ(AttributeText(element, "cornertype"), "Round left & right line");
    // The text puts the top byte last: 0x80ABCDEF becomes ABCDEF followed by 80.
    EXPECT_EQ(AttributeText(element, "Colour"), "ABCDEF80");
    NXmlElement loaded;
    RoundTrip(element, loaded, form);
    Settings read;
    read.Store(Reading(loaded));
    ExpectSame(read, written);
  }
}

TEST(StoreConvention, AnEmptyElementLoadsEveryDefault) {
  NXmlElement element("s");
  // Starting from changed values shows that a missing key overwrites the field with its default
  // instead of leaving it alone.
  Settings s = Changed();
  s.Store(Reading(element));
  ExpectSame(s, Settings());
}

TEST(StoreConvention, NumbersFromTextsTakeTheLeadingDigits) {
  struct Case {
    const char* text;
    int32_t number;
    bool on;
  };
  // A text without leading digits gives 0 and not the default 4, because the key is present. The
  // blank in "- 7" ends the number before its first digit. A switch is on for any number but 0, so
  // -7 is on.
  const Case cases[] = {{"12abc", 12, true}, {"-7", -7, true}, {"abc", 0, false},
                        {"", 0, false},      {"0", 0, false},  {"- 7", 0, false}};
  for (const Case& c : cases) {
    NXmlElement element("s");
    element.SetAttribute(NXmlKey("Count"), NVariant(NString::FromAnsi(c.text)));
    element.SetAttribute(NXmlKey("On"), NVariant(NString::FromAnsi(c.text)));
    Settings s;
    s.Store(Reading(element));
    EXPECT_EQ(s.count, c.number) << c.text;
    EXPECT_EQ(s.on, c.on) << c.text;
  }
}

TEST(StoreConvention, KeywordsReadWithoutCaseAndFallBack) {
  NXmlElement element("s");
  Settings s;
  // The key is spelled in another case than the one Store asks for, so this covers the lookup of
  // the key as well as of the keyword.
  element.SetAttribute(NXmlKey("CornerType"), NVariant(NString("tRIANGLE")));
  s.Store(Reading(element));
  EXPECT_EQ(s.corner, 9);
  // Empty or unknown: the list's "Round"; missing: the reader's default.
  for (const char* text : {"", "Square"}) {
    element.SetAttribute(NXmlKey("cornertype"), NVariant(NString::FromAnsi(text)));
    s.Store(Reading(element));
    EXPECT_EQ(s.corner, 1) << text;
  }
  NXmlElement empty("s");
  s.Store(Reading(empty));
  // The missing key gives 0 where an unknown text gave 1, so the two fallbacks are distinct.
  EXPECT_EQ(s.corner, 0);
  // An index outside the list is not written.
  s.corner = 11;
  s.Store(Writing(empty));
  EXPECT_FALSE(empty.HasAttribute(NXmlKey("cornertype")));
}

TEST(StoreConvention, AChildContextKeepsTheDirectionAndTheKeyForm) {
  NXmlElement root("s");
  NXmlElement& sub = root.AddSubItem(NString("Sub"));
  for (uint32_t flags : {0u, 1u, 2u, 3u}) {
    // The extra bits 0xF0 must not reach the child; just the two lowest flags are passed on.
    const NStoreContext child = NStoreContext{flags | 0xF0, &root}.ForElement(sub);
    EXPECT_EQ(child.flags, flags);
    EXPECT_EQ(child.element, &sub);
  }
  Settings s = Changed();
  // The context starts on root, but the child context moves the writing to sub, and the read below
  // goes the same way with the write flag unset.
  s.Store(NStoreContext{NStoreContext::kWrite, &root}.ForElement(sub));
  Settings read;
  read.Store(NStoreContext{0, &root}.ForElement(sub));
  ExpectSame(read, s);
}

TEST(StoreConvention, TypedParameterStores) {
  NBoolParameter bypass;
  NParameterInt steps(0, 10, 3);
  NXmlElement element("s");
  bypass.SetState(true);
  // The last argument is the default for this one store. The same state, on, is left out here
  // against true and written further down against false.
  bypass.StoreValue(Writing(element), "Bypass", true);
  steps.StoreValue(Writing(element), "Steps", 3);
  EXPECT_TRUE(element.GetAttributes().IsEmpty());

  steps.GetValue().SetValue(7);
  bypass.StoreValue(Writing(element), "Bypass", false);
  steps.StoreValue(Writing(element), "Steps", 3);
  EXPECT_EQ(element.GetAttributes().Count(), 2);
  NXmlElement loaded;
  RoundTrip(element, loaded, Form::kNBX);
  NBoolParameter readBypass;
  // Its own default is 0, so the 7 checked below can only come from the document.
  NParameterInt readSteps(0, 10, 0);
  // The keys were written with capitals and are read here in lower case.
  readBypass.StoreValue(Reading(loaded), "bypass", false);
  readSteps.StoreValue(Reading(loaded), "steps", 3);
  EXPECT_TRUE(readBypass.GetState());
  EXPECT_EQ(readSteps.GetValue().GetValue(), 7);

  // Missing keys read the defaults; an integer is taken as stored, unlimited.
  NXmlElement other("s");
  other.SetAttribute(NXmlKey("Steps"), NVariant(int32_t{99}));
  // The switch is on from the previous read, so ending up off shows that the missing key applied
  // the default.
  readBypass.StoreValue(Reading(other), "Bypass", false);
  readSteps.StoreValue(Reading(other), "Steps", 3);
  EXPECT_FALSE(readBypass.GetState());
  EXPECT_EQ(readSteps.GetValue().GetValue(), 99);
}

} // namespace
