// Where the layouts put their children: one table of trees, each placed by
// its window's placement pass, with the cells every child must end up in.

#include <functional>

#include "tests/gui/LayoutFixture.h"
#include "gui/layouts/NCornerLayout.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

struct PlacementCase {
  const char* name;
  NSize window;
  // Builds the layouts under window; answers the children to check.
  std::function<std::vector<NControl*>(NControl& window)> build;
  std::vector<Placed> expected;
};

NControl& Sized(NControl& parent, NSize size, NSize ratio = {100, 100}) {
  NControl& child = *new NControl(&parent, NString("Child"));
  child.Size = child.MinSize = size;
  child.LayoutRatio = ratio;
  return child;
}

NControl& Client(NControl& window, NSize size, NSize ratio = {100, 100}) {
  NControl& client = Sized(window, size, ratio);
  window.SetClientControl(&client);
  return client;
}

void AddWithSpan(NGridLayout& grid, NControl& child, int32_t span) {
  grid.AddChild(child);
  NXmlElement element;
  element.SetAttribute("hspan", NVariant(span));
  grid.ReadChildAttributes(child, element);
}

const PlacementCase kCases[] = {
    // gap 1: reserved 1, surplus 100; 100 * 100 / 200 = 50, the last the rest.
    {"column 50/50",
     {100, 101},
     [](NControl& window) -> std::vector<NControl*> {
       auto& column = *new NLineLayout(window, NLineLayout::Vertical);
       NControl& a = Sized(window, {10, 10});
       NControl& b = Sized(window, {10, 10});
       column.AddChild(a);
       column.AddChild(b);
       return {&a, &b};
     },
     {{0, 0, 100, 50}, {0, 51, 100, 50}}},
    // A resizable ratio child stops at its maximum; the next one takes the rest.
    {"MaxSize cap",
     {100, 101},
     [](NControl& window) -> std::vector<NControl*> {
       auto& column = *new NLineLayout(window, NLineLayout::Vertical);
       NControl& a = Sized(window, {10, 10});
       a.MaxSize.Height = 30;
       NControl& b = Sized(window, {10, 10});
       column.AddChild(a);
       column.AddChild(b);
       return {&a, &b};
     },
     {{0, 0, 100, 30}, {0, 31, 100, 70}}},
    // Ratio columns 1 and 3 share 162 less one column gap of 2.
    {"grid 1:3",
     {162, 50},
     [](NControl& window) -> std::vector<NControl*> {
       auto& grid = *new NGridLayout(window, 2);
       NControl& a = Sized(window, {40, 10}, {1, 0});
       NControl& b = Sized(window, {30, 10}, {3, 0});
       grid.AddChild(a);
       grid.AddChild(b);
       return {&a, &b};
     },
     {{0, 0, 40, 10}, {42, 0, 120, 10}}},
    // "hspan" 2 in the last of 3 columns is cut to 1, and the cursor moves
    // two cells: the next child lands in the second row's second column.
    {"hspan wrap",
     {100, 50},
     [](NControl& window) -> std::vector<NControl*> {
       auto& grid = *new NGridLayout(window, 3);
       NControl& a = Sized(window, {20, 10}, {0, 0});
       NControl& b = Sized(window, {20, 10}, {0, 0});
       NControl& c = Sized(window, {20, 10}, {0, 0});
       NControl& d = Sized(window, {20, 10}, {0, 0});
       grid.AddChild(a);
       grid.AddChild(b);
       AddWithSpan(grid, c, 2);
       grid.AddChild(d);
       return {&c, &d};
     },
     {{44, 0, 20, 10}, {22, 11, 20, 10}}},
    // Two ratio rows share 101 less one row gap.
    {"VerticalFill",
     {40, 101},
     [](NControl& window) -> std::vector<NControl*> {
       auto& grid = *new NGridLayout(window, 1);
       grid.VerticalFill = true;
       NControl& a = Sized(window, {10, 10}, {0, 1});
       NControl& b = Sized(window, {10, 10}, {0, 1});
       grid.AddChild(a);
       grid.AddChild(b);
       return {&a, &b};
     },
     {{0, 0, 10, 50}, {0, 51, 10, 50}}},
    // A lone top-left corner of 30 x 20 moves what is left 30 + g right and
    // 20 + g down.
    {"corner",
     {100, 100},
     [](NControl& window) -> std::vector<NControl*> {
       auto& corners = *new NCornerLayout(window);
       NControl& corner = Sized(window, {30, 20});
       corners.SetCorner(NCornerLayout::TopLeft, corner);
       NControl& client = Client(window, {10, 10});
       return {&corner, &client};
     },
     {{0, 0, 30, 20}, {31, 21, 69, 79}}},
    {"border",
     {100, 100},
     [](NControl& window) -> std::vector<NControl*> {
       new NRectLayout(window, 5, 5, 5, 5);
       return {&Client(window, {10, 10})};
     },
     {{5, 5, 90, 90}}},
    // Too small for the border: one pixel is left.
    {"border larger than the rect",
     {8, 8},
     [](NControl& window) -> std::vector<NControl*> {
       new NRectLayout(window, 5, 5, 5, 5);
       return {&Client(window, {10, 10})};
     },
     {{5, 5, 1, 1}}},
    // The strip is as wide as its widest child, plus one gap.
    {"left strip",
     {100, 60},
     [](NControl& window) -> std::vector<NControl*> {
       auto& side = *new NSideLayout(window, NSideLayout::Left);
       NControl& strip = Sized(window, {40, 10}, {0, 100});
       side.AddChild(strip);
       return {&strip, &Client(window, {10, 10})};
     },
     {{0, 0, 40, 60}, {41, 0, 59, 60}}},
    // A line layout leaves nothing for the client control.
    {"line leaves nothing",
     {100, 60},
     [](NControl& window) -> std::vector<NControl*> {
       auto& row = *new NLineLayout(window, NLineLayout::Horizontal);
       NControl& only = Sized(window, {10, 10});
       row.AddChild(only);
       return {&only, &Client(window, {10, 10})};
     },
     {{0, 0, 100, 60}, {0, 0, 0, 0}}},
    // Placed from the right, the leading caption panel takes all the width
    // the others left of them.
    {"reversed row with a caption panel",
     {100, 60},
     [](NControl& window) -> std::vector<NControl*> {
       auto& row = *new NLineLayout(window, NLineLayout::Horizontal);
       row.Reverse = true;
       NControl& caption = Sized(window, {10, 10});
       caption.CaptionPanel = true;
       NControl& b = Sized(window, {30, 10}, {0, 0});
       NControl& c = Sized(window, {20, 10}, {0, 0});
       row.AddChild(caption);
       row.AddChild(b);
       row.AddChild(c);
       return {&caption, &b, &c};
     },
     {{0, 0, 48, 60}, {49, 25, 30, 10}, {80, 25, 20, 10}}},
    // The plastic child's height follows the column's width (1000 / 100);
    // the ratio child takes the rest.
    {"plastic child in a column",
     {100, 100},
     [](NControl& window) -> std::vector<NControl*> {
       auto& column = *new NLineLayout(window, NLineLayout::Vertical);
       NControl& plastic = *new PlasticControl(&window, 1000);
       plastic.LayoutRatio = {100, 0};
       NControl& rest = Sized(window, {10, 10});
       column.AddChild(plastic);
       column.AddChild(rest);
       return {&plastic, &rest};
     },
     {{0, 0, 100, 10}, {0, 11, 100, 89}}},
    {"client right,top",
     {100, 100},
     [](NControl& window) -> std::vector<NControl*> {
       NControl& client = Client(window, {50, 50}, {0, 0});
       client.layoutplacement = 2 | 4;
       return {&client};
     },
     {{50, 0, 50, 50}}},
    // Both keep-ratio flags: the largest size of the minimal size's aspect,
    // centred.
    {"client keeps its ratio",
     {400, 100},
     [](NControl& window) -> std::vector<NControl*> {
       NControl& client = Client(window, {200, 100});
       client.layoutsaveratiox = client.layoutsaveratioy = true;
       return {&client};
     },
     {{100, 0, 200, 100}}},
    // Centred once inside the border: 10 + 5 + (100 - 40) / 2.
    {"centred in a bordered cell",
     {120, 100},
     [](NControl& window) -> std::vector<NControl*> {
       new NRectLayout(window, 10, 0, 0, 0);
       NControl& client = Client(window, {40, 20}, {0, 0});
       client.layoutplacement = 0;
       client.LayoutBorder = {5, 5};
       return {&client};
     },
     {{45, 40, 40, 20}}},
};

class PlacementTest : public LayoutTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, ChildrenEndUpInTheirCells) {
  const PlacementCase& given = GetParam();
  NControl& window = MakeLayoutWindow(given.window);
  const std::vector<NControl*> children = given.build(window);
  window.ArrangeClientArea();
  ASSERT_EQ(children.size(), given.expected.size());
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(PlacedOf(*children[i]), given.expected[i]) << "child " << i;
  // Placing again changes nothing: every size and offset is applied once.
  window.ArrangeClientArea();
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(PlacedOf(*children[i]), given.expected[i]) << "child " << i << ", again";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlacementTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

} // namespace
