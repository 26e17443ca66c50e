// Value markers and the span layer in a graph editor: the pick distance,
// plain and fine drags with their clamps and pointer warps, the variants'
// mappings and texts, the cursor, the span's press and drag, and a scene
// of labelled markers compared with its reference.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GraphEditorFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NGraphMarker.h"
#include "editors/graph/NGraphSpanLayer.h"

// Both names are defined before the include, so that uses of them in the header expand to this
// suite's output and data folders.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// SetUp writes this into the style's metrics, and the press cases are derived from it, so the two
// cannot drift apart.
constexpr int32_t kPickDistance = 5;

// Moves the pointer where it is asked to when accept is set, noting where.
class WarpingWindowSystem : public DrawingWindowSystem {
public:
  // The request is noted even when it is refused. The result tells the caller whether the pointer
  // really moved, and the marker's fine drag depends on that answer.
  bool SetCursorPos(NWindowControl*, NPoint point) override {
    warps.push_back(point);
    return accept;
  }

  std::vector<NPoint> warps;
  bool accept = true;
};

// The layers painted alone (no grid, no axes) onto a bitmap by a drawer
// with the scene's font, so a scene shows only what the layers draw.
class LayerSceneDrawer : public NDrawerToNBitmap {
public:
  LayerSceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}
  // Every index gets the same font, so label sizes do not depend on which index a marker asks for.
  // The font is held by reference and must outlive the drawer.
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF3070C0u : 0xFF202830u; }

private:
  NFont& mFont;
};

// Counts change events and keeps the layer named by the latest one, so a test can check both how
// often and for whom an event was sent.
struct ChangeCounter : NEventTarget {
  void OnChanged(NGraphLayerEventData& data) {
    ++count;
    last = data.layer;
  }
  int32_t count = 0;
  NGraphLayer* last = nullptr;
};

class GraphMarkerTest : public GraphEditorTest {
protected:
  // The painted windows' set-up, over a window system that warps.
  void SetUp() override {
    // Calls the settings fixture directly and skips the SetUp of GraphEditorTest, because the
    // window system has to be the warping one when the module is initialised. The steps after it
    // do the rest of the set-up by hand.
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<WarpingWindowSystem>();
    // The plain pointers are taken before std::move hands the window system to the module. They
    // stay usable only as long as the module keeps it.
    pointer = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    style->metrics[8] = kPickDistance;
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
  }

  // marker in a fresh editor over x and y from 0 to 1, value bound.
  NGraphEditor& Place(NGraphMarker& marker, double& value, NSize size = {300, 200}) {
    // The marker keeps a pointer to value and writes drags straight into it, so the caller's
    // variable has to live as long as the marker is used. The change counter is connected before
    // the layer is added.
    NGraphEditor& editor = MakeEditor(size);
    marker.value = &value;
    marker.OnChanged.Connect(changes, &ChangeCounter::OnChanged);
    editor.AddLayer(marker, false);
    return editor;
  }
  static int32_t Mouse(NGraphLayer& layer, NGraphEditor& editor, int32_t type, int32_t x, int32_t y,
                       uint8_t modifiers = 0, int32_t touch = 0) {
    // Calls the layer itself and not the editor, so the result is the layer's own answer, with no
    // zoom gesture or other layer in between. The event's value carries the number of the touch
    // pointer, 0 for the mouse.
    NInputEvent event = EventAt(editor, type, x, y);
    event.modifiers = modifiers;
    event.value = touch;
    return layer.OnMouse(editor, event);
  }

  WarpingWindowSystem* pointer = nullptr;
  ChangeCounter changes;
};

using Event = NInputEvent;

TEST_F(GraphMarkerTest, APressIsTakenOnlyCloserThanThePickDistanceOrOnTheLabel) {
  NGraphMarkerVertical marker;
  double value = 0.5;
  NGraphEditor& editor = Place(marker, value);
  const int32_t line = static_cast<int32_t>(marker.ToPixelX(0.5));
  const int32_t y = (editor.PlotRect.Top + editor.PlotRect.Bottom) / 2;
  struct Case {
    int32_t dx;
    int32_t handled;
    int32_t cursor;
  };
  // The distance has to be smaller than 5: a press 5 pixels away on either side misses, one 4
  // pixels away is taken. The cursor follows the same limit, so it never promises a drag that a
  // press would not start.
  const Case cases[] = {{kPickDistance, 0, -1},
                        {-kPickDistance, 0, -1},
                        {kPickDistance - 1, 1, 12},
                        {-(kPickDistance - 1), 1, 12},
                        {0, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    EXPECT_EQ(marker.GetCursor(editor, {line + c.dx, y}), c.cursor);
    EXPECT_EQ(Mouse(marker, editor, Event::kLeftDown, line + c.dx, y), c.handled);
    EXPECT_EQ(marker.IsDragging(), c.handled == 1);
    // The release is sent after a missed press too, and leaves the marker not dragging in either
    // case, so each case starts from rest.
    Mouse(marker, editor, Event::kLeftUp, line + c.dx, y);
    EXPECT_FALSE(marker.IsDragging());
  }

  // Far from the line, the label takes the press.
  marker.caption = NString("Band");
  marker.labelSide = NGraphMarker::kLabelAfter;
  NBitmap bitmap;
  bitmap.Create(300, 200);
  LayerSceneDrawer drawer(&bitmap, style->normal);
  // Paint is what computes labelRect, so the label can be hit only after a paint. The copy taken
  // next keeps the place for the checks made after the label is gone.
  marker.Paint(editor, drawer);
  const NRect label = marker.labelRect;
  // Makes sure that the label's right edge is well beyond the pick distance, so the press below
  // can only be taken because of the label.
  ASSERT_GT(label.Right - line, kPickDistance + 10);
  EXPECT_EQ(label.Left, std::lrint(marker.ToPixelX(0.5)));
  EXPECT_EQ(label.Top, editor.PlotRect.Top);
  EXPECT_EQ(marker.GetCursor(editor, {label.Right, label.Top + 2}), 12);
  // The right edge still belongs to the label and the pixel after it does not, as the -1 after the
  // release shows. In between, a running drag keeps its cursor wherever the pointer is.
  EXPECT_EQ(Mouse(marker, editor, Event::kLeftDown, label.Right, label.Top + 2), 1);
  EXPECT_EQ(marker.GetCursor(editor, {label.Right + 1, label.Top + 2}), 12) << "dragging";
  Mouse(marker, editor, Event::kLeftUp, label.Right, label.Top + 2);
  EXPECT_EQ(marker.GetCursor(editor, {label.Right + 1, label.Top + 2}), -1);
  // Without the label bit it is not painted and takes nothing.
  marker.flags &= ~NGraphLayer::kCaptionLabel;
  // Painting without the label bit empties the rectangle, so a label that is no longer shown
  // cannot catch a press at its old place.
  marker.Paint(editor, drawer);
  EXPECT_TRUE(marker.labelRect.IsEmpty());
  EXPECT_EQ(Mouse(marker, editor, Event::kLeftDown, label.Right, label.Top + 2), 0);
}

TEST_F(GraphMarkerTest, AMarkerWithoutAValueIsInvisibleAndIgnoresTheMouse) {
  NGraphMarkerHorizontal marker;
  marker.caption = NString("Threshold");
  NGraphEditor& editor = MakeEditor();
  editor.AddLayer(marker, false);
  // Takes the line for 0, where the marker would appear if a null value pointer were treated as
  // zero.
  const int32_t line = static_cast<int32_t>(marker.ToPixelY(0));
  NBitmap bitmap;
  bitmap.Create(300, 200);
  bitmap.Fill(0xFF000000u);
  NDrawerToNBitmap drawer(&bitmap);
  marker.Paint(editor, drawer);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      ASSERT_EQ(*bitmap.Pixel(x, y), 0xFF000000u) << x << "," << y;
  EXPECT_EQ(Mouse(marker, editor, Event::kLeftDown, 100, line), 0);
  EXPECT_EQ(marker.GetCursor(editor, {100, line}), -1);
}

TEST_F(GraphMarkerTest, PlainDragsClampToTheAppliedRangeAndFineDragsToTheAxis) {
  struct Case {
    const char* what;
    bool horizontal;
    int32_t move; // pixels along the axis, screen direction
    uint8_t modifiers;
    double expected;
  };
  // The layer's range of -4 to 4 is wider than the editor's axis of 0 to 1, which tells the two
  // limits apart: plain drags reach 4 and -4, fine ones stop at 1 and 0. A fine drag counts 0.0002
  // per pixel, so 100 pixels make 0.02. Y grows downwards on the screen, so moving by -100 raises
  // a horizontal marker.
  const Case cases[] = {
      {"a plain drag far right stops at the range's end", false, 5000, 0, 4.0},
      {"a plain drag far left stops at its start", false, -5000, 0, -4.0},
      {"a plain drag far down stops at the range's start", true, 5000, 0, -4.0},
      // 0.5 + 5000 x 0.0002 is past the axis: held to 1, whatever the range.
      {"a fine drag right stops at the axis end", false, 5000, kModifierControl, 1.0},
      {"a fine drag down stops at the axis start", true, 5000, kModifierControl, 0.0},
      {"a fine drag up by 100 pixels is 0.02 more", true, -100, kModifierControl, 0.52},
      {"a fine drag left by 100 pixels is 0.02 less", false, -100, kModifierControl, 0.48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<NGraphMarker> marker;
    if (c.horizontal)
      marker = std::make_unique<NGraphMarkerHorizontal>();
    else
      marker = std::make_unique<NGraphMarkerVertical>();
    marker->xMin = marker->yMin = -4;
    marker->xMax = marker->yMax = 4;
    double value = 0.5;
    NGraphEditor& editor = Place(*marker, value);
    const NRect& plot = editor.PlotRect;
    const int32_t x =
        c.horizontal ? (plot.Left + plot.Right) / 2 : static_cast<int32_t>(marker->ToPixelX(0.5));
    const int32_t y =
        c.horizontal ? static_cast<int32_t>(marker->ToPixelY(0.5)) : (plot.Top + plot.Bottom) / 2;
    ASSERT_EQ(Mouse(*marker, editor, Event::kLeftDown, x, y), 1);
    // Counted after the press, so the check covers the move alone, whatever the press reports.
    const int32_t before = changes.count;
    EXPECT_EQ(Mouse(*marker, editor, Event::kMove, c.horizontal ? x : x + c.move,
                    c.horizontal ? y + c.move : y, c.modifiers),
              1);
    EXPECT_NEAR(value, c.expected, 1e-9);
    EXPECT_EQ(changes.count, before + 1);
    EXPECT_EQ(changes.last, marker.get());
    EXPECT_EQ(Mouse(*marker, editor, Event::kLeftUp, x, y), 1);
  }
}

TEST_F(GraphMarkerTest, AFineDragPutsTheMouseBackWhereTheDragStarted) {
  NGraphMarkerVertical marker;
  double value = 0.5;
  NGraphEditor& editor = Place(marker, value);
  const int32_t x = static_cast<int32_t>(marker.ToPixelX(0.5));
  const int32_t y = 100;
  ASSERT_EQ(Mouse(marker, editor, Event::kLeftDown, x, y), 1);
  // Both moves end at x + 50. Each counts 50 pixels from the press point, 0.01 per step and 0.02
  // together, because the marker takes the pointer to be back at x after the first.
  Mouse(marker, editor, Event::kMove, x + 50, y, kModifierControl);
  Mouse(marker, editor, Event::kMove, x + 50, y, kModifierControl);
  EXPECT_NEAR(value, 0.52, 1e-9) << "each step from the press point";
  // The warp is asked for with the editor's total position added, while the press point stays in
  // the editor's own coordinates.
  const NPoint back{x + editor.TotalPos.X, y + editor.TotalPos.Y};
  EXPECT_EQ(pointer->warps, (std::vector<NPoint>{back, back}));
  EXPECT_EQ(marker.pressPoint, (NPoint{x, y}));

  // Ctrl shows the hollow cursor while dragging.
  pointer->modifiers = kModifierControl;
  // The keys are read from the window system and not from an event, so the cursor can change
  // without a mouse move. The point (0, 0) is far from the line and works only because a drag is
  // running.
  EXPECT_EQ(marker.GetCursor(editor, {0, 0}), 13);
  pointer->modifiers = 0;
  EXPECT_EQ(marker.GetCursor(editor, {0, 0}), 12);

  // A refused warp leaves the press point where the pointer is.
  pointer->accept = false;
  Mouse(marker, editor, Event::kMove, x + 10, y, kModifierControl);
  // If the press point stayed at x although the pointer did not go back, the next move would count
  // the same 10 pixels again.
  EXPECT_EQ(marker.pressPoint, (NPoint{x + 10, y}));
  Mouse(marker, editor, Event::kLeftUp, x, y);

  // A touch point is never moved.
  pointer->warps.clear();
  pointer->accept = true;
  // The fine drags have moved the value, so the line's pixel has to be worked out again before the
  // next press.
  const int32_t at = static_cast<int32_t>(marker.ToPixelX(value));
  // The drag belongs to touch pointer 3. A move by pointer 2 returns 0 and leaves the drag
  // running, which the next move by pointer 3 confirms.
  ASSERT_EQ(Mouse(marker, editor, Event::kLeftDown, at, y, 0, 3), 1);
  EXPECT_EQ(Mouse(marker, editor, Event::kMove, at + 10, y, kModifierControl, 2), 0)
      << "another pointer's move";
  EXPECT_EQ(Mouse(marker, editor, Event::kMove, at + 10, y, kModifierControl, 3), 1);
  EXPECT_TRUE(pointer->warps.empty());
  EXPECT_EQ(marker.pressPoint, (NPoint{at + 10, y}));

  // Losing the focus ends the drag.
  NInputEvent lost;
  lost.type = Event::kFocus;
  // The focus event is not claimed, although it ends the drag, so others can still react to it.
  EXPECT_EQ(marker.OnMouse(editor, lost), 0);
  EXPECT_FALSE(marker.IsDragging());
}

TEST_F(GraphMarkerTest, AFrequencyMarkerStopsAt20kHzAndReadsAsAFrequency) {
  NGraphMarkerFrequency marker;
  // The value is the base 10 logarithm of the frequency, so 3 stands for 1000 Hz.
  double value = 3; // 1 kHz
  NGraphEditor& editor = Place(marker, value);
  EXPECT_DOUBLE_EQ(marker.ValueToPosition(NGraphMarkerFrequency::kLogMinimum), 0.0);
  EXPECT_DOUBLE_EQ(marker.ValueToPosition(9), 1.0);
  // Values outside the axis are held at its ends, 9 at position 1 and -9 at 0. In the other
  // direction a position of 2 gives the logarithm of 20 kHz, so neither conversion leaves the
  // range.
  EXPECT_DOUBLE_EQ(marker.ValueToPosition(-9), 0.0);
  EXPECT_DOUBLE_EQ(marker.PositionToValue(2), NGraphMarkerFrequency::kLogMaximum);

  const int32_t x = static_cast<int32_t>(marker.ToPixelX(marker.ValueToPosition(3)));
  ASSERT_EQ(Mouse(marker, editor, Event::kLeftDown, x, 100), 1);
  Mouse(marker, editor, Event::kMove, editor.Size.Width + 400, 100);
  EXPECT_DOUBLE_EQ(value, NGraphMarkerFrequency::kLogMaximum);
  // Goes on with the same drag without a new press: having been held at the maximum does not keep
  // the value from reaching the minimum.
  Mouse(marker, editor, Event::kMove, -400, 100);
  EXPECT_DOUBLE_EQ(value, NGraphMarkerFrequency::kLogMinimum);

  NString text;
  EXPECT_EQ(Text(marker.GetValueText(text, editor, NGraphMarkerFrequency::kLogMaximum)),
            "20.0 kHz");
  EXPECT_EQ(Text(marker.GetValueText(text, editor, 3)), "1000 Hz");

  // While dragging, the value's text is the editor's hover text.
  NBitmap bitmap;
  bitmap.Create(editor.Size.Width, editor.Size.Height);
  NDrawerToNBitmap drawer(&bitmap);
  marker.Paint(editor, drawer);
  // The drag stopped at the lowest value, so the text reads 20.00 Hz. It comes from Paint, which
  // has to run while the button is still down.
  EXPECT_EQ(Text(editor.HoverText), "20.00 Hz");
  Mouse(marker, editor, Event::kLeftUp, 0, 100);
  // Emptied by hand, because the marker is painted directly here and the editor's own Paint, which
  // would clear it, does not run.
  editor.HoverText = NString();
  marker.Paint(editor, drawer);
  EXPECT_TRUE(editor.HoverText.IsEmpty());
}

TEST_F(GraphMarkerTest, TheDecibelMarkerMapsMinus80To0dBOntoTheAxis) {
  const NGraphMarkerDecibel marker;
  // The mapping is linear in decibels, position = value / 80 + 1, so -40 lies at 0.5. Each row is
  // checked in both directions, so the two conversions have to be exact inverses.
  const double table[][2] = {{-80, 0}, {-40, 0.5}, {0, 1}};
  for (const auto& row : table) {
    EXPECT_DOUBLE_EQ(marker.ValueToPosition(row[0]), row[1]);
    EXPECT_DOUBLE_EQ(marker.PositionToValue(row[1]), row[0]);
  }
}

TEST_F(GraphMarkerTest, ASpanPressCollapsesItAndTheDragMovesItsEnd) {
  NGraphSpanLayer span;
  span.xMin = 0;
  span.xMax = 10;
  NGraphEditor& editor = MakeEditor();
  span.OnChanged.Connect(changes, &ChangeCounter::OnChanged);
  editor.AddLayer(span, false);
  // Rounds to whole pixels as a real pointer would, so values read back are only near the
  // requested ones; the tolerance of 0.05 allows for that.
  const auto pixel = [&](double v) { return static_cast<int32_t>(std::lrint(span.ToPixelX(v))); };

  // Not enabled, the span lets the press through to the layer under it.
  auto under = MakeLayer("under");
  editor.AddLayer(*under, false);
  NInputEvent press = EventAt(editor, Event::kLeftDown, pixel(3), 50);
  // Sent through the editor, because only its walk over the layers can show that the press reaches
  // the next one. The span comes first in the list and would take the press if it were enabled.
  editor.OnMouse(press);
  EXPECT_EQ(notes, (std::vector<std::string>{"mouse under"}));
  EXPECT_EQ(changes.count, 0);
  span.enabled = true;
  // Cleared by hand so that the check after the press proves that the press itself marks the end
  // as written.
  span.endWritten = false;
  ASSERT_EQ(Mouse(span, editor, Event::kLeftDown, pixel(3), 50), 1);
  EXPECT_NEAR(*span.start, 3, 0.05);
  // The press sets both ends to the same value, about 3. The moves after it change only the end,
  // and the start stays where the press was.
  EXPECT_EQ(*span.start, *span.end);
  EXPECT_TRUE(span.endWritten);
  EXPECT_EQ(Mouse(span, editor, Event::kMove, pixel(7), 60), 1);
  EXPECT_NEAR(*span.start, 3, 0.05);
  EXPECT_NEAR(*span.end, 7, 0.05);
  EXPECT_EQ(Mouse(span, editor, Event::kMove, editor.Size.Width + 100, 60), 1);
  EXPECT_DOUBLE_EQ(*span.end, 10) << "clamped to the applied range";
  // The press point follows the pointer beyond the edge, while the value is held at 10.
  EXPECT_EQ(span.pressPoint, (NPoint{editor.Size.Width + 100, 60}));
  EXPECT_EQ(Mouse(span, editor, Event::kLeftUp, 0, 0), 1);
  EXPECT_EQ(Mouse(span, editor, Event::kMove, pixel(5), 60), 0) << "no drag after the release";
  // One change for the press and one for each of the two moves made during the drag. The release
  // and the late move report nothing.
  EXPECT_EQ(changes.count, 3);
  EXPECT_EQ(changes.last, &span);

  // A bound end: the press still opens the span at the pressed point.
  double bound = 0;
  // The two ends are pointers that can be bound separately: the end now writes into bound, while
  // the start still points to the span's own storage.
  span.end = &bound;
  ASSERT_EQ(Mouse(span, editor, Event::kLeftDown, pixel(2), 50), 1);
  Mouse(span, editor, Event::kMove, pixel(6), 50);
  EXPECT_EQ(span.start, &span.startStorage);
  EXPECT_NEAR(span.startStorage, 2, 0.05);
  EXPECT_NEAR(bound, 6, 0.05);
}

TEST_F(GraphMarkerTest, LabelledMarkersPaintAsTheReferenceShows) {
  NGraphEditor& editor = MakeEditor({320, 220});
  NGraphSpanLayer span;
  span.color = 0xFF30A040u;
  span.alphaFactor = 0.3f;
  // Written into the span's own storage, which start and end point to as long as nothing else is
  // bound.
  span.startStorage = 0.55;
  span.endStorage = 0.8;
  // Bright and dark fills: black and white label texts.
  NGraphMarkerVertical top, middle;
  double topValue = 0.2, middleValue = 0.45;
  top.value = &topValue;
  top.caption = NString("Top");
  top.color = 0xFFF0D040u;
  middle.value = &middleValue;
  middle.caption = NString("Mid");
  middle.labelSide = NGraphMarker::kLabelAfter;
  // The label position runs from 0 to 1 along the line: 0.5 puts the tag half way and 1 at the far
  // end. The marker top leaves both the side and the position at their defaults.
  middle.labelPosition = 0.5;
  middle.thick = true;
  middle.color = 0xFF402080u;
  NGraphMarkerVertical bottom;
  double bottomValue = 0.9;
  bottom.value = &bottomValue;
  bottom.caption = NString("End");
  bottom.labelSide = NGraphMarker::kLabelBefore;
  bottom.labelPosition = 1;
  // Horizontal tags: below the line at its start, above it at its end, and
  // centred in between.
  NGraphMarkerHorizontal below, above, centred;
  double belowValue = 0.8, aboveValue = 0.3, centredValue = 0.55;
  below.value = &belowValue;
  below.caption = NString("Below");
  below.labelSide = NGraphMarker::kLabelBefore;
  below.color = 0xFFC03020u;
  above.value = &aboveValue;
  above.caption = NString("Above");
  above.labelSide = NGraphMarker::kLabelAfter;
  above.labelPosition = 1;
  centred.value = &centredValue;
  centred.caption = NString("Centre");
  centred.labelPosition = 0.7;
  centred.color = 0xFF30A040u;
  NGraphLayer* layers[] = {&top, &middle, &bottom, &below, &above, &centred, &span};
  for (NGraphLayer* layer : layers)
    editor.AddLayer(*layer, false);

  NBitmap scene;
  scene.Create(editor.Size.Width, editor.Size.Height);
  scene.Fill(0xFFF4F4F0u);
  LayerSceneDrawer drawer(&scene, style->normal);
  // Paints from the last to the first, the order the editor uses, so the span lies behind the
  // markers. The index is signed because the loop ends by going below 0.
  for (int32_t i = int32_t(std::size(layers)) - 1; i >= 0; --i)
    layers[i]->Paint(editor, drawer);
  // The horizontal label below its line has its top edge on the line.
  EXPECT_EQ(below.labelRect.Top, static_cast<int32_t>(std::lrint(below.ToPixelY(0.8))));
  EXPECT_FALSE(middle.labelRect.IsEmpty());
  ExpectSceneMatchesReference("graph-markers", scene, 8, 40);
}

} // namespace
