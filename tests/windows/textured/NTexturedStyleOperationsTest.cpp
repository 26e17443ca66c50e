// What the textured style answers its controls from their elements: content
// rectangles and outer sizes, the scroll bar's cursor and lengths, the
// tracker's value positions and value button, and the row, tree, tab, menu
// bar and splitter parts it paints with the text shade they leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TexturedStyleFixture.h"
#include "controls/lists/NItemGrid.h"
#include "controls/scales/NScrollBar.h"
#include "controls/standard/NTracker.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/MaskStream.h"
#include "gui/ControlFixture.h"

namespace {

using Style = NTexturedStyle;
using Span = NStyleBase::NScrollBarSpan;

// Asks a textured style the questions its controls ask, about rectangles, sizes, cursors,
// positions and painted parts, and compares the answers with numbers worked out from one small
// definition. OperationsDefinition writes that definition, and the fixture loads it with its
// pictures and reads it before each test. Painting goes to a recording drawer that keeps its calls
// as text. Address turns a bitmap's pointer into the text to search for in those calls, which is
// how a test tells which state set was painted. Tests that paint more than once clear the recorded
// calls in between.
std::string Address(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// A state set of its own pictures: normal, and clicked when named.
std::string StateSet(const char* element, const char* normal, const char* clicked = nullptr,
                     const std::string& attributes = "") {
  std::string set = std::string("<") + element + " " + attributes + "><normal><image id=\"" +
                    normal + "\"/></normal>";
  // Without a clicked picture the state is left out altogether, so the set defines only its normal
  // image.
  if (clicked) set += std::string("<clicked><image id=\"") + clicked + "\"/></clicked>";
  return set + "</" + element + ">";
}

// Every part an operation reads, each drawn from a picture of its own.
std::string OperationsDefinition() {
  // The values are chosen so that a mix-up shows: the horizontal arrows are 16 long and the
  // vertical ones 20, and only the rotator has a value button, although it shares the knob's
  // picture. Changing a number here moves the expected rectangles and sizes in the tests below.
  return "<colors disabledalpha=\"0.5\"/>"
         "<knob>" +
         ImageSet("knob", "borderx=\"2\" bordery=\"2\"") +
         "</knob>"
         "<rotator enablevaluebutton=\"1\">" +
         ImageSet("knob", "borderx=\"2\" bordery=\"2\"") +
         "</rotator>"
         "<button contentmovex=\"1\" contentmovey=\"1\">" +
         ImageSet("button",
                  "borderx=\"3\" bordery=\"3\" contentoffsetx=\"2\" contentoffsety=\"1\"") +
         "</button>"
         "<tracker bordersize=\"4\" enablevaluebutton=\"1\"><valuebutton width=\"60\" "
         "height=\"12\"/>" +
         ImageSet("track") +
         "</tracker>"
         "<hscrollbar arrowsize=\"16\" scrollbarsize=\"12\">" +
         ImageSet("bar", "width=\"8\" height=\"20\"") +
         "</hscrollbar>"
         "<vscrollbar arrowsize=\"20\"/>"
         "<progressbar>" +
         ImageSet("progress", "borderx=\"3\" bordery=\"2\" width=\"40\" height=\"30\"") +
         "</progressbar>"
         "<treecontrol invertlinecolor=\"1\" parentcrossoffset=\"3\"/>"
         "<listcontrol>" +
         StateSet("selector", "listselector") +
         StateSet("selecteditem", "listselected", nullptr, "inversion=\"Inverted\"") +
         "</listcontrol>"
         "<menu>" +
         StateSet("selector", "menuselector") +
         StateSet("selecteditem", "menuselected", nullptr, "inversion=\"By the parent\"") +
         "</menu>"
         "<tabset>" +
         StateSet("item", "tab", nullptr, "inversion=\"Not inverted\"") +
         StateSet("selecteditem", "selectedtab", nullptr, "inversion=\"Inverted\"") +
         "</tabset>"
         "<menubar>" +
         StateSet("item", "title") + StateSet("selecteditem", "hottitle") +
         "</menubar>"
         "<splitter>" +
         StateSet("vimage", "vsplit", "vsplitdragged") + StateSet("himage", "hsplit") +
         "</splitter>";
}

// A drawer whose style colours are opaque white.
class WhiteDrawer : public RecordingDrawer {
public:
  // The comma operator records the request first and then returns white, so the alpha the style
  // applies can be read directly from the painted colour.
  uint32_t GetColor(int32_t i) const override { return Note("GetColor", i), 0xFFFFFFFFu; }
};

class TexturedOperationsTest : public ControlTest {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override {
    ControlTest::SetUp();
    // The three check masks differ in size, 8, 9 and 10 square, and each needs one byte per pixel,
    // hence 64, 81 and 100 bytes.
    std::vector<std::pair<std::string, Bytes>> pictures = {
        {"knob", TgaImage(40, 40, ~0u)},
        {"on", MaskStream(8, 8, Bytes(64, 255))},
        {"off", MaskStream(9, 9, Bytes(81, 255))},
        {"grayed", MaskStream(10, 10, Bytes(100, 255))}};
    for (const char* name : {"button", "track", "bar", "progress", "listselector", "listselected",
                             "menuselector", "menuselected", "tab", "selectedtab", "title",
                             "hottitle", "vsplit", "vsplitdragged", "hsplit"})
      pictures.emplace_back(name, TgaImage(8, 8, 0xFF808080u));
    // Loading only supplies the definition; ReadStyle must follow, since the elements the tests
    // look at are filled from it.
    TexturedLibrary(OperationsDefinition(), pictures).LoadInto(style);
    style.ReadStyle(nullptr);
  }

  static StyledControl Control(int32_t element, NSize size, uint8_t flags = 1) {
    StyledControl control;
    control.StyleElement = element;
    control.WindowSize = size;
    control.Flags = flags;
    return control;
  }
  // Whether calls drew the first normal bitmap of set.
  static bool Drew(const std::vector<std::string>& calls, const NStyleStateImages& set,
                   int32_t state = NStyleStateImages::kNormal) {
    // The state picks the image list to look in, so a clicked picture can be told from the normal
    // one. An empty list counts as not drawn and keeps front() from being called on it.
    const NStyleBitmapList& bitmaps = set.Images[state].Bitmaps;
    if (bitmaps.empty()) return false;
    const std::string address = Address(&bitmaps.front()->Bitmap);
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find(address) != std::string::npos;
    });
  }
  static std::vector<std::string> Named(const std::vector<std::string>& calls, const char* what) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(what, 0) == 0) found.push_back(call);
    return found;
  }

  TestAssets assets;
  Style style;
  RecordingDrawer drawer;
};

// Rectangles include their last row and column. In a frame 60 high the 40 high band starts at (60
// - 40) / 2 = 10 and ends at 49; the border of 2 makes that 12 to 47. Across, 0 to 99 becomes 2 to
// 97. The rotator's value button moves only the left edge, to 41.
TEST_F(TexturedOperationsTest, KnobContentIsABandOfTheFrameHeightRightOfAValueButtonKnob) {
  struct Case {
    int32_t element;
    NRect content;
  } const cases[] = {
      {Style::kKnob, {2, 12, 97, 47}},     // 40 high, centred in 60, border (2, 2)
      {Style::kRotator, {41, 12, 97, 47}}, // with a value button: right of the knob
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    StyledControl knob = Control(c.element, {100, 60});
    NRect frame, content;
    style.GetContentRects(&knob, frame, content);
    EXPECT_EQ(content, c.content);
    EXPECT_EQ(frame, c.content);
  }
}

TEST_F(TexturedOperationsTest, ContentMovesByTheOffsetAndAPressedButtonByItsContentMove) {
  StyledControl button = Control(Style::kButton, {50, 20});
  NRect frame, content;
  style.GetContentRects(&button, frame, content);
  // Left is 0 + 3 + 2 = 5 and right 49 - 3 + 2 = 48; top is 0 + 3 + 1 = 4 and bottom 19 - 3 + 1 =
  // 17. The offset shifts the content without shrinking it, and the press below adds (1, 1) in the
  // same way.
  EXPECT_EQ(content, (NRect{5, 4, 48, 17})); // border 3, offset (2, 1)
  EXPECT_EQ(frame, content);

  button.Flags = NStyleStateImages::kEnabled | NStyleStateImages::kClickedFlag;
  style.GetContentRects(&button, frame, content);
  EXPECT_EQ(content, (NRect{6, 5, 49, 18}));
  EXPECT_EQ(frame, content);
}

// The definition enables the value button in both halves, so the difference comes from the
// control: a plain one gets an empty rectangle, and a tracker with kTrackerText set gets the
// button.
TEST_F(TexturedOperationsTest, ATrackerShowsItsValueButtonOnlyWhenTheControlAsksForIt) {
  const NSize size{200, 20};
  StyledControl plain = Control(Style::kTracker, size); // not a value control: asks for none
  NRect frame, content;
  style.GetContentRects(&plain, frame, content);
  EXPECT_EQ(content, (NRect{2, 2, 197, 17})); // the base rectangle, the track's border (2, 2)
  EXPECT_TRUE(style.GetTrackerValueButtonRect(&plain).IsEmpty());

  NControl& window = MakeWindow();
  auto* tracker = new NTracker(&window, NString("Tracker"));
  tracker->Size = size;
  tracker->ValueFlags |= NValueControl::kTrackerText;
  // With a width of 60 the button starts at 200 - 60 = 140. It takes the full height of 20, not
  // the 12 given in the definition.
  const NRect button{140, 0, 199, 19}; // the rightmost 60 columns
  EXPECT_EQ(style.GetTrackerValueButtonRect(tracker), button);
  style.GetContentRects(tracker, frame, content);
  EXPECT_EQ(content, button);
  EXPECT_EQ(frame, button);
  EXPECT_EQ(style.GetTrackerTextRect(tracker, tracker->ClientRect, {30, 10}, true), button);
}

TEST_F(TexturedOperationsTest, TrackerPositionsRunFromPToQUnclampedAndZeroWhenTheyMeet) {
  // The border size of 4 gives p = 4 and q = 199 - 4 = 195, a run of 191. Positions beyond either
  // end yield values below 0 or above 1, as 290 gives (290 - 4) / 191, so a caller that needs the
  // range 0 to 1 has to clamp.
  StyledControl tracker = Control(Style::kTracker, {200, 20}); // p = 4, q = 195
  EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(&tracker, 4), 0.0);
  EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(&tracker, 195), 1.0);
  EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(&tracker, 290), 286.0 / 191.0);
  EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(&tracker, 0), -4.0 / 191.0);
  // The tracker control's hook answers the same, whatever its client.
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&tracker, {50, 0, 60, 19}, false, 195), 1.0);

  // The last column is 8, so q = 8 - 4 = 4 equals p. The run is 0 and the answer is 0 for any
  // position tried, in place of a division by zero.
  StyledControl narrow = Control(Style::kTracker, {9, 20}); // p = q = 4
  EXPECT_EQ(style.TrackerPositionToValue(&narrow, 4), 0.0);
  EXPECT_EQ(style.TrackerPositionToValue(&narrow, 8), 0.0);
}

TEST_F(TexturedOperationsTest, ScrollBarCursorFollowsArrowsLocatorAndDrag) {
  StyledControl bar = Control(Style::kHScrollBar, {200, 12});
  EXPECT_EQ(style.GetScrollBarArrowLength(&bar), 16);
  // The bar is 200 long with its locator from 50 to 80. The start of the locator belongs to it,
  // while offset 184 no longer counts as the far arrow.
  const Span span{200, 50, 80, false};
  struct Case {
    int32_t offset;
    bool dragging;
    int32_t cursor;
  } const cases[] = {
      {10, false, 4}, {190, false, 4}, {184, false, 0}, // arrows end at 16 and 200 - 16
      {60, false, 9}, {50, false, 9},  {100, false, 0}, {100, true, 9}, {10, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Span at = span;
    at.Dragging = c.dragging;
    EXPECT_EQ(style.GetScrollBarCursor(&bar, c.offset, at), c.cursor);
  }
}

// Each kind has its own rule for growing from content to outer size. The rotator adds the knob
// beside the content, 30 + 40 + 4 = 74, while the plain knob only takes the larger of the two. The
// progress bar adds its borders first, 10 + 6 = 16, and is then raised to the picture's 40.
TEST_F(TexturedOperationsTest, MinimalSizesKeepEachKindsPictureAndKnob) {
  struct Case {
    int32_t element;
    NSize content, outer;
  } const cases[] = {
      {Style::kKnob, {30, 10}, {40, 40}},     // max(30 + 4, 40), max(10 + 4, 40)
      {Style::kKnob, {50, 45}, {54, 49}},     // the content wins
      {Style::kRotator, {30, 10}, {74, 40}},  // value button: 30 + 40 + 4
      {Style::kHScrollBar, {5, 5}, {12, 20}}, // max(scrollbarsize, image) each way
      {Style::kHScrollBar, {90, 5}, {90, 20}},
      {Style::kProgressBar, {10, 5}, {40, 30}}, // raised to the image
      {Style::kProgressBar, {50, 40}, {56, 44}},
      {Style::kButton, {10, 5}, {16, 11}}, // the base: borders (3, 3)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    StyledControl control = Control(c.element, {100, 60});
    EXPECT_EQ(style.GetOuterSize(&control, c.content, 1), c.outer);
  }
}

TEST_F(TexturedOperationsTest, CheckIconsByStateAtTheIconAlphaTimesTheStateAlphas) {
  struct Case {
    int32_t check;
    uint8_t state;
    const NAlphaMask* icon;
    const char* colour;
  } const cases[] = {
      {0, 1, &style.ControlCheckIcons.Off, "ffffffff"},
      {1, 1, &style.ControlCheckIcons.On, "ffffffff"},
      {2, 1, &style.ControlCheckIcons.Grayed, "ffffffff"},
      {3, 1, &style.ControlCheckIcons.On, "ffffffff"},
      {1, 0, &style.ControlCheckIcons.On, "7fffffff"}, // disabledalpha 0.5: f = 127
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    // A new drawer for each case keeps the list to one paint, which the count of exactly one mask
    // relies on.
    WhiteDrawer white;
    white.state = c.state;
    style.PaintCheckIcon(white, c.check, {0, 0, 19, 19});
    const std::vector<std::string> masks = Named(white.calls, "AlphaMask ");
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_NE(masks[0].find(Address(c.icon)), std::string::npos) << masks[0];
    EXPECT_NE(masks[0].find(std::string(" ") + c.colour + " "), std::string::npos) << masks[0];
  }
}

// The line colour is inverted by the definition, so lines and outline come out black. A collapsed
// node is a disc in that colour with a white plus, two pixels each way from (5, 5); an expanded
// one is filled white and has no plus.
TEST_F(TexturedOperationsTest, TreeLinesOfAWhiteShapeTurnBlackWithAWhitePlus) {
  StyledControl tree = Control(Style::kControl, {100, 100});
  style.PaintTreeExpander(&tree, drawer, {0, 0, 10, 10}, 5, 5, false);
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{
                              "FillCircle (5,5) 3 ff000000 m1",
                              "Circle (5,5) 3 ff000000 m1",
                              "Line (3,5) (7,5) pen ffffffff 1 m1",
                              "Line (5,3) (5,7) pen ffffffff 1 m1",
                          }));
  drawer.calls.clear();
  style.PaintTreeExpander(&tree, drawer, {0, 0, 10, 10}, 5, 5, true);
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"FillCircle (5,5) 3 ffffffff m1",
                                                    "Circle (5,5) 3 ff000000 m1"}));
  drawer.calls.clear();
  style.PaintTreeLine(&tree, drawer, 1, 2, 1, 20);
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"Line (1,2) (1,20) pen ff000000 1 m1"}));
}

TEST_F(TexturedOperationsTest, ListItemsPaintTheirSetsAndLeaveTheTextShadeOfTheSelectedItem) {
  struct Case {
    const char* what;
    int32_t element;
    uint8_t itemFlags;
    bool highlighted;
    bool elementInversion;
    bool selectedDrawn, selectorDrawn, inverted;
  } const cases[] = {
      {"selected", Style::kControl, NStyleBase::kItemSelected, false, false, true, false, true},
      {"highlighted", Style::kControl, 0, true, false, false, true, true},
      {"plain row", Style::kControl, 0, false, true, false, false, true},
      {"plain row of a plain list", Style::kControl, 0, false, false, false, false, false},
      {"menu, by the parent", Style::kMenu, NStyleBase::kItemSelected, true, false, true, true,
       false},
      {"menu, by the parent inverted", Style::kMenu, NStyleBase::kItemSelected, false, true, true,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StyledControl list = Control(c.element, {100, 100});
    // Starting from the opposite value makes a paint that leaves the flag alone fail.
    list.Inverted = !c.inverted;
    list.ElementInversion = c.elementInversion;
    const bool menu = c.element == Style::kMenu;
    drawer.calls.clear();
    style.PaintListItem(&list, drawer, {0, 0, 99, 13}, c.itemFlags, c.highlighted);
    EXPECT_EQ(Drew(drawer.calls, menu ? style.MenuSelectedItem : style.ListSelectedItem),
              c.selectedDrawn);
    EXPECT_EQ(Drew(drawer.calls, menu ? style.MenuSelector : style.ListSelector), c.selectorDrawn);
    EXPECT_EQ(list.Inverted, c.inverted);
  }
}

TEST_F(TexturedOperationsTest, TabsAndMenuBarTitlesPaintTheirItemOrSelectedItemSet) {
  StyledControl tabs = Control(Style::kTabSet, {200, 20});
  style.PaintTabItem(&tabs, drawer, {0, 0, 49, 19}, true);
  EXPECT_TRUE(Drew(drawer.calls, style.TabSet.SelectedItem));
  EXPECT_FALSE(Drew(drawer.calls, style.TabSet.Item));
  // Both tab sets state their inversion outright, so painting the unselected tab next has to clear
  // the flag this one set.
  EXPECT_TRUE(tabs.Inverted); // the selected tab's "Inverted"
  drawer.calls.clear();
  style.PaintTabItem(&tabs, drawer, {50, 0, 99, 19}, false);
  EXPECT_TRUE(Drew(drawer.calls, style.TabSet.Item));
  EXPECT_FALSE(tabs.Inverted);

  StyledControl bar = Control(Style::kMenuBar, {200, 20});
  drawer.calls.clear();
  style.PaintMenuBarItem(&bar, drawer, {0, 0, 49, 19}, true, true);
  EXPECT_TRUE(Drew(drawer.calls, style.MenuBar.SelectedItem));
  drawer.calls.clear();
  // Only the first of the two flags changes between the calls, so it alone decides which set is
  // painted.
  style.PaintMenuBarItem(&bar, drawer, {0, 0, 49, 19}, false, true);
  EXPECT_TRUE(Drew(drawer.calls, style.MenuBar.Item));
  EXPECT_FALSE(Drew(drawer.calls, style.MenuBar.SelectedItem));
}

TEST_F(TexturedOperationsTest, SplittersPaintTheirDirectionsSetClickedWhileDragged) {
  StyledControl grid = Control(Style::kPanel, {200, 200});
  struct Case {
    int32_t direction;
    bool dragging;
    const NStyleStateImages* set;
    int32_t state;
  } const cases[] = {
      {NStyleBase::kSplitterBetweenColumns, false, &style.VSplitter, NStyleStateImages::kNormal},
      {NStyleBase::kSplitterBetweenColumns, true, &style.VSplitter, NStyleStateImages::kClicked},
      {NStyleBase::kSplitterBetweenRows, false, &style.HSplitter, NStyleStateImages::kNormal},
      {0, false, &style.HSplitter, NStyleStateImages::kNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    drawer.calls.clear();
    // The drawer is left in a clicked state on purpose. The clicked picture must follow the
    // dragging argument and not this state, which the check on undragged splitters confirms.
    drawer.state = NStyleStateImages::kEnabled | NStyleStateImages::kClickedFlag;
    style.PaintSplitter(&grid, drawer, {0, 0, 5, 99}, c.direction, c.dragging);
    EXPECT_TRUE(Drew(drawer.calls, *c.set, c.state));
    if (!c.dragging) {
      EXPECT_FALSE(Drew(drawer.calls, style.VSplitter, NStyleStateImages::kClicked));
    }
  }
}

} // namespace

namespace {

// The same answers are now reached through real controls, which find the style through the window
// they belong to.
TEST_F(TexturedOperationsTest, ControlsReachThePartsThroughTheStyleTheyHold) {
  NControl& window = MakeWindow({300, 200});
  window.SetStyle(&style);

  // The vertical bar's arrows are 20 long.
  auto* bar = new NScrollBar(&window, NString("Bar"), 0, 0, 100, 0, 10);
  bar->Size = {12, 200};
  // The locator's ends are set by hand because the bar is not painted here, and painting is what
  // would place them.
  bar->ThumbStart = 50;
  bar->ThumbEnd = 80;
  NCursor* custom = nullptr;
  // Offset 18 lies on an arrow only if the vertical length of 20 is used; with the horizontal 16
  // it would be past it.
  EXPECT_EQ(bar->GetCursorShape({5, 18}, custom), 4);
  EXPECT_EQ(bar->GetCursorShape({5, 100}, custom), 0);
  EXPECT_EQ(bar->GetCursorShape({5, 60}, custom), 9);

  auto* grid = new NItemGrid(&window, NString("Grid"), false);
  grid->Size = {200, 100};
  grid->ClientRect = {0, 0, 199, 99};
  // Two by one cells leave a single gap, between columns, so only the vertical splitter may appear
  // in the calls.
  grid->SetGridSize(2, 1);
  grid->Realign();
  drawer.calls.clear();
  grid->Paint(drawer);
  EXPECT_TRUE(Drew(drawer.calls, style.VSplitter));
  EXPECT_FALSE(Drew(drawer.calls, style.HSplitter));
}

} // namespace
