/*
 * Tests the colour field, a square for two components beside a strip for the third, with the mode
 * choosing which one the strip holds. Presses and moves are routed through the input fixture at
 * window positions, and the tests check the picked components, the rendered pictures and the
 * queued change events. Painting goes to a drawer that records its calls. In both pictures levels
 * run from 255 in the top row to 0 in the bottom row.
 */
#include "windows/colors/NColorField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NullDrawer.h"
#include "gui/InputFixture.h"
#include "text/format/NColour.h"

namespace {

uint32_t Opaque(uint8_t hue, uint8_t saturation, uint8_t value) {
  uint32_t colour = 0xFF000000u;
  HsvToRgb(colour, hue, saturation, value);
  return colour;
}

// Notes the blits, circles and lines of a paint.
struct FieldDrawer : NullDrawer {
  // The source is kept as a pointer so that a test can tell which of the field's pictures was
  // drawn; it is valid while the field lives.
  struct Blit {
    NRect destination;
    const NBitmap* source;
    uint8_t alpha;
    BlendMode mode;
  };
  // Colour 1 is the one index that is not 0, so a marker drawn with another index would show up in
  // the pen check.
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0x80102030u : 0; }
  void BitBlt(const NRect& destination, const NBitmap& source, NPoint, uint8_t alpha,
              BlendMode mode) override {
    blits.push_back({destination, &source, alpha, mode});
  }
  void Circle(NPoint centre, int32_t radius, NColor colour, BlendMode) override {
    circles.push_back({centre, radius, colour});
  }
  void Line(NPoint from, NPoint to, const NPen& pen) override { lines.push_back({from, to, pen}); }

  struct CircleCall {
    NPoint centre;
    int32_t radius;
    NColor colour;
  };
  struct LineCall {
    NPoint from, to;
    NPen pen;
  };
  std::vector<Blit> blits;
  std::vector<CircleCall> circles;
  std::vector<LineCall> lines;
};

class ColorFieldTest : public InputTest {
protected:
  // A field at (10, 20) in its window.
  NColorField& MakeField() {
    // Each call makes a new window, while the change counter belongs to the fixture and carries on
    // across fields.
    Probe& window = MakeInputWindow();
    NColorField& field = *new NColorField(&window, NString("field"));
    Place(field, {10, 20}, {312, 256});
    field.OnChange.Connect(changes, &Changes::Count);
    return field;
  }
  // A press at (dx, dy) of the field, then a release; the posts run.
  void Press(NColorField& field, int32_t dx, int32_t dy) {
    // Events use window positions, so the field's offset of (10, 20) is added. The release ends
    // the hold, so that a later move does not count as a drag.
    Route(field, Event(NInputEvent::kLeftDown, 10 + dx, 20 + dy));
    Route(field, Event(NInputEvent::kLeftUp, 10 + dx, 20 + dy));
    RunPosted();
  }

  struct Changes : NEventTarget {
    void Count(NControlEventData& data) {
      ++runs;
      source = data.control;
    }
    int32_t runs = 0;
    NControl* source = nullptr;
  } changes;
};

TEST_F(ColorFieldTest, StartsInHueModeAtHalfSaturationAndValueWithoutBackground) {
  NColorField& field = MakeField();
  EXPECT_EQ(field.Mode, NColorField::kHueStrip);
  EXPECT_EQ(field.Hue, 0);
  EXPECT_EQ(field.Saturation, 128);
  EXPECT_EQ(field.Value, 128);
  EXPECT_EQ(field.StyleElement, 1);
  int32_t x = 0, y = 0;
  field.GetExtraSize(x, y);
  EXPECT_EQ(x, 312);
  EXPECT_EQ(y, 256);
}

// Row r shows level 255 - r, column x level x; in hue mode the strip keeps
// the full hue range whatever the colour.
TEST_F(ColorFieldTest, PicturesShowTheComponentsOfEachMode) {
  NColorField& field = MakeField();
  field.Hue = 40, field.Saturation = 200, field.Value = 90;
  struct Case {
    int32_t mode;
    uint32_t strip100;        // strip row 100, level 155
    uint32_t square30row200;  // square (30, 200), levels 30 and 55
  };
  // Row 100 is level 255 - 100 = 155, row 200 is 55 and column 30 is 30. In mode 1 the square at
  // (30, 200) therefore shows hue 30 and value 55, with the field's saturation of 200.
  const Case cases[] = {
      {0, Opaque(155, 255, 255), Opaque(40, 30, 55)},
      {1, Opaque(40, 155, 90), Opaque(30, 200, 55)},
      {2, Opaque(40, 200, 155), Opaque(30, 55, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    field.Mode = c.mode;
    // Cleared first, so that a set flag afterwards can only come from the rendering below.
    field.Strip.ClearChanged();
    field.Square.ClearChanged();
    field.RenderStrip();
    field.RenderSquare();
    EXPECT_TRUE(field.Strip.IsChanged());
    EXPECT_TRUE(field.Square.IsChanged());
    // Checks the first and last of the strip's 24 columns, as each row has one colour.
    for (int32_t x : {0, 23}) EXPECT_EQ(*field.Strip.Pixel(x, 100), c.strip100);
    EXPECT_EQ(*field.Square.Pixel(30, 200), c.square30row200);
  }
  field.Mode = 0;
  // With all components 0 the hue strip must still be in full colour, or the user could not choose
  // a hue from black.
  field.Hue = 0, field.Saturation = 0, field.Value = 0;
  field.RenderStrip();
  EXPECT_EQ(*field.Strip.Pixel(5, 0), Opaque(255, 255, 255));
  EXPECT_EQ(*field.Strip.Pixel(5, 255), Opaque(0, 255, 255));
}

// dy is held to the strip (above: 255, below: 0); right of x 263 the strip
// component is picked, else the square's two, dx held to 0 .. 255.
TEST_F(ColorFieldTest, APressPicksTheComponentsUnderThePointer) {
  struct Case {
    const char* name;
    int32_t mode, dx, dy;
    int hue, saturation, value;
  };
  // Components that a press does not pick keep their starting values 0, 128, 128. A press at (264,
  // 55) in hue mode gives hue 255 - 55 = 200 and leaves the other two.
  const Case cases[] = {
      {"square, hue mode", 0, 100, 55, 0, 100, 200},
      {"square, above the top", 0, 100, -7, 0, 100, 255},
      {"square, below the bottom", 0, 100, 300, 0, 100, 0},
      {"left of the square", 0, -5, 0, 0, 0, 255},
      {"x 263 is still the square", 0, 263, 0, 0, 255, 255},
      {"x 264 between square and strip", 0, 264, 55, 200, 128, 128},
      {"the strip itself", 0, 280, 255, 0, 128, 128},
      {"square, saturation mode", 1, 70, 55, 70, 128, 200},
      {"strip, saturation mode", 1, 271, 5, 0, 250, 128},
      {"square, value mode", 2, 70, 55, 70, 200, 128},
      {"strip, value mode", 2, 300, 0, 0, 128, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NColorField& field = MakeField();
    field.Mode = c.mode;
    // The counter is shared by all cases and has to restart for each one.
    changes.runs = 0;
    Press(field, c.dx, c.dy);
    EXPECT_EQ(field.Hue, c.hue);
    EXPECT_EQ(field.Saturation, c.saturation);
    EXPECT_EQ(field.Value, c.value);
    // The press posts the one change; the release adds none.
    EXPECT_EQ(changes.runs, 1);
    EXPECT_EQ(changes.source, &field);
    // Drops this case's window before the next MakeField creates another.
    windows.clear();
  }
}

// A pick in the square re-renders the strip and the other way round.
TEST_F(ColorFieldTest, APickRendersThePictureThatDependsOnIt) {
  NColorField& field = MakeField();
  field.Mode = 1;
  Press(field, 80, 0);
  // The press picks hue 80 and value 255, and the strip's top row is saturation 255.
  EXPECT_EQ(*field.Strip.Pixel(0, 0), Opaque(80, 255, 255));
  Press(field, 290, 55);
  // The strip press set saturation 255 - 55 = 200. Column 10 of the square's top row is hue 10 at
  // value 255.
  EXPECT_EQ(*field.Square.Pixel(10, 0), Opaque(10, 200, 255));
}

TEST_F(ColorFieldTest, DraggingFollowsOnlyWhileTheLeftButtonIsHeld) {
  NColorField& field = MakeField();
  // The button is not down yet, so this move must change nothing.
  Route(field, Event(NInputEvent::kMove, 10 + 50, 20 + 50));
  RunPosted();
  EXPECT_EQ(field.Saturation, 128);
  EXPECT_EQ(field.Value, 128);
  EXPECT_EQ(changes.runs, 0);

  Route(field, Event(NInputEvent::kLeftDown, 10 + 50, 20 + 50));
  // Row 40 gives value 255 - 40 = 215. The press and the move each post a change, and both still
  // run when the queue is handled later.
  Route(field, Event(NInputEvent::kMove, 10 + 60, 20 + 40));
  RunPosted();
  EXPECT_EQ(field.Saturation, 60);
  EXPECT_EQ(field.Value, 215);
  EXPECT_EQ(changes.runs, 2);
  Route(field, Event(NInputEvent::kLeftUp, 10 + 60, 20 + 40));
  Route(field, Event(NInputEvent::kMove, 10 + 90, 20 + 90));
  RunPosted();
  EXPECT_EQ(field.Saturation, 60);
  EXPECT_EQ(changes.runs, 2);
}

TEST_F(ColorFieldTest, PaintsSquareCircleStripAndMarkers) {
  NColorField& field = MakeField();
  // Both edges are included: 314 - 3 + 1 = 312 wide and 259 - 4 + 1 = 256 high, the size of the
  // field.
  field.ClientRect = {3, 4, 314, 259};
  field.Hue = 170; // blue
  field.Saturation = 255;
  field.Value = 40;
  // The components were set directly, so the square is rendered here to match them before
  // painting.
  field.RenderSquare();
  FieldDrawer drawer;
  field.Paint(drawer);
  ASSERT_EQ(drawer.blits.size(), 2u);
  EXPECT_EQ(drawer.blits[0].destination, (NRect{3, 4, 258, 259}));
  EXPECT_EQ(drawer.blits[0].source, &field.Square);
  EXPECT_EQ(drawer.blits[1].destination, (NRect{275, 4, 298, 259}));
  EXPECT_EQ(drawer.blits[1].source, &field.Strip);
  for (const auto& blit : drawer.blits) {
    EXPECT_EQ(blit.alpha, 255);
    EXPECT_EQ(blit.mode, BlendMode::Copy);
  }
  ASSERT_EQ(drawer.circles.size(), 1u);
  // Saturation 255 gives the column and value 40 the row, 255 - 40 = 215.
  EXPECT_EQ(drawer.circles[0].centre, (NPoint{3 + 255, 4 + 215}));
  EXPECT_EQ(drawer.circles[0].radius, 4);
  EXPECT_EQ(drawer.circles[0].colour, NColor(0xFFFFFFFFu)) << "white over dark blue";
  ASSERT_EQ(drawer.lines.size(), 2u);
  // Hue 170 puts the markers at row 255 - 170 = 85 of the strip, just outside it on both sides:
  // the strip covers columns 272 to 295.
  const int32_t y = 4 + 255 - 170;
  EXPECT_EQ(drawer.lines[0].from, (NPoint{3 + 264, y}));
  EXPECT_EQ(drawer.lines[0].to, (NPoint{3 + 271, y}));
  EXPECT_EQ(drawer.lines[1].from, (NPoint{3 + 296, y}));
  EXPECT_EQ(drawer.lines[1].to, (NPoint{3 + 304, y}));
  EXPECT_EQ(drawer.lines[0].pen.Color, NColor(0x80102030u));
  EXPECT_EQ(drawer.lines[0].pen.Width, 1);
  EXPECT_EQ(drawer.lines[0].pen.Mode, BlendMode::AlphaBlend);

  // White under the circle: black.
  field.Saturation = 0;
  field.Value = 255;
  field.RenderSquare();
  // Only the circles are cleared, as the second paint is checked for its circle alone; the other
  // lists go on growing.
  drawer.circles.clear();
  field.Paint(drawer);
  ASSERT_EQ(drawer.circles.size(), 1u);
  EXPECT_EQ(drawer.circles[0].colour, NColor(0xFF000000u));
}

} // namespace
