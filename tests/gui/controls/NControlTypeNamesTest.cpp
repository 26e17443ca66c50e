// The control-type vocabulary: the 25 names in their style order, how a
// text becomes a type, and where a position lands.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/gui/DescriptionText.h"
#include "TestText.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/descriptions/NStandardNames.h"
#include "gui/bindings/NValueNamed.h"
#include "io/xml/NXmlElement.h"

namespace {

// A name's place in the table is its type number, so inserting or reordering names changes the
// meaning of each number behind it. The count is asserted first because the loop reads exactly 25
// entries.
TEST(NControlTypeNames, TheTwentyFiveNamesInTheirOrder) {
  const char* const expected[] = {
      "empty",     "nobackground", "window",     "panel",      "control",  "display",
      "editor",    "static",       "button",     "captionbutton", "checkbox", "tracker",
      "vtracker",  "rotator",      "knob",       "hscrollbar", "vscrollbar", "edit",
      "switcher",  "value",        "selector",   "progressbar", "tabset",  "menu",
      "menubar"};
  const NValueKeywordTable& table = NStandardNames::ControlTypes();
  ASSERT_EQ(table.count, 25);
  for (int32_t i = 0; i < 25; ++i) {
    EXPECT_STREQ(table.names[i], expected[i]) << i;
    EXPECT_EQ(ControlTypeFromName(NString::FromAnsi(expected[i])), i) << expected[i];
  }
}

// ControlTypeFromName answers -1 for an unknown text, while the table's Read falls back to 2,
// "window". Blanks are not trimmed and digits are not taken as an index, so " button" and "8" both
// miss.
TEST(NControlTypeNames, ATextIsMatchedWholeWithoutCaseAndAnythingElseIsAWindow) {
  const struct {
    const char* text;
    int32_t found;
    int32_t read;
  } cases[] = {
      {"Button", 8, 8},   {"BUTTON", 8, 8},   {"button", 8, 8},   {"buttons", -1, 2},
      {" button", -1, 2}, {"", -1, 2},        {"8", -1, 2},       {"MenuBar", 24, 24},
      {"empty", 0, 0},
  };
  for (const auto& c : cases) {
    const NString text = NString::FromAnsi(c.text);
    EXPECT_EQ(ControlTypeFromName(text), c.found) << '"' << c.text << '"';
    EXPECT_EQ(NStandardNames::ControlTypes().Read(text), c.read) << '"' << c.text << '"';
  }
}

TEST(NControlTypeNames, AValuePositionGoesToTheNearestTypeHalvesToEven) {
  NXmlElement element;
  ParseDescription(element, "<value type=\"controltype\"/>");
  std::unique_ptr<NValue> created = CreateValueFromType(element);
  auto* value = dynamic_cast<NValueControlType*>(created.get());
  ASSERT_NE(value, nullptr);
  // The results fit position * 25 - 0.5, rounded with halves to even: 0.04 gives 0.5 and lands on
  // 0, 0.08 gives 1.5 and lands on 2, 0.12 gives 2.5 and lands on 2 as well. At 1.0, 24.5 goes to
  // 24, the last index.
  const struct {
    double position;
    int32_t index;
  } cases[] = {{0.0, 0}, {0.04, 0}, {0.08, 2}, {0.12, 2}, {0.5, 12}, {1.0, 24}};
  for (const auto& c : cases) {
    value->SetNormalized(c.position);
    EXPECT_EQ(value->GetIndex(), c.index) << c.position;
  }
  // The loop's last case left the value at index 24.
  EXPECT_EQ(Printable(value->GetText()), "menubar");
}

} // namespace
