// The equaliser's listen cursor: which presses start listening, the
// frequency 20 * 1000^x Hz and the width from the pointer over the view,
// the release that runs the update, the hover text and the points layer's
// rubber-band bit.

#include "editors/eq/EqListenLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestText.h"
#include "drawer/RecordingDrawer.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/graph/GraphEditorFixture.h"
#include "text/format/NUnits.h"

namespace {

// Sends mouse and focus events straight to the listen layer and reads what it leaves in the
// equaliser: the audition switch, frequency, width and changed flag. A press starts listening with
// Shift or in solo mode, moves then adjust the values, and the left release or a loss of focus
// ends it with one Update. The equaliser here merely counts its updates, which shows that moving
// the pointer runs none. Painting is tested apart, by setting the equaliser's fields directly.
struct CountingEqualizer : NEqualizer {
  void Update() override { ++updates; }
  int32_t updates = 0;
};

class EqListenLayerTest : public GraphEditorTest {
protected:
  NGraphEditor& Place() {
    NGraphEditor& editor = MakeEditor({300, 200});
    editor.AddLayer(listen, false);
    return editor;
  }
  // Calls the layer itself and not the editor, so the result is the layer's own answer: 1 for
  // taken, 0 for left to others.
  int32_t Mouse(NGraphEditor& editor, int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
    NInputEvent event = EventAt(editor, type, x, y);
    event.modifiers = modifiers;
    return listen.OnMouse(editor, event);
  }

  // Has to be declared before the layer, whose initialiser below refers to it; members are built
  // in this order and destroyed in reverse.
  CountingEqualizer equalizer;
  EqListenLayer listen{equalizer};
};

using Event = NInputEvent;

TEST_F(EqListenLayerTest, APlainPressIsLeftToOtherLayersUnlessSoloModeIsOn) {
  NGraphEditor& editor = Place();
  const NRect& plot = editor.PlotRect;
  EXPECT_EQ(Mouse(editor, Event::kLeftDown, plot.Left + 10, plot.Top + 10), 0);
  EXPECT_FALSE(equalizer.audition);
  // With no listening begun, a move and a release are refused too, and the release runs no update.
  EXPECT_EQ(Mouse(editor, Event::kMove, plot.Left + 20, plot.Top + 10), 0);
  EXPECT_EQ(Mouse(editor, Event::kLeftUp, plot.Left + 20, plot.Top + 10), 0);
  EXPECT_EQ(equalizer.updates, 0);
  // Outside the editor even Shift starts nothing.
  EXPECT_EQ(Mouse(editor, Event::kLeftDown, editor.Size.Width + 1, 10, kModifierShift), 0);
  EXPECT_EQ(Mouse(editor, Event::kLeftDown, 10, -1, kModifierShift), 0);
  EXPECT_FALSE(equalizer.audition);
  // Other buttons are not the layer's.
  EXPECT_EQ(Mouse(editor, Event::kRightDown, plot.Left, plot.Top, kModifierShift), 0);

  equalizer.soloMode = true;
  EXPECT_EQ(Mouse(editor, Event::kLeftDown, plot.Left + 10, plot.Top + 10), 1);
  EXPECT_TRUE(equalizer.audition);
  // On the editor's edge is inside.
  equalizer.audition = false;
  equalizer.soloMode = false;
  // Width and Height themselves still count as inside, while Width + 1 and -1 were refused above.
  EXPECT_EQ(Mouse(editor, Event::kLeftDown, editor.Size.Width, editor.Size.Height, kModifierShift),
            1);
}

TEST_F(EqListenLayerTest, ThePointerGivesTwentyTimesAThousandToTheXAndTheWidthFromY) {
  NGraphEditor& editor = Place();
  const NRect& plot = editor.PlotRect;
  const int32_t middleX = (plot.Left + plot.Right) / 2;
  // The middle pixel is rounded down, so the fraction is computed back from it instead of taken as
  // 0.5. With edges 0 and 101 the pixel is 50 and the fraction 50 / 101.
  const double middleFraction = double(middleX - plot.Left) / (plot.Right - plot.Left);
  struct Case {
    int32_t x, y;
    double hertz, width;
  };
  const Case cases[] = {
      {plot.Left, plot.Bottom, 20, 0},
      {plot.Right, plot.Top, 20000, 1},
      {plot.Left - 50, plot.Bottom + 30, 20, 0}, // beyond the edges: held
      {plot.Right + 50, plot.Top - 30, 20000, 1},
      {middleX, plot.Bottom, 20 * std::pow(1000.0, middleFraction), 0},
  };
  ASSERT_EQ(Mouse(editor, Event::kLeftDown, plot.Left, plot.Bottom, kModifierShift), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Cleared before each move, so the check below proves that this very move raised the flag.
    equalizer.Changed().store(false);
    EXPECT_EQ(Mouse(editor, Event::kMove, c.x, c.y), 1);
    // The tolerance is relative, as the frequencies run from 20 to 20000 Hz.
    EXPECT_NEAR(equalizer.auditionFrequency, c.hertz, c.hertz * 1e-12);
    EXPECT_DOUBLE_EQ(equalizer.auditionWidth, c.width);
    EXPECT_TRUE(equalizer.Changed().load());
  }
  EXPECT_EQ(equalizer.updates, 0);
  // The release stops listening and runs the update once.
  EXPECT_EQ(Mouse(editor, Event::kLeftUp, plot.Right, plot.Top), 1);
  EXPECT_FALSE(equalizer.audition);
  EXPECT_EQ(equalizer.updates, 1);
  // After the release the layer is idle again: a second release must not run another update.
  EXPECT_EQ(Mouse(editor, Event::kMove, plot.Right, plot.Top), 0);
  EXPECT_EQ(Mouse(editor, Event::kLeftUp, plot.Right, plot.Top), 0);
  EXPECT_EQ(equalizer.updates, 1);

  // Losing the focus ends listening too, and leaves the event to others.
  ASSERT_EQ(Mouse(editor, Event::kLeftDown, plot.Left, plot.Bottom, kModifierShift), 1);
  NInputEvent focus;
  focus.type = Event::kFocus;
  // Zero marks the focus as lost.
  focus.focus = 0;
  EXPECT_EQ(listen.OnMouse(editor, focus), 0);
  EXPECT_FALSE(equalizer.audition);
  EXPECT_EQ(equalizer.updates, 2);
  // A second loss finds no listening to end, so the count stays at 2.
  EXPECT_EQ(listen.OnMouse(editor, focus), 0);
  EXPECT_EQ(equalizer.updates, 2);
}

TEST_F(EqListenLayerTest, AZoomedViewListensOverItsPart) {
  NGraphEditor& editor = Place();
  editor.ViewXStart.Set(0.5);
  editor.ViewYStart.Set(0.25);
  editor.ViewYEnd.Set(0.75);
  const NRect& plot = editor.PlotRect;
  // The left edge now stands for x = 0.5, giving 20 * 1000^0.5, about 632.5 Hz. The top edge
  // stands for the end of the Y view, so the width is 0.75 and not 1.
  ASSERT_EQ(Mouse(editor, Event::kLeftDown, plot.Left, plot.Top, kModifierShift), 1);
  EXPECT_NEAR(equalizer.auditionFrequency, 20 * std::sqrt(1000.0), 1e-9);
  EXPECT_DOUBLE_EQ(equalizer.auditionWidth, 0.75);
  // 1000^(1/3) is 10, so a third of the axis is 20 * 10 = 200 Hz, whatever the zoom.
  EXPECT_DOUBLE_EQ(EqListenLayer::FrequencyAt(1.0 / 3), 200);
}

TEST_F(EqListenLayerTest, PaintShowsTheFrequencyAndNoteWhileListeningAndSetsTheRubberBandBit) {
  NGraphEditor& editor = Place();
  // Starts with other bits set, which both paints must leave alone while the rubber-band bit is
  // switched on and then off.
  uint8_t pointsFlags = 0x81;
  listen.pointsFlags = &pointsFlags;
  RecordingDrawer drawer;
  listen.Paint(editor, drawer);
  EXPECT_EQ(pointsFlags, 0x81 | EqListenLayer::kRubberBandSelection);
  EXPECT_TRUE(editor.HoverText.IsEmpty());
  EXPECT_TRUE(drawer.calls.empty()) << "the layer draws nothing itself";

  equalizer.soloMode = true;
  equalizer.audition = true;
  equalizer.auditionFrequency = 445;
  listen.Paint(editor, drawer);
  EXPECT_EQ(pointsFlags, 0x81);
  NString expected = FormatFrequency(445);
  // Frequency and note stand on two lines; Printable shows the line break as an escape.
  expected.Append(NString("\n")).Append(FormatNoteWithCents(445));
  EXPECT_EQ(Printable(editor.HoverText), Printable(expected));
  // The literal pins the formatters as well: 1200 * log2(445 / 440) is about 19.6, rounded to 20
  // cents above A4.
  EXPECT_EQ(Printable(editor.HoverText), "445.0 Hz\\u000AA4 (+20 cents)");
}

} // namespace
