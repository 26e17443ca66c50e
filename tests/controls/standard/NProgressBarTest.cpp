/*
 * Checks the progress bar on a window made by the painted-window fixture, from plain arithmetic up
 * to the recorded drawing call. The tests set the range and value directly or through an XML
 * element, then compare the percentage text and the normalized value that the bar works out from
 * them. Painting goes to a recording drawer that takes its font, colours and metrics from the
 * fixture's style, so the style has to be set up before the bar paints.
 */
#include "controls/standard/NProgressBar.h"

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMillisecondClock.h"

namespace {

using NProgressBarTest = PaintedWindowTest;

// A fixed time makes the bar's creation time predictable; a real clock would give another value on
// each run.
uint32_t ProgressBarClock() {
  return 4242;
}

TEST_F(NProgressBarTest, KeepsItsCreationTimeAndStartsWithAClearFlag) {
  NControl& window = MakeWindow();
  // The bar must be constructed while the fixed clock is installed, because the creation time is
  // expected to be its 4242. The replacement is taken out again before the expectations, so it
  // does not stay behind for later tests.
  ReplaceMillisecondClock(&ProgressBarClock);
  NProgressBar& bar = *new NProgressBar(&window, NString("Progress"));
  ReplaceMillisecondClock(nullptr);
  EXPECT_EQ(bar.CreationTime, 4242u);
  EXPECT_EQ(bar.Flag.load(), 0);
}

TEST_F(NProgressBarTest, ShowsTheValuesPercentageOfTheRangeRoundedHalfToEven) {
  NControl& window = MakeWindow();
  NProgressBar& bar = *new NProgressBar(&window, NString("Progress"));
  struct Case {
    double minimum, maximum, value;
    const char* text;
    double normalized;
  };
  // The two halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A range of no width,
  // or one as narrow as 1e-11, counts as complete. Values outside the range are not clamped, and a
  // reversed range works by the same formula: (25 - 100) / (0 - 100) = 0.75.
  const Case cases[] = {
      {0, 100, 12.5, "12%", 0.125},  {0, 100, 13.5, "14%", 0.135}, {0, 100, 60, "60%", 0.6},
      {5, 5, 3, "100%", 1.0},        {0, 1, 0.333, "33%", 0.333},  {0, 100, -10, "-10%", -0.1},
      {0, 100, 250, "250%", 2.5},    {100, 0, 25, "75%", 0.75},    {0, 1e-11, 0, "100%", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bar.Minimum = c.minimum;
    bar.Maximum = c.maximum;
    bar.Value = c.value;
    EXPECT_EQ(Text(bar.GetPercentText()), c.text);
    EXPECT_DOUBLE_EQ(bar.GetNormalized(c.value), c.normalized);
  }
}

TEST_F(NProgressBarTest, ReadsItsRangeAndValueAndStretchesAcrossOnly) {
  NControl& window = MakeWindow();
  NProgressBar& bar = *new NProgressBar(&window, NString("Progress"));
  EXPECT_EQ(bar.StyleElement, 21);
  EXPECT_EQ(bar.LayoutRatio.Height, 0);
  EXPECT_FALSE(bar.tabstop);
  int32_t directions = 0;
  bar.GetResizableDirections(directions);
  EXPECT_EQ(directions, 1);

  // Without a "min" attribute the minimum stays 0, so 2 of 8 makes 25%.
  NXmlElement element;
  element.SetAttribute("max", NVariant(NString("8")));
  element.SetAttribute("value", NVariant(NString("2")));
  bar.ReadAttributes(element);
  EXPECT_EQ(bar.Minimum, 0.0);
  EXPECT_EQ(bar.Maximum, 8.0);
  EXPECT_EQ(bar.Value, 2.0);
  EXPECT_EQ(Text(bar.GetPercentText()), "25%");
}

TEST_F(NProgressBarTest, WritesThePercentageCentredInTheShapeColourAtTheStylesAlpha) {
  NControl& window = MakeWindow();
  NProgressBar& bar = *new NProgressBar(&window, NString("Progress"));
  bar.Size = {80, 16};
  bar.VisibleRect = {0, 0, 79, 15};
  bar.Value = 60;
  style->colours[1] = 0xFF3070C0u;
  style->metrics[46] = 128;

  // The measured size is that of "100%" although the value is 60, so the size does not depend on
  // the current value.
  int32_t x = 0, y = 0;
  bar.GetExtraSize(x, y);
  EXPECT_EQ((NSize{x, y}), style->normal.GetTextSize(NString("100%")));

  struct Drawer : RecordingDrawer {
    explicit Drawer(SceneStyle& style) : style(style) {}
    NFont* GetFont(int32_t index) const override { return &style.GetFont(index, nullptr); }
    uint32_t GetColor(int32_t index) const override { return style.colours[index]; }
    int32_t GetMetric(int32_t index) const override { return style.metrics[index]; }
    SceneStyle& style;
  } drawer(*style);
  bar.Paint(drawer);
  // (255 + 1) * 128 >> 8 = 128.
  EXPECT_EQ(drawer.calls.back(), "Text (0,0,79,15) 60% 25 803070c0 m1");
}

TEST_F(NProgressBarTest, ExportsItsHelp) {
  NControl& window = MakeWindow();
  NProgressBar& bar = *new NProgressBar(&window, NString("Progress"));
  bar.SetHelp(NString("Copying"));
  NXmlElement element;
  bar.ExportHelp(element);
  EXPECT_EQ(Text(element.GetAttributeText("info", NString())), "Copying");
  EXPECT_EQ(Text(element.GetAttributeText("controlname", NString())), "Progress-bar");
  EXPECT_EQ(Text(element.GetAttributeText("control", NString())),
            "Progress bar shows the state during a time-consuming operation. The operation is "
            "finished when the progress percentage reaches 100%.");
}

} // namespace
