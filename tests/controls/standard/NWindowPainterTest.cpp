/*
 * Checks the three jobs of a window's paint helper: gathering dirty rectangles, painting one
 * control through a clipped and shifted drawer, and handing out drawers that just measure. A probe
 * control placed in a fixture window records which paint steps reach it, while a recording drawer
 * stands in for the native one and lists the calls that come through. Rectangles are given in the
 * probe's coordinates and expected back in the window's, so most numbers below are a sum of the
 * probe's position and a local offset.
 */
#include "controls/standard/NWindowPainter.h"

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"

namespace {

// Notes which of its paint steps ran and what its drawer reported.
class PaintProbe : public NControl {
public:
  PaintProbe(NControl* parent, NPoint pos, NSize size) : NControl(parent, NString("Probe")) {
    Pos = TotalPos = pos;
    Size = size;
    // Rectangles include their right and bottom edges, so a probe of 40 by 30 gets {0, 0, 39, 29}.
    VisibleRect = ClientRect = {0, 0, size.Width - 1, size.Height - 1};
  }
  // The result decides whether Paint follows. The small fill leaves a trace in the native drawer
  // that shows how far the coordinates were shifted.
  bool PaintStyleElement(NDrawer& drawer) override {
    steps.push_back("element");
    width = drawer.GetWidth();
    drawer.FillRectangle({0, 0, 1, 1}, NColor(0xFF000000u), BlendMode::None);
    return paintsContent;
  }
  void Paint(NDrawer&) override { steps.push_back("content"); }

  std::vector<std::string> steps;
  int32_t width = 0;
  bool paintsContent = true;
};

class NWindowPainterTest : public PaintedWindowTest {
protected:
  NWindowPainter& PainterOf(NControl& window) {
    auto* painter = dynamic_cast<NWindowPainter*>(window.PaintHelper.get());
    EXPECT_NE(painter, nullptr);
    return *painter;
  }
};

TEST_F(NWindowPainterTest, AWindowThatGetsItsNativeWindowGetsAPainterUnlessItHasOne) {
  NControl& plain = MakeWindow();
  EXPECT_NE(dynamic_cast<NWindowPainter*>(plain.PaintHelper.get()), nullptr);

  windows.push_back(std::make_unique<NControl>(root, NString("Own")));
  NControl& own = *windows.back();
  auto given = std::make_unique<RecordingPaintHelper>();
  // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
  NPaintHelper* kept = given.get();
  own.PaintHelper = std::move(given);
  own.CreateWindow(nullptr, NString("Own"), true, {}, {}, false);
  EXPECT_EQ(own.PaintHelper.get(), kept);
}

TEST_F(NWindowPainterTest, ADirtyRectangleCountsOnceAndReachesTheWindowClippedToWhatTheControlShows) {
  NControl& window = MakeWindow({200, 100});
  PaintProbe& probe = *new PaintProbe(&window, {50, 20}, {40, 30});
  probe.VisibleRect = {0, 0, 29, 29}; // the right ten columns are hidden
  NWindowPainter& painter = PainterOf(window);

  // True means that the call added something new. A repeated rectangle, or one inside what is
  // already pending, gives false and leaves the count at 1.
  EXPECT_TRUE(painter.MarkDirty(probe, {2, 3, 10, 12}));
  EXPECT_FALSE(painter.MarkDirty(probe, {2, 3, 10, 12}));
  EXPECT_FALSE(painter.MarkDirty(probe, {4, 4, 8, 8}));
  EXPECT_EQ(probe.PendingDirty, 1);
  EXPECT_EQ(probe.PendingDirtyRect, (NRect{2, 3, 10, 12}));
  // The probe's position is added to each edge: 50+2, 20+3, 50+10 and 20+12.
  EXPECT_EQ(window.PendingDirtyRect, (NRect{52, 23, 60, 32}));

  // Past the visible part: the control's rectangle grows, the window's not.
  EXPECT_TRUE(painter.MarkDirty(probe, {32, 0, 39, 5}));
  // The union of {2, 3, 10, 12} and {32, 0, 39, 5}. Columns 32 to 39 lie beyond the visible edge
  // 29, so nothing is left to pass to the window, though the call still returns true.
  EXPECT_EQ(probe.PendingDirtyRect, (NRect{2, 0, 39, 12}));
  EXPECT_EQ(window.PendingDirtyRect, (NRect{52, 23, 60, 32}));
  EXPECT_EQ(window.PendingDirty, 1);
}

TEST_F(NWindowPainterTest, WithoutWindowAccumulationOnlyTheControlIsMarked) {
  NControl& window = MakeWindow();
  PaintProbe& probe = *new PaintProbe(&window, {10, 10}, {20, 20});
  NWindowPainter& painter = PainterOf(window);
  painter.AccumulateWindowDirty = false;

  EXPECT_TRUE(painter.MarkDirty(probe, {0, 0, 5, 5}));
  EXPECT_EQ(probe.PendingDirty, 1);
  EXPECT_EQ(window.PendingDirty, 0);
  EXPECT_TRUE(window.PendingDirtyRect.IsEmpty());
}

TEST_F(NWindowPainterTest, PaintsTheElementAndTheContentOfExpandedControlsOnly) {
  struct Case {
    const char* name;
    int32_t element;
    bool collapsed;
    bool paintsContent;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"plain", 4, false, true, {"element", "content"}},
      {"element says no content", 4, false, false, {"element"}},
      {"collapsed", 4, true, true, {"element"}},
      {"element 0", 0, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NControl& window = MakeWindow();
    PaintProbe& probe = *new PaintProbe(&window, {30, 40}, {20, 10});
    probe.StyleElement = c.element;
    probe.paintsContent = c.paintsContent;
    probe.SetCollapsed(c.collapsed);
    RecordingDrawer native;
    // The recorder is local to one round of the loop, so the pointer is set for this one call and
    // cleared before the checks, which may leave the round early.
    system->drawer = &native;
    PainterOf(window).PaintControl(probe, {1, 2, 8, 6});
    system->drawer = nullptr;
    EXPECT_EQ(probe.steps, c.steps);
    if (c.steps.empty()) {
      EXPECT_TRUE(native.calls.empty());
      continue;
    }
    // In the control's coordinates, clipped to the rectangle, the clip
    // given back afterwards.
    EXPECT_EQ(native.calls, (std::vector<std::string>{
                                "GetClipRect", "SetClipRect (31,42,38,46)",
                                "FillRectangle (30,40,31,41) ff000000 m0", "SetClipRect (0,0,99,49)"}));
    EXPECT_EQ(probe.width, 20);
  }
}

TEST_F(NWindowPainterTest, PaintingWalksTheDirtyControlsOfTheWindow) {
  NControl& window = MakeWindow({200, 100});
  PaintProbe& probe = *new PaintProbe(&window, {50, 20}, {40, 30});
  probe.Aligned = true;
  // Element 0 keeps the window from painting itself, yet the walk must still reach the dirty
  // child.
  window.StyleElement = 0;
  probe.Invalidate();
  RecordingDrawer native;
  Paint(window, native);
  EXPECT_EQ(probe.steps, (std::vector<std::string>{"element", "content"}));
}

TEST_F(NWindowPainterTest, ItsDrawersMeasureWithTheControlsStyleAndDrawNothing) {
  NControl& window = MakeWindow();
  PaintProbe& probe = *new PaintProbe(&window, {10, 10}, {20, 20});
  // A value unlike the 0 expected without the text effect, so that the two rounds can be told
  // apart.
  style->shadow = 90;
  NWindowPainter& painter = PainterOf(window);
  for (const bool effect : {true, false}) {
    probe.TextEffect = effect;
    NDrawer* drawer = painter.CreateDrawer(probe);
    EXPECT_EQ(drawer->GetFont(0), &style->normal);
    EXPECT_EQ(drawer->GetColor(1), style->colours[1]);
    EXPECT_EQ(drawer->GetState(), probe.GetStateFlags());
    EXPECT_EQ(drawer->ElementAlpha, effect ? 90 : 0);
    NRect clip;
    drawer->GetClipRect(clip);
    EXPECT_TRUE(clip.IsEmpty());
    // Each drawer taken from CreateDrawer is given back before the next one is asked for.
    painter.ReleaseDrawer(drawer);
  }
  // A window without a painter measures with a drawer of its own.
  window.PaintHelper.reset();
  NMeasuringDrawer measuring(probe);
  EXPECT_EQ(measuring.Get().GetFont(1), &style->bold);
}

} // namespace
