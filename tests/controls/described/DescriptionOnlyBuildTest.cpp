// A program that makes the standard controls only from a GUI description:
// it names no control class, so the linker brings in no control's file for
// its own sake, and the creators come from the one installing call alone.

#include <gtest/gtest.h>

#include <string>

#include "controls/standard/NStandardControlCreators.h"
#include "gui/ControlFixture.h"
#include "gui/DescriptionText.h"

namespace {

TEST_F(ControlTest, ADescriptionAloneFindsEveryStandardControlCreator) {
  InstallStandardControlCreators();
  struct Case {
    const char* element;
    int32_t styleElement;
  };
  const Case cases[] = {
      {"static", 7},       {"label", 7},   {"multilinestatic", 7}, {"button", 8},
      {"repeaterbutton", 8}, {"checkbox", 10}, {"progressbar", 21},  {"tracker", 11},
      {"vtracker", 12},    {"rotator", 13}, {"knob", 14},          {"valuebutton", 19},
      {"switcher", 18},    {"vector2deditor", 5}, {"scrollbar", 16},      {"listbox", 4},
      {"zoomer", 0},       {"edit", 17},   {"multilineedit", 17}, {"comboedit", 17},
      {"tabset", 22},      {"splitter", 1},
  };
  std::string xml = "<window>";
  for (const Case& c : cases) xml += std::string("<") + c.element + "/>";
  NXmlElement description;
  ParseDescription(description, xml + "</window>");
  NControl& window = MakeWindow();
  window.ReadAttributes(description);
  ASSERT_EQ(window.Children.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(window.Children[i]->StyleElement, cases[i].styleElement) << cases[i].element;
}

} // namespace
