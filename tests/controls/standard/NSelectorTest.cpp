/*
 * Drives the selector through its cells, its bound value, mouse and keys, saved state and XML
 * description. A selector gets its cells either one by one through AddItem or from a list value
 * bound to it, and the cell rectangles are read after Realign. Changes of the index travel through
 * the process event queue, so the tests run the queue before they compare the count of changes.
 * Several tests rely on that count staying the same when a change is meant to be quiet.
 */
#include "controls/standard/NSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/ValueControlFixture.h"
#include "controls/standard/NStandardControlCreators.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NVariant.h"
#include "drawer/RecordingDrawer.h"
#include "gui/DescriptionText.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueList.h"

namespace {

// A list value of count items that reports any normalized position, as a
// value bound to a parameter between its steps does.
class PositionedList : public NValueList {
public:
  // All texts are stored before the first c_str is taken, because a growing vector may move its
  // strings and leave earlier pointers dangling. The items then point into mTable, which must not
  // change afterwards. For a count of 3 the texts are v0, v1 and v2.
  PositionedList(int32_t count, double position) : NValueList(NValueRef<int32_t>(0)) {
    for (int32_t i = 0; i < count; ++i) mTexts.push_back("v" + std::to_string(i));
    for (const std::string& text : mTexts) mTable.push_back(text.c_str());
    mItems = mTable.data();
    SetItems(&mItems, count);
    mPosition = position;
  }
  // Returns the position as given, without moving it to an item's step, so the selector has to do
  // the rounding.
  double GetNormalized() const override { return mPosition; }

private:
  std::vector<std::string> mTexts;
  std::vector<const char*> mTable;
  const char* const* mItems = nullptr;
  double mPosition = 0.0;
};

// Adds selector helpers to the value control fixture, whose change counter Posted reads.
class SelectorTest : public ValueControlTest {
protected:
  // A selector of count cells "c0", "c1", ..., width by 30 pixels, laid out.
  NSelector& MakeSelector(int32_t count, int32_t width = 100, bool grid = false,
                          int32_t columns = 1) {
    NSelector& selector = MakeControl<NSelector>();
    for (int32_t i = 0; i < count; ++i)
      selector.AddItem(NCaptionHandle(NString::FromAnsi(("c" + std::to_string(i)).c_str()), 24));
    selector.Grid = grid;
    selector.Columns = columns;
    Place(selector, {10, 10}, {width, 30});
    // The tests compare cell rectangles right after this helper returns, so the cells are laid out
    // here, once the grid settings and the size are known.
    selector.Realign();
    return selector;
  }
  // Gives the edges as "left..right top..bottom". Both ends belong to the cell, so "0..32" is 33
  // pixels wide.
  static std::string Cell(const NSelector& selector, int32_t index) {
    const NRect& r = selector.GetItem(index).Rect;
    return std::to_string(r.Left) + ".." + std::to_string(r.Right) + " " + std::to_string(r.Top) +
           ".." + std::to_string(r.Bottom);
  }
  static std::string CaptionText(const NSelector& selector, int32_t index) {
    NString text;
    selector.GetItem(index).Caption.GetText(text);
    return Text(text);
  }
  // Delivers the waiting events first, since a change is counted only when the queue runs. The
  // result is the running total for the test, not the number since the last call.
  int32_t Posted() {
    NEventQueue::ProcessQueue().ExecutePending();
    return changes.changes;
  }
};

// Each edge is the index times the width divided by the count: for 100 pixels and 3 cells the
// cells start at 0, 33 and 66. The last cell ends at 99 and takes the spare pixel, so no gap is
// left.
TEST_F(SelectorTest, CellsShareTheClientAreaByIntegerDivision) {
  NSelector& row = MakeSelector(3);
  EXPECT_EQ(Cell(row, 0), "0..32 0..29");
  EXPECT_EQ(Cell(row, 1), "33..65 0..29");
  EXPECT_EQ(Cell(row, 2), "66..99 0..29");

  // Five cells in three columns: two rows, the second's cells as wide as the
  // first's.
  NSelector& grid = MakeSelector(5, 90, true, 3);
  // Here 90 / 3 gives columns of 30 pixels and 30 / 2 gives rows of 15. The last row has only two
  // cells, which do not stretch into the free third place.
  const char* const expected[] = {"0..29 0..14", "30..59 0..14", "60..89 0..14", "0..29 15..29",
                                  "30..59 15..29"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Cell(grid, i), expected[i]) << i;
  int32_t bits = 0;
  grid.GetResizableDirections(bits);
  EXPECT_EQ(bits, 3);
}

TEST_F(SelectorTest, ContentSizeIsTheLargestCaptionPlusSpacingPerCell) {
  NSelector& empty = MakeSelector(0);
  int32_t x = 0, y = 0;
  empty.GetExtraSize(x, y);
  // 16 design pixels at the style's scale of 1.
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
  RecordingDrawer drawer;
  empty.Paint(drawer);
  // An empty selector may query the drawer, but any call whose name does not begin with "Get"
  // would mean that it painted something.
  for (const std::string& call : drawer.calls) EXPECT_EQ(call.rfind("Get", 0), 0u) << call;

  NSelector& row = MakeSelector(5, 100);
  int32_t w = 0, h = 0;
  row.GetExtraSize(w, h);
  NSelector& grid = MakeSelector(5, 100, true, 3);
  int32_t gw = 0, gh = 0;
  grid.GetExtraSize(gw, gh);
  ASSERT_GT(w, 0);
  // The row's width must split evenly into five equal cells, or the cell width taken from it below
  // would be wrong. The grid then needs three such widths and two row heights.
  ASSERT_EQ(w % 5, 0);
  const int32_t cellWidth = w / 5;
  EXPECT_EQ(gw, cellWidth * 3);
  EXPECT_EQ(gh, h * 2);
}

TEST_F(SelectorTest, TheValueGivesTheCellsAndTheIndexHalvesToEven) {
  struct Case {
    int32_t items;
    double position;
    int32_t index;
  };
  // The index is the position times the last index, rounded: 0.625 * 4 = 2.5 and 0.375 * 4 = 1.5
  // both give 2, while 0.125 * 4 = 0.5 gives 0. With one item the last index is 0, so even
  // position 1.0 gives cell 0.
  const Case cases[] = {{5, 0.625, 2}, {5, 0.375, 2}, {5, 0.125, 0}, {5, 1.0, 4}, {1, 1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    PositionedList list(c.items, c.position);
    NSelector& selector = MakeControl<NSelector>(&list, false, true);
    ASSERT_EQ(selector.GetItemCount(), c.items);
    EXPECT_EQ(CaptionText(selector, c.items - 1), "v" + std::to_string(c.items - 1));
    EXPECT_EQ(selector.GetCurrentIndex(), c.index);
    // The list ends with this pass of the loop while the selector stays in the window, so the
    // value is unbound first; otherwise the selector would keep a pointer to a dead list.
    selector.SetValueObject(nullptr, false);
  }
  EXPECT_EQ(Posted(), 0);

  TextList list({"a", "b", "c"});
  NSelector& selector = MakeControl<NSelector>(&list.value, false, true);
  Place(selector, {10, 10}, {90, 30});
  selector.Realign();
  // An index past the end is clamped to the last cell, 7 to 2, and the bound value follows it to
  // 1.0.
  selector.SetCurrentIndex(7, true);
  EXPECT_EQ(selector.GetCurrentIndex(), 2);
  EXPECT_EQ(list.value.GetNormalized(), 1.0);
  EXPECT_EQ(Posted(), 1);
  // A change of the value reaches the cells at the next refresh, quietly.
  list.value.SetNormalized(0.5);
  selector.InvalidateAll();
  EXPECT_EQ(selector.GetCurrentIndex(), 1);
  EXPECT_EQ(Posted(), 1);

  // A value bound as the description's builders bind one replaces the cells.
  TextList other({"x", "y"}, 1);
  selector.BindValue(&other.value, 0);
  ASSERT_EQ(selector.GetItemCount(), 2);
  EXPECT_EQ(CaptionText(selector, 0), "x");
  EXPECT_EQ(selector.GetCurrentIndex(), 1);
  // Unbinding takes the cells away with the value and posts no change.
  selector.BindValue(nullptr, 0);
  EXPECT_EQ(selector.GetItemCount(), 0);
  EXPECT_EQ(Posted(), 1);
}

TEST_F(SelectorTest, ClicksAndArrowsChooseCellsAndPostOnce) {
  NSelector& selector = MakeSelector(3);
  // (10, 10) is the control's corner: cell 1 starts at x 43.
  NInputEvent click = Event(NInputEvent::kLeftDown, 50, 20);
  EXPECT_EQ(selector.OnMouse(click), 1);
  EXPECT_EQ(selector.GetCurrentIndex(), 1);
  EXPECT_EQ(selector.GetHoverIndex(), 1);
  EXPECT_EQ(Posted(), 1);
  // The same cell again changes nothing.
  selector.OnMouse(click);
  EXPECT_EQ(Posted(), 1);

  // The move at x 100 is 90 inside the control and falls in cell 2, which spans 66 to 99. It
  // changes only the hover index.
  NInputEvent move = Event(NInputEvent::kMove, 100, 20);
  selector.OnMouse(move);
  EXPECT_EQ(selector.GetHoverIndex(), 2);
  NInputEvent leave = Event(12);
  selector.OnMouse(leave);
  EXPECT_EQ(selector.GetHoverIndex(), -1);

  struct Step {
    int32_t key;
    int32_t index;
    int32_t posted;
  };
  // The posted column is a running total that starts at 1 from the click above. An arrow at either
  // end is still handled, with a result of 1, but leaves both the index and the total alone.
  const Step steps[] = {{kKeyRight, 2, 2}, {kKeyRight, 2, 2}, {kKeyLeft, 1, 3},
                        {kKeyLeft, 0, 4},  {kKeyLeft, 0, 4}};
  for (const Step& step : steps) {
    NInputEvent down = Key(NInputEvent::kKeyDown, step.key);
    EXPECT_EQ(selector.OnMouse(down), 1);
    NInputEvent up = Key(NInputEvent::kKeyUp, step.key);
    EXPECT_EQ(selector.OnMouse(up), 1);
    EXPECT_EQ(selector.GetCurrentIndex(), step.index);
    EXPECT_EQ(Posted(), step.posted);
  }
}

TEST_F(SelectorTest, WindowStateKeepsTheIndexClampedAndQuiet) {
  NSelector& selector = MakeSelector(4);
  selector.SetCurrentIndex(2, false);
  NXmlElement saved;
  EXPECT_TRUE(selector.SaveWindowState(saved));
  ASSERT_TRUE(saved.HasAttribute("selected"));
  EXPECT_EQ(saved.GetAttribute().ToInt(), 2);

  struct Case {
    const char* selected;
    int32_t index;
  };
  // With four cells, 9 is clamped to 3 and -4 to 0, and a text that is no number selects cell 0.
  const Case cases[] = {{"9", 3}, {"-4", 0}, {"1", 1}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    NXmlElement state;
    state.SetAttribute("selected", NVariant(NString::FromAnsi(c.selected)));
    selector.LoadWindowState(state);
    EXPECT_EQ(selector.GetCurrentIndex(), c.index);
  }
  EXPECT_EQ(Posted(), 0);

  // Without "selected" the value reads its own state, and the cells follow
  // at the next refresh.
  TextList list({"a", "b", "c"});
  NSelector& bound = MakeControl<NSelector>(&list.value, false, true);
  list.value.SelectItem(2);
  NXmlElement valueState;
  // The qualified call bypasses the selector's own SaveWindowState, so the state holds what the
  // value saved and no "selected".
  ASSERT_TRUE(bound.NValueControl::SaveWindowState(valueState));
  ASSERT_FALSE(valueState.HasAttribute("selected"));
  // The value is moved away from the saved item first, so that loading has something to restore.
  list.value.SelectItem(0);
  bound.InvalidateAll();
  ASSERT_EQ(bound.GetCurrentIndex(), 0);
  bound.LoadWindowState(valueState);
  bound.InvalidateAll();
  EXPECT_EQ(list.value.GetNormalized(), 1.0);
  EXPECT_EQ(bound.GetCurrentIndex(), 2);
  EXPECT_EQ(Posted(), 0);
}

TEST_F(SelectorTest, TheDescribedSelectorTakesItsItems) {
  // The creators must be installed before the window reads the description, since they make the
  // control for the selector element.
  InstallStandardControlCreators();
  NControl& window = MakeWindow();
  NXmlElement root;
  ParseDescription(root, R"(<window><selector><item>Low</item><item>High</item></selector></window>)");
  window.ReadAttributes(root);
  ASSERT_EQ(window.Children.size(), 1u);
  auto* selector = dynamic_cast<NSelector*>(window.Children[0]);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->StyleElement, NSelector::kElementSelector);
  ASSERT_EQ(selector->GetItemCount(), 2);
  EXPECT_EQ(CaptionText(*selector, 0), "Low");
  EXPECT_EQ(CaptionText(*selector, 1), "High");
  EXPECT_EQ(selector->GetItem(1).Caption.GetAlignment(), 24);
}

} // namespace
