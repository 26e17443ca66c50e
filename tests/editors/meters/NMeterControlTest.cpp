/*
 * Checks how a meter turns value spans into fills: solid, as single lines or as separate segments,
 * in either direction. Most tests size a meter by hand, call PaintSpan and compare the recorded
 * calls; the others go through Paint with bars, through Layout with a label, or into a real
 * bitmap. The segment pitch selects the look, and the drawer's metrics stand in for values the
 * meter leaves open. A drawer records across calls, so its list has to be cleared before each
 * paint that is compared.
 */
#include "editors/meters/NMeterControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

// Records the fills; answers the scene style's colours and the metrics set
// here, lengths unscaled.
struct SpanDrawer : RecordingDrawer {
  uint32_t GetColor(int32_t index) const override {
    return index >= 0 && index < 5 ? colours[index] : 0;
  }
  // Metrics start at 0, which the meter takes as not set; it then uses its own default, such as
  // 200 for metric 30.
  int32_t GetMetric(int32_t index) const override {
    return index >= 0 && index < 40 ? metrics[index] : 0;
  }
  int32_t ScaleY(int32_t n) const override { return n; }

  uint32_t colours[5] = {0xFF202830u, 0xFF3070C0u, 0xFFC03020u, 0xFF30A040u, 0xFF2040C0u};
  int32_t metrics[40] = {};
};

class NMeterControlTest : public PaintedWindowTest {
protected:
  // Sets the rectangles directly, without a layout pass. They include their last pixel, so a size
  // of 101 gives 0 to 100 and a value of 0.25 falls on pixel 25.
  NMeterControl& MakeMeter(NSize size) {
    NControl& window = MakeWindow({200, 200});
    auto& meter = *new NMeterControl(&window, NString("Meter"));
    meter.Size = size;
    meter.ClientRect = meter.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
    return meter;
  }
  std::vector<std::string> Span(NMeterControl& meter, double a, double b, NColor colour) {
    drawer.calls.clear();
    meter.PaintSpan(drawer, a, b, colour);
    return drawer.calls;
  }

  SpanDrawer drawer;
};

using Calls = std::vector<std::string>;

// The limits are finer than they look: a span that ends exactly at 0 draws nothing, and one that
// starts 2e-10 above 1 is already outside.
TEST_F(NMeterControlTest, SpansOutsideTheRangeOrShorterThanAMillionthDrawNothing) {
  NMeterControl& meter = MakeMeter({101, 21});
  const NColor red(0xFFC03020u);
  struct Case {
    double a, b;
  };
  for (const Case c : {Case{0.5, 0.5 + 5e-7}, Case{0.6, 0.4}, Case{-0.5, -1e-11}, Case{-1, 0},
                       Case{1.1, 1.2}, Case{1 + 2e-10, 2}}) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_TRUE(Span(meter, c.a, c.b, red).empty());
  }
  meter.Maximum = 0; // an empty range maps every span outside it
  EXPECT_TRUE(Span(meter, 0.2, 0.4, red).empty());
}

// Pixels are the value times 100 here. Alpha is scaled as (alpha + 1) * factor >> 8: 256 * 200 >>
// 8 is 200, 0xc8, and for 0x80 it is 129 * 200 >> 8 = 100, 0x64.
TEST_F(NMeterControlTest, SolidSpansFillOneRectangleAcrossTheBar) {
  NMeterControl& meter = MakeMeter({101, 21});
  meter.SegmentPitch = 1;
  // Without style metric 30 a solid span takes 200/256 of its alpha.
  EXPECT_EQ(Span(meter, 0.25, 0.5, NColor(0xFFC03020u)),
            Calls{"FillRectangle (25,0,50,20) c8c03020 m1"});
  // A peak marker a hundred-thousandth long still draws one column.
  EXPECT_EQ(Span(meter, 0.5, 0.5 + 1e-5, NColor(0xFFC03020u)),
            Calls{"FillRectangle (50,0,50,20) c8c03020 m1"});
  // Bounded to the range.
  EXPECT_EQ(Span(meter, -3, 7, NColor(0x80C03020u)),
            Calls{"FillRectangle (0,0,100,20) 64c03020 m1"});
  // Metric 30 names the alpha factor.
  drawer.metrics[30] = 128;
  EXPECT_EQ(Span(meter, 0, 0.1, NColor(0xFFC03020u)),
            Calls{"FillRectangle (0,0,10,20) 80c03020 m1"});
}

// Rows count downwards, so a value lies at 100 - 100 * value: 0.25 is row 75 and 0.5 is row 50,
// which makes the higher value the rectangle's top.
TEST_F(NMeterControlTest, TheAspectDecidesTheDirectionUnlessOrientationIsSet) {
  NMeterControl& meter = MakeMeter({21, 101});
  meter.SegmentPitch = 1;
  // Vertical: values grow upwards from the bottom row.
  EXPECT_EQ(Span(meter, 0.25, 0.5, NColor(0xFF000000u)),
            Calls{"FillRectangle (0,50,20,75) c8000000 m1"});
  meter.Orientation = NMeterControl::kHorizontal;
  EXPECT_EQ(Span(meter, 0, 1, NColor(0xFF000000u)),
            Calls{"FillRectangle (0,0,20,100) c8000000 m1"});
  NMeterControl& wide = MakeMeter({100, 20});
  EXPECT_TRUE(wide.IsHorizontal());
  wide.Orientation = NMeterControl::kVertical;
  EXPECT_FALSE(wide.IsHorizontal());
}

TEST_F(NMeterControlTest, SegmentedSpansDrawLinesOrGradientSegmentsAtEveryAnchor) {
  NMeterControl& meter = MakeMeter({101, 21});
  // Pitch 2: a line every second pixel, alpha untouched.
  meter.SegmentPitch = 2;
  // The 100 pixels hold 50 steps of 2. 0.1 is anchor 5 at x 10 and 0.14 is anchor 7 at x 14; both
  // ends are drawn.
  EXPECT_EQ(
      Span(meter, 0.1, 0.14, NColor(0xFFC03020u)),
      (Calls{"FillRectangle (10,0,10,20) ffc03020 m1", "FillRectangle (12,0,12,20) ffc03020 m1",
             "FillRectangle (14,0,14,20) ffc03020 m1"}));
  // Pitch 5: n = 20 anchors; segments of 4 pixels towards the higher values,
  // from the colour to its contrast (D = 0xC0 >= 128: scaled by 160/192).
  meter.SegmentPitch = 5;
  // 0.5 and 0.6 are anchors 10 and 12, at x 50 and 60. A segment covers 4 of its 5 pixels, and the
  // fifth stays free as the gap.
  EXPECT_EQ(Span(meter, 0.5, 0.6, NColor(0xFFC03020u)),
            (Calls{"FillRectangleGradient (50,0,53,20) ffc03020 ffa0281a 1 m1",
                   "FillRectangleGradient (55,0,58,20) ffc03020 ffa0281a 1 m1",
                   "FillRectangleGradient (60,0,63,20) ffc03020 ffa0281a 1 m1"}));
  // A black colour's contrast is the grey 32, 32, 32; a dark one is lightened.
  EXPECT_EQ(Span(meter, 0, 0.01, NColor(0xFF000000u)),
            Calls{"FillRectangleGradient (0,0,3,20) ff000000 ff202020 1 m1"});
  // The red part rises by 32, from 64 to 96, and the blue part by the same ratio, from 32 to 48,
  // so the contrast keeps the hue.
  EXPECT_EQ(Span(meter, 0, 0.01, NColor(0xFF400020u)),
            Calls{"FillRectangleGradient (0,0,3,20) ff400020 ff600030 1 m1"});
  // The style's pitch (metric 29) stands in for 0, scaled by the drawer.
  meter.SegmentPitch = 0;
  drawer.metrics[29] = 2;
  // A span that starts exactly at 1 still counts as inside and draws the last anchor, at x 100.
  EXPECT_EQ(Span(meter, 1, 1 + 1e-5, NColor(0xFFC03020u)),
            Calls{"FillRectangle (100,0,100,20) ffc03020 m1"});
}

TEST_F(NMeterControlTest, VerticalSegmentsRunDownFromTheTopOfTheSpan) {
  NMeterControl& meter = MakeMeter({21, 101});
  meter.SegmentPitch = 4; // n = 25 anchors
  // 0.08 * 25 is anchor 2, at row 100 - 8 = 92. Each segment is three rows ending at its anchor,
  // the colour between two rows of its contrast, with one free row before the next.
  EXPECT_EQ(
      Span(meter, 0.0, 0.08, NColor(0xFFC03020u)),
      (Calls{"FillRectangle (0,90,20,90) ffa0281a m1", "FillRectangle (0,91,20,91) ffc03020 m1",
             "FillRectangle (0,92,20,92) ffa0281a m1", "FillRectangle (0,94,20,94) ffa0281a m1",
             "FillRectangle (0,95,20,95) ffc03020 m1", "FillRectangle (0,96,20,96) ffa0281a m1",
             "FillRectangle (0,98,20,98) ffa0281a m1", "FillRectangle (0,99,20,99) ffc03020 m1",
             "FillRectangle (0,100,20,100) ffa0281a m1"}));
  meter.SegmentPitch = 5; // n = 20
  EXPECT_EQ(Span(meter, 0.9, 1.0, NColor(0xFFC03020u)),
            (Calls{"FillRectangleGradient (0,-3,20,0) ffc03020 ffa0281a 0 m1",
                   "FillRectangleGradient (0,2,20,5) ffc03020 ffa0281a 0 m1",
                   "FillRectangleGradient (0,7,20,10) ffc03020 ffa0281a 0 m1"}));
}

TEST_F(NMeterControlTest, PaintsTheBackgroundThenTheEnabledBarsByTheirThresholds) {
  NMeterControl& meter = MakeMeter({101, 21});
  meter.SegmentPitch = 1;
  NMeterBar level;
  // SetTo doesn't change the bar's to at once; painting an enabled bar takes the new value over.
  // The disabled bar below therefore still reads 0 after the paint.
  level.SetTo(0.75);
  NMeterBar disabled;
  disabled.enabled = false;
  disabled.SetTo(1);
  NMeterBar3 three;
  three.firstColorIndex = 3;
  three.secondColorMask = 0x80102030u; // its alpha halves the colour's
  three.SetFrom(0.2);
  three.SetTo(0.9);
  // Bars are painted in the order they were added, so the third lies over the first where they
  // overlap.
  meter.AddBar(level);
  meter.AddBar(disabled);
  meter.AddBar(three);
  drawer.calls.clear();
  meter.Paint(drawer);
  std::vector<std::string> fills;
  for (const std::string& call : drawer.calls)
    if (call.rfind("Fill", 0) == 0) fills.push_back(call);
  // Background: shape colour at (255 + 1) / 8 = 32, then 200/256 of that.
  // Index 1 is the control's style colour 1, other indexes the drawer's.
  EXPECT_EQ(
      fills,
      (Calls{"FillRectangle (0,0,100,20) 193070c0 m1", "FillRectangle (0,0,50,20) c83070c0 m1",
             "FillRectangle (50,0,75,20) c8c03020 m1", "FillRectangle (20,0,33,20) c830a040 m1",
             "FillRectangle (33,0,67,20) 64102030 m1", "FillRectangle (67,0,90,20) c830a040 m1"}));
  EXPECT_EQ(disabled.to, 0.0); // a disabled bar is neither updated nor painted
  // Metric 31 replaces the background's default alpha of 32: 64 becomes (64 + 1) * 200 >> 8 = 50,
  // 0x32, where the default gave 0x19.
  drawer.metrics[31] = 64;
  drawer.calls.clear();
  meter.Bars.clear();
  meter.Paint(drawer);
  // Searches all the calls, since Paint may record more than fills.
  EXPECT_NE(
      std::find(drawer.calls.begin(), drawer.calls.end(), "FillRectangle (0,0,100,20) 323070c0 m1"),
      drawer.calls.end());
}

TEST_F(NMeterControlTest, TheLabelSitsBesideOrBelowTheBarAndForwardsItsClick) {
  NControl& window = MakeWindow({200, 200});
  auto& across = *new NMeterControl(&window, NString("Across"), true, true, 1, 40, 16);
  ASSERT_NE(across.Label, nullptr);
  EXPECT_EQ(Text(across.Label->Name), "text");
  EXPECT_EQ(across.Label->Font, 1);
  EXPECT_EQ(across.Label->StyleElement, 1);
  auto& down = *new NMeterControl(&window, NString("Down"), true, false, 0, 40, 16);
  across.Pos = {0, 0};
  across.Size = {120, 20};
  down.Pos = {0, 30};
  down.Size = {30, 100};
  // The label's size and the bar's rectangle are checked only after this pass. The bar then ends
  // on the pixel just before the label, to its left or above it.
  Layout(window);
  EXPECT_EQ(across.Label->Size.Width, 40);
  EXPECT_EQ(across.GetBarRect().Right, across.Label->Pos.X - 1);
  EXPECT_EQ(down.Label->Size.Height, 16);
  EXPECT_EQ(down.GetBarRect().Bottom, down.Label->Pos.Y - 1);

  // Keeps the control named in the event. The label raises its click with itself as the control,
  // and the listener must see the meter instead.
  struct Listener : NEventTarget {
    void OnClick(NControlEventData& data) { clicked = data.control; }
    NControl* clicked = nullptr;
  } listener;
  across.OnLabelClick.Connect(listener, &Listener::OnClick);
  NControlEventData data;
  data.control = across.Label;
  // Runs the handlers before it returns, so the result can be checked on the next line.
  across.Label->OnClicked.ExecuteImmediately(data);
  EXPECT_EQ(listener.clicked, &across);
}

TEST_F(NMeterControlTest, SpansPaintTheirPixelsIntoABitmap) {
  NMeterControl& meter = MakeMeter({20, 12});
  meter.SegmentPitch = 3;
  NBitmap bitmap;
  bitmap.Create(20, 12);
  bitmap.Fill(0xFF000000u);
  NDrawerToNBitmap pixels(&bitmap);
  // n = 6 anchors at 0, 3, .. 18; 0.5 .. 1 covers anchors 3 to 6.
  meter.PaintSpan(pixels, 0.5, 1.0, NColor(0xFFFF0000u));
  // 0.5 * 6 is anchor 3, so drawing starts at x 9. From there the columns repeat in threes: the
  // colour, its contrast, a gap. The contrast of red 255 is 255 - 32 = 223, 0xDF.
  for (int32_t x = 0; x < 20; ++x) {
    SCOPED_TRACE(x);
    const bool segment = x >= 9 && (x - 9) % 3 != 2;
    // One row is enough, as a horizontal segment fills the bar's whole height.
    const uint32_t pixel = *bitmap.Pixel(x, 5);
    if (!segment) {
      EXPECT_EQ(pixel, 0xFF000000u);
    } else if ((x - 9) % 3 == 0) {
      EXPECT_EQ(pixel & 0x00FF0000u, 0x00FF0000u) << std::hex << pixel; // the colour
    } else {
      EXPECT_EQ(pixel & 0x00FF0000u, 0x00DF0000u) << std::hex << pixel; // its contrast
    }
  }
}

} // namespace
