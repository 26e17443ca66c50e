/*
 * Drives a zoomer through its buttons, methods, scroll bar and stored attributes, and checks which
 * page of a total range it shows. The page is a start and a size in the range's own units, and the
 * bar mirrors it on a fixed integer scale, so a change on either side must reach the other. Button
 * clicks are posted and take effect when the queue runs, while direct calls such as SetRange act
 * at once. The changes counter tells notified steps from silent ones, which a flag to calls such
 * as SetRange and Scroll selects.
 */
#include "controls/scales/NZoomer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/controls/ValueControlFixture.h"
#include "controls/standard/NButton.h"
#include "controls/scales/NScrollBar.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kAll =
    NZoomer::kZoomIn | NZoomer::kZoomOut | NZoomer::kZoomDefault | NZoomer::kZoomLock;
// Serves as the arrow length and as the least thumb length. A bar 232 pixels long then keeps 232 -
// 2 * 16 = 200 pixels of track.
constexpr int32_t kZoomerArrow = 16;
constexpr int32_t kZoomerCursorLink = 4, kZoomerCursorMove = 9;

class ZoomerTest : public ValueControlTest {
protected:
  NZoomer& MakeZoomer(int32_t buttons = kAll, double minimum = 0.0, double maximum = 1.0,
                      double minPage = 0.1) {
    return MakeControl<NZoomer>(NZoomer::kHorizontal, minimum, maximum, buttons, minPage);
  }
  static void Click(NButton& button) {
    button.Click({});
    RunPosted();
  }
};

TEST_F(ZoomerTest, TenZoomStepsKeepTheCentreThenTheMinimumPageClamps) {
  NZoomer& zoomer = MakeZoomer();
  EXPECT_FALSE(zoomer.DefaultButton->enabled); // the page covers the range
  double expected = 1.0;
  for (int32_t step = 1; step <= 10; ++step) {
    Click(*zoomer.ZoomInButton);
    expected *= 0.8;
    EXPECT_NEAR(zoomer.PageSize.Get(), expected, 1e-12) << step;
    EXPECT_NEAR(zoomer.PageStart.Get() + zoomer.PageSize.Get() / 2, 0.5, 1e-12) << step;
  }
  // 0.8 to the tenth power is 0.107374, still above the minimum page of 0.1, so one more step is
  // allowed.
  EXPECT_NEAR(zoomer.PageSize.Get(), 0.107374, 1e-6);
  EXPECT_TRUE(zoomer.ZoomInButton->enabled);
  EXPECT_TRUE(zoomer.DefaultButton->enabled);
  EXPECT_TRUE(zoomer.ScrollBar->enabled);
  Click(*zoomer.ZoomInButton);
  // A full eleventh step would give about 0.0859, so the page stops at 0.1 and the plus button
  // goes off.
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.1);
  EXPECT_FALSE(zoomer.ZoomInButton->enabled);
  EXPECT_EQ(changes.changes, 11);

  Click(*zoomer.DefaultButton);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 1.0);
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get(), 0.0);
  EXPECT_FALSE(zoomer.ScrollBar->enabled);
  EXPECT_FALSE(zoomer.ZoomOutButton->enabled);
}

TEST_F(ZoomerTest, ZoomStepsAboutTheCentreOrAPointAndClampAtTheEnds) {
  // Zooming in multiplies the page by 0.8 and zooming out by 1.25, so the two undo each other. A
  // given point keeps its relative place: 0.3 is a fifth into a page of 0.5 from 0.2, so the new
  // page of 0.4 starts at 0.3 - 0.2 * 0.4 = 0.22. Near the end, a page centred on 0.85 that grows
  // to 0.375 would reach 1.0375, so its start is pulled back to 1 - 0.375 = 0.625.
  struct Case {
    const char* what;
    double start, size;
    void (*step)(NZoomer&);
    double wantStart, wantSize;
  } cases[] = {
      {"in then out", 0.2, 0.5, [](NZoomer& z) { z.ZoomIn(true, false), z.ZoomOut(true, false); },
       0.2, 0.5},
      {"out near the end", 0.7, 0.3, [](NZoomer& z) { z.ZoomOut(true, false); }, 0.625, 0.375},
      {"in at 0.3", 0.2, 0.5, [](NZoomer& z) { z.ZoomInAt(0.3, true, false); }, 0.22, 0.4},
      {"out at 0.3", 0.22, 0.4, [](NZoomer& z) { z.ZoomOutAt(0.3, true, false); }, 0.2, 0.5},
      {"out at the start", 0.0, 0.5, [](NZoomer& z) { z.ZoomOutAt(0.0, true, false); }, 0.0,
       0.625},
  };
  for (const Case& c : cases) {
    NZoomer& zoomer = MakeZoomer();
    zoomer.SetRange(0.0, 1.0, c.start, c.size, false);
    c.step(zoomer);
    EXPECT_NEAR(zoomer.PageStart.Get(), c.wantStart, 1e-12) << c.what;
    EXPECT_NEAR(zoomer.PageSize.Get(), c.wantSize, 1e-12) << c.what;
  }
}

TEST_F(ZoomerTest, APageLongerThanTheRangeShrinksAndDisablesBarAndWideningButtons) {
  NZoomer& zoomer = MakeZoomer();
  zoomer.SetRange(0.0, 1.0, 0.3, 0.5, true);
  EXPECT_TRUE(zoomer.ScrollBar->enabled);
  EXPECT_TRUE(zoomer.ZoomOutButton->enabled);
  zoomer.SetRange(0.0, 1.0, 0.3, 5.0, true);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 1.0);
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get(), 0.0);
  EXPECT_FALSE(zoomer.ScrollBar->enabled);
  EXPECT_FALSE(zoomer.ZoomOutButton->enabled);
  EXPECT_FALSE(zoomer.DefaultButton->enabled);
  EXPECT_EQ(changes.changes, 2);
  // A range of no length scales by the fallback and stays usable.
  zoomer.SetRange(2.0, 2.0, 2.0, 0.0, false);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.1);
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get(), 2.0);
  EXPECT_EQ(zoomer.ScrollBar->Position, 0);
}

TEST_F(ZoomerTest, BarRunsOnTheFixedScaleAndItsThumbDragMovesThePage) {
  NZoomer& zoomer = MakeZoomer(0, 10.0, 110.0);
  zoomer.SetRange(10.0, 110.0, 10.0, 20.0, false);
  NScrollBar& bar = *zoomer.ScrollBar;
  EXPECT_EQ(bar.Minimum, 0);
  EXPECT_EQ(bar.Maximum, NZoomer::kScrollUnits);
  EXPECT_EQ(bar.Position, 0);
  EXPECT_EQ(bar.PageSize, 214748365); // 20 of 100 of 2^30 - 1, rounded
  Place(zoomer, {10, 10}, {232, 12});
  Place(bar, {0, 0}, {232, 12});
  // The cursor shape and the drag depend on the thumb's pixels, and this test paints nothing, so
  // it computes them itself. A fifth of the 200-pixel track gives a thumb of 40 pixels from 16 on.
  bar.ComputeThumb(kZoomerArrow, kZoomerArrow);
  ASSERT_EQ(bar.ThumbStart, 16);
  NCursor* custom = nullptr;
  EXPECT_EQ(bar.GetCursorShape({2, 5}, custom), kZoomerCursorLink);
  EXPECT_EQ(bar.GetCursorShape({20, 5}, custom), kZoomerCursorMove);

  // Grab the thumb 4 pixels in and put its start 40% along the 200-pixel track.
  Route(*zoomer.Window, Event(NInputEvent::kLeftDown, 10 + 20, 15, kModifierLeftButton));
  // Window x 110 is bar x 100. Less the 4 pixels of the grab, the thumb starts at 96, which is 80
  // track pixels past the arrow.
  Route(*zoomer.Window, Event(NInputEvent::kMove, 10 + 100, 15, kModifierLeftButton));
  Route(*zoomer.Window, Event(NInputEvent::kLeftUp, 10 + 100, 15));
  // 40% of the 100 units above the minimum gives 10 + 40 = 50, written here as the page's centre
  // less half a page.
  EXPECT_NEAR(zoomer.PageStart.Get(), 60.0 - 20.0 / 2, 1e-6);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 20.0);
  EXPECT_EQ(changes.changes, 1);
  bar.ComputeThumb(kZoomerArrow, kZoomerArrow);
  // The thumb now starts at pixel 96, so x 20 has become bare track.
  EXPECT_EQ(bar.GetCursorShape({20, 5}, custom), 0);
}

TEST_F(ZoomerTest, ScrollMovesBarLinesAndNotifiesEachLine) {
  NZoomer& zoomer = MakeZoomer();
  zoomer.SetRange(0.0, 1.0, 0.5, 0.25, false);
  const int32_t line = zoomer.ScrollBar->GetLineSize();
  const int32_t before = zoomer.ScrollBar->Position;
  // A positive count scrolls towards the start of the range.
  zoomer.Scroll(3, true);
  // Each notified line comes back through the page start, within a unit.
  EXPECT_NEAR(zoomer.ScrollBar->Position, before - 3 * line, 3);
  EXPECT_EQ(changes.changes, 3);
  // A line is 1/64 of the range here, so the start falls from 0.5 to 0.453125.
  EXPECT_NEAR(zoomer.PageStart.Get(), 0.5 - 3.0 / 64, 1e-8);
  zoomer.Scroll(-1, false);
  EXPECT_NEAR(zoomer.ScrollBar->Position, before - 2 * line, 3);
  EXPECT_EQ(changes.changes, 3);
  zoomer.Scroll(0, true);
  EXPECT_EQ(changes.changes, 3);
}

TEST_F(ZoomerTest, LockDisablesZoomButUnlessForcedAndLeavesScrolling) {
  NZoomer& zoomer = MakeZoomer();
  zoomer.SetRange(0.0, 1.0, 0.2, 0.5, false);
  Click(*zoomer.LockButton);
  EXPECT_TRUE(zoomer.IsLocked());
  EXPECT_TRUE(zoomer.LockButton->IsSelected());
  EXPECT_EQ(changes.changes, 0); // the lock only changes the buttons
  for (NButton* button : {zoomer.ZoomInButton, zoomer.ZoomOutButton, zoomer.DefaultButton})
    EXPECT_FALSE(button->enabled) << Text(button->Name);
  // The last argument is the force flag. Without it a locked zoomer ignores both calls.
  zoomer.ZoomIn(true, false);
  zoomer.ZoomOutAt(0.3, true, false);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.5);
  zoomer.ZoomIn(true, true);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.4);
  zoomer.Scroll(1, true);
  EXPECT_LT(zoomer.PageStart.Get(), 0.25);

  // A shared lock drives the zoomer and its button.
  uint8_t shared = 0;
  zoomer.BindLock(NBoolBinding(&shared), true);
  // The bound value is 0 and replaces the lock set by the click, so the buttons come back without
  // another click.
  EXPECT_FALSE(zoomer.IsLocked());
  EXPECT_FALSE(zoomer.LockButton->IsSelected());
  EXPECT_TRUE(zoomer.ZoomInButton->enabled);
  Click(*zoomer.LockButton);
  EXPECT_EQ(shared, 1);
}

TEST_F(ZoomerTest, ExternalZoomHandsTheStepToTheOwnerAndKeepsTheCentre) {
  NZoomer& zoomer = MakeZoomer();
  zoomer.SetRange(0.0, 1.0, 0.2, 0.5, false);
  zoomer.ExternalZoom = true;
  struct Owner : NEventTarget {
    void OnIn(NControlEventData& data) {
      ++requests;
      auto& zoomer = static_cast<NZoomer&>(*data.control);
      // The owner sets only the size. The zoomer then moves the start to keep the centre, here to
      // 0.45 - 0.125 = 0.325.
      zoomer.PageSize.Set(zoomer.PageSize.Get() / 2);
    }
    void OnOut(NControlEventData&) { ++outRequests; }
    int32_t requests = 0, outRequests = 0;
  } owner;
  zoomer.OnZoomInRequest.Connect(owner, &Owner::OnIn);
  zoomer.OnZoomOutRequest.Connect(owner, &Owner::OnOut);
  Click(*zoomer.ZoomInButton);
  EXPECT_EQ(owner.requests, 1);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.25);
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get() + 0.125, 0.45);
  EXPECT_EQ(changes.changes, 1);
  zoomer.ZoomOutAt(0.5, true, false);
  EXPECT_EQ(owner.outRequests, 1);
  // OnOut changes nothing, so the page stays as it was and no change is notified: the step is left
  // wholly to the owner.
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.25);
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(ZoomerTest, HelpListsAllFourButtonsWhicheverExist) {
  NZoomer& zoomer = MakeZoomer(0);
  EXPECT_EQ(zoomer.ZoomInButton, nullptr);
  NXmlElement help(NString("help"));
  zoomer.ExportHelp(help);
  EXPECT_EQ(Text(help.GetRequiredAttribute("controlname").ToString()), "Zoomer");
  EXPECT_EQ(Text(help.GetRequiredAttribute("control").ToString()),
            "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
  const char* const items[] = {
      "<control><img icon=zoomin> Plus button</control> zooms-in.",
      "<control><img icon=zoomout> Minus button</control> zooms-out.",
      "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default "
      "ratio, which typically means full zoom-out.",
      "<control><img icon=lock> Lock button</control> locks the zoom ratio.",
  };
  std::vector<std::string> found;
  for (const NXmlElement* item = help.GetSubItems().First(); item; item = item->Next()) {
    EXPECT_EQ(Text(item->GetName()), "controlitem");
    found.push_back(Text(item->GetValue().ToString()));
  }
  EXPECT_EQ(found, std::vector<std::string>(std::begin(items), std::end(items)));
}

TEST_F(ZoomerTest, AttributesMakeOnlyTheMissingBarAndButtonsInLayoutOrder) {
  NControl& window = MakeInputWindow();
  NZoomer& described = *new NZoomer(&window, NString("Zoom"));
  // This constructor makes no bar. ReadAttributes makes it together with the buttons, so the
  // pointer is null until then.
  EXPECT_EQ(described.ScrollBar, nullptr);
  EXPECT_DOUBLE_EQ(described.MinPageSize, 0.1);
  NXmlElement element(NString("zoomer"));
  element.SetAttribute("vertical", NVariant(false));
  element.SetAttribute("mmin", NVariant(-1.0));
  element.SetAttribute("mmax", NVariant(3.0));
  element.SetAttribute("pagesize", NVariant(2.0));
  element.SetAttribute("position", NVariant(0.5));
  element.SetAttribute("minpagesize", NVariant(0.5));
  described.ReadAttributes(element);
  ASSERT_NE(described.ScrollBar, nullptr);
  EXPECT_TRUE(described.IsHorizontal());
  EXPECT_EQ(described.ClientControl, described.ScrollBar);
  EXPECT_TRUE(described.ScrollBar->useparenthelp);
  ASSERT_EQ(described.Children.size(), 5u);
  const char* const order[] = {"ScrollBar", "ZoomDefault", "ZoomOut", "ZoomIn", "ZoomLock"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Text(described.Children[i]->Name), order[i]);
  EXPECT_EQ(described.Layouts.size(), 4u);
  EXPECT_DOUBLE_EQ(described.PageStart.Get(), 0.5);
  EXPECT_DOUBLE_EQ(described.PageSize.Get(), 2.0);
  // The start 0.5 lies 1.5 into the 4 units from -1 to 3, which is 3/8. The product with 3 passes
  // the signed 32-bit limit, hence int64_t.
  EXPECT_EQ(described.ScrollBar->Position, int64_t{NZoomer::kScrollUnits} * 3 / 8);
  EXPECT_EQ(changes.changes, 0);

  described.ReadAttributes(element);
  EXPECT_EQ(described.Children.size(), 5u);
  EXPECT_EQ(described.Layouts.size(), 4u);

  NZoomer& bare = MakeZoomer(NZoomer::kZoomIn);
  bare.ReadAttributes(element);
  // One button existed and the element names none, yet the other three are added, which makes one
  // bar and four buttons.
  EXPECT_EQ(bare.Children.size(), 5u);
  EXPECT_NE(bare.LockButton, nullptr);
}

TEST_F(ZoomerTest, WindowStateRoundTripsAndSkipsValuesThatAreNotFinite) {
  NZoomer& zoomer = MakeZoomer(kAll, 0.0, 10.0);
  zoomer.SetRange(0.0, 10.0, 2.5, 4.0, false);
  NXmlElement state(NString("state"));
  EXPECT_TRUE(zoomer.SaveWindowState(state));
  // The target begins with the range 0 to 1, where a page start of 2.5 has no place. The loaded
  // maximum must therefore be in force before the page is clamped.
  NZoomer& other = MakeZoomer(kAll, 0.0, 1.0);
  other.LoadWindowState(state);
  EXPECT_DOUBLE_EQ(other.TotalMaximum, 10.0);
  EXPECT_DOUBLE_EQ(other.PageStart.Get(), 2.5);
  EXPECT_DOUBLE_EQ(other.PageSize.Get(), 4.0);
  EXPECT_EQ(changes.changes, 0);

  // Each value is judged alone: the three that are not finite leave the loaded ones standing,
  // while the finite minimum of 1.0 is taken. The page from 2.5 to 6.5 still fits in 1 to 10, so
  // it needs no clamping.
  NXmlElement hostile(NString("state"));
  hostile.SetAttribute("pos", NVariant(std::numeric_limits<double>::quiet_NaN()));
  hostile.SetAttribute("mmax", NVariant(std::numeric_limits<double>::infinity()));
  hostile.SetAttribute("pagesize", NVariant(-std::numeric_limits<double>::infinity()));
  hostile.SetAttribute("mmin", NVariant(1.0));
  other.LoadWindowState(hostile);
  EXPECT_DOUBLE_EQ(other.TotalMinimum, 1.0);
  EXPECT_DOUBLE_EQ(other.TotalMaximum, 10.0);
  EXPECT_DOUBLE_EQ(other.PageStart.Get(), 2.5);
  EXPECT_DOUBLE_EQ(other.PageSize.Get(), 4.0);
}

} // namespace
