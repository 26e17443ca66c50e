// The envelope graph's painting, recorded: colours, the point colours and
// the live selection rectangle, what a non-interactive layer and drawing
// mode leave out, the value hint, the clip and the lock; the preset picture;
// and a scene of an envelope with rods, handles and a selection compared
// with its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "EnvelopeGraphFixture.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

// A header sees just the macros defined above its include, so both defines stay ahead of
// SceneReference.h.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using Graph = NEnvelopeGraph;

// Opaque style colours, lengths unscaled, a clip over the whole editor.
class PaintRecorder : public RecordingDrawer {
public:
  // The clip's right and bottom name the last pixel inside it, so 399 and 299 cover a drawer of
  // 400 by 300.
  PaintRecorder() {
    width = 400, height = 300;
    clip = {0, 0, 399, 299};
  }
  // Index 1 is the layer colour the expected pens are derived from. Other indices give a grey that
  // carries the index, such as 0xFF808084 for 4, so a colour taken from the wrong index shows up
  // in the recorded call.
  uint32_t GetColor(int32_t index) const override {
    return index == 1 ? 0xFF284060u : 0xFF808080u + uint32_t(index);
  }
  // With a scale of one, a radius or pen width in a recorded call is the unscaled length itself.
  int32_t ScaleX(int32_t n) const override { return n; }
  int32_t ScaleY(int32_t n) const override { return n; }

  // Matches the whole call or its first word followed by a space. The space keeps "Circle" from
  // counting "FillCircle" and "LineTo" from counting "LineToF"; the arguments don't matter.
  int32_t CountOf(const std::string& what) const {
    return int32_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
      return call == what || call.rfind(what + " ", 0) == 0;
    }));
  }
  // Compares the full text, so position, size, colour and mode must all agree.
  bool Has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// A line colour of alpha 200 and an area of alpha 100, from a layer colour
// of alpha 255: 0xFF284060 gives 0xC8284060 and 0x64284060.
constexpr const char* kLinePen = "pen c8284060 2 m1";
constexpr const char* kAreaBrush = "brush 64284060 1";

class EnvelopePaintTest : public EnvelopeGraphTest {
protected:
  // On the plot of 300 by 200 pixels the points bound segments of 150, 75 and 75 columns. One
  // point is both selected and locked and another is just locked, so the tests can tell which
  // colour wins. Refresh follows the last Add so that it sees all four points.
  void SetUp() override {
    EnvelopeGraphTest::SetUp();
    Add(0.0, 0.2);
    Add(0.5, 0.8, kDefaultPointFlags | kPointSelected | kPointLocked);
    Add(0.75, 0.5, kDefaultPointFlags | kPointLocked);
    Add(1.0, 0.4, kDefaultPointFlags, kPointSmooth1);
    Refresh();
  }
  // Builds the text the recorder logs for a filled circle, for comparison through Has. The colour
  // is written as bare hex without padding, which gives eight digits as long as the alpha is 0x10
  // or more.
  std::string Circle(double x, double y, int32_t radius, uint32_t colour) const {
    std::ostringstream out;
    out << "FillCircle (" << PixelX(x) << ',' << PixelY(y) << ") " << radius << ' ' << std::hex
        << colour << std::dec << " m1";
    return out.str();
  }

  // googletest builds a new fixture object for each test, so the recorded calls start out empty.
  PaintRecorder drawer;
};

TEST_F(EnvelopePaintTest, TheCurveAreaAndPointsTakeTheirColours) {
  graph.Paint(*editor, drawer);
  // The plot is 300 columns wide and the curve is sampled per column, so fewer calls than that
  // would mean gaps.
  EXPECT_GT(drawer.CountOf(std::string("LineToF")), 300);
  for (const std::string& call : drawer.calls)
    if (call.rfind("LineToF", 0) == 0) {
      ASSERT_NE(call.find(kLinePen), std::string::npos) << call;
    }
  // This has to be an ASSERT: the search below dereferences its result, which would be the end
  // iterator if no area had been painted.
  ASSERT_EQ(drawer.CountOf("PaintHorizontalGraph"), 1);
  const std::string& area =
      *std::find_if(drawer.calls.begin(), drawer.calls.end(),
                    [](const std::string& c) { return c.rfind("PaintHorizontalGraph", 0) == 0; });
  // The area's base level lies at the bottom of the range, which is row 200 of a plot 200 pixels
  // high. The spaces around the number keep it from matching part of a longer one.
  EXPECT_NE(area.find(" 200 " + std::string(kAreaBrush)), std::string::npos)
      << "filled down to the base level's row";

  EXPECT_TRUE(drawer.Has(Circle(0.0, 0.2, 3, 0xC8284060u))) << "a plain point";
  // The point carries both flags, and the selection's green takes precedence over the lock's red.
  EXPECT_TRUE(drawer.Has(Circle(0.5, 0.8, 3, 0xFF00FF00u))) << "selected and locked: green";
  EXPECT_TRUE(drawer.Has(Circle(0.75, 0.5, 3, 0xFFFF0000u))) << "locked: red";
  // Handles of the three segments before the last (Smooth 1 has none): a
  // fill in the line colour's contrast (0x28, 0x40, 0x60 brightened), ringed.
  EXPECT_EQ(drawer.CountOf("Circle"), 3);
  // Four points of radius 3 and three handles of radius 4 are filled. The handles are counted a
  // second time above, by their rings.
  EXPECT_EQ(drawer.CountOf("FillCircle"), 4 + 3);
  // The expected 6a, aa and ff are the line colour's channels scaled by 255/96, which takes the
  // largest one to full: 40 gives 106, 64 gives 170 and 96 gives 255. The alpha c8 stays that of
  // the line. Radius 4 tells a handle from a point, and one match is enough.
  bool contrast = false;
  for (const std::string& call : drawer.calls)
    contrast |=
        call.rfind("FillCircle", 0) == 0 && call.find(" 4 c86aaaff m1") != std::string::npos;
  EXPECT_TRUE(contrast);
  // Each of the four points has a rod of three rectangles, whatever its flags.
  EXPECT_EQ(drawer.CountOf("FillRectangle"), 4 * 3) << "each rod with its two end marks";
  EXPECT_EQ(drawer.calls.back(), "SetClipRect (0,0,399,299)") << "the clip goes back";
}

// The rectangle is stored from its start to its current corner, here right to left, so painting
// has to order the corners itself. It spans x -0.1 to 0.9 and y 0.1 to 0.3: the point at (0, 0.2)
// is inside, while (0.75, 0.5) fits in x but lies too high. No selected flag is set; the colour
// comes from the rectangle alone.
TEST_F(EnvelopePaintTest, PointsInsideADraggedRectangleTurnGreenBeforeTheRelease) {
  // A slot other than 0 shows that the rectangle of a touch counts as well as that of the mouse.
  Graph::PointerState& touch = graph.pointers[3];
  touch.index = 0, touch.kind = Graph::Rectangle;
  graph.rectX1 = 0.9, graph.rectY1 = 0.1;
  graph.rectX2 = -0.1, graph.rectY2 = 0.3;
  graph.Paint(*editor, drawer);
  EXPECT_TRUE(drawer.Has(Circle(0.0, 0.2, 3, 0xFF00FF00u)));
  EXPECT_TRUE(drawer.Has(Circle(0.75, 0.5, 3, 0xFFFF0000u))) << "outside it";
  // The filled rectangles of the rods don't enter this count, as their calls begin with another
  // word.
  EXPECT_GE(drawer.CountOf("Rectangle"), 1) << "the rectangle itself";
}

TEST_F(EnvelopePaintTest, ANonInteractiveLayerDrawsOnlyTheAreaAndTheSampledCurve) {
  graph.flags &= ~NGraphLayer::kInteractive;
  graph.Paint(*editor, drawer);
  EXPECT_EQ(
      drawer.CountOf("FillCircle") + drawer.CountOf("Circle") + drawer.CountOf("FillRectangle"), 0);
  EXPECT_EQ(drawer.CountOf("PaintHorizontalGraph"), 1);
  // Every segment's line starts at its first column's sample and runs
  // through the samples only: one call per column of the segment, plus one.
  EXPECT_EQ(drawer.CountOf("EndLineTo"), 3);
  // The segments cover 0.5, 0.25 and 0.25 of 300 columns. Each adds one closing sample, which
  // makes 303 calls.
  EXPECT_EQ(drawer.CountOf("LineToF"), (150 + 1) + (75 + 1) + (75 + 1));
}

TEST_F(EnvelopePaintTest, DrawingModeHidesPointsRodsHandlesAndTheHint) {
  graph.envelope->DrawingMode = 1;
  // A point drag would normally set a hint, so the empty text checked below is due to the drawing
  // mode and not to an idle pointer.
  graph.pointers[0].index = 1, graph.pointers[0].kind = Graph::Point;
  graph.Paint(*editor, drawer);
  EXPECT_EQ(drawer.CountOf("FillCircle") + drawer.CountOf("FillRectangle"), 0);
  EXPECT_GT(drawer.CountOf("LineToF"), 0);
  EXPECT_TRUE(editor->HoverText.IsEmpty());
}

TEST_F(EnvelopePaintTest, TheHintTellsWhatIsDragged) {
  // Each dragged kind reads a different field of the same point: 0.25 becomes "25.0%" with one
  // decimal, and -0.35 becomes "-35%" without any.
  graph.envelope->Point(0).SmoothX1 = 0.25;
  graph.envelope->Point(0).Curvature = -0.35;
  graph.envelope->Point(0).Type = kPointMode1;
  struct Case {
    int32_t kind;
    const char* text;
  };
  graph.rectX1 = 0.1, graph.rectY1 = 0.2, graph.rectX2 = 0.3, graph.rectY2 = 0.4;
  for (const Case c : {Case{Graph::SmoothingLeft, "25.0%"}, Case{Graph::Curvature, "-35%"},
                       Case{Graph::Rectangle, "10.0%, 20.0%\n30.0%, 40.0%"}}) {
    graph.pointers[0].index = 0, graph.pointers[0].kind = c.kind;
    // The text is cleared before each paint, so a hint left from the previous case can't satisfy
    // the comparison.
    editor->HoverText = NString();
    graph.Paint(*editor, drawer);
    EXPECT_EQ(editor->HoverText, NString::FromAnsi(c.text)) << c.kind;
  }
  graph.pointers[0].kind = Graph::Line;
  graph.Paint(*editor, drawer);
  const std::string line = Printable(editor->HoverText);
  EXPECT_EQ(line.rfind("A = ", 0), 0u) << line;
  // Printable writes the line break as an escape of four hex digits, 000A. The B after it is the
  // label of the line's second end.
  EXPECT_NE(line.find("\\u000AB = "), std::string::npos) << line;
}

// The noted letters are S and s for taking and releasing the shared lock, and X for the exclusive
// one. "SSss" means the second hold is taken while the first is still in place, so an envelope's
// lock has to allow nested shared holds on one thread.
TEST_F(EnvelopePaintTest, PaintCopiesTheEnvelopeUnderTheSharedLockOnly) {
  NotingLock lock;
  graph.envelope->Lock = &lock;
  graph.Paint(*editor, drawer);
  // The lock is a local of this test and dies before the fixture's envelope, so the envelope has
  // to let go of it first.
  graph.envelope->Lock = nullptr;
  EXPECT_EQ(lock.holds.substr(0, 4), "SSss") << "the copy and the curve's build";
  EXPECT_EQ(lock.holds.find('X'), std::string::npos);
}

TEST_F(EnvelopePaintTest, AnEmptyEnvelopeOrClipPaintsNothing) {
  // The clip lies wholly outside the 400 by 300 drawer. Painting then has to stop before it
  // touches the clip, since a changed clip would have to be put back.
  drawer.clip = {500, 500, 600, 600};
  graph.Paint(*editor, drawer);
  EXPECT_EQ(drawer.CountOf("LineToF") + drawer.CountOf("FillCircle"), 0);
  EXPECT_EQ(drawer.CountOf("SetClipRect"), 0) << "the clip never changed";
  drawer.calls.clear();
  graph.envelope->DeleteAllPoints();
  graph.Paint(*editor, drawer);
  EXPECT_TRUE(drawer.calls.empty());
}

// A picture 20 wide has lines in columns 1 to 18, one call each. Values spread over rows 0 to h -
// 2, so at height 10 MaxY falls on row 0 and MinY on row 8. A flat envelope at either end of the
// range makes the expected row exact.
TEST(EnvelopeThumbnail, SamplesRunFromTheSecondToTheLastButOneColumn) {
  NEnvelope envelope;
  envelope.MinY = -1, envelope.MaxY = 1;
  envelope.AddNewPoint(0, -1, 0);
  envelope.AddNewPoint(1, -1, 0);
  PaintRecorder drawer;
  drawer.width = 20, drawer.height = 10;
  Graph::PaintThumbnail(envelope, drawer, BlendMode::Overlay);
  std::vector<std::string> lines;
  for (const std::string& call : drawer.calls)
    if (call.rfind("LineToF", 0) == 0) lines.push_back(call);
  // Stops the test here if nothing was drawn, because front and back of an empty vector are
  // undefined.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines.front(), "LineToF (1,8) pen ff284060 1 m13") << "MinY on row h - 2";
  EXPECT_EQ(lines.back(), "LineToF (18,8) pen ff284060 1 m13");
  envelope.Point(0).Y = envelope.Point(1).Y = 1;
  // Without this the calls of the first picture would still be in the list that Has searches.
  drawer.calls.clear();
  Graph::PaintThumbnail(envelope, drawer, BlendMode::Overlay);
  EXPECT_TRUE(drawer.Has("LineToF (1,0) pen ff284060 1 m13")) << "MaxY on row 0";
}

// At width 2 there is no column between the first and the last. The width then grows to 40 so that
// the empty value range is the sole reason left for drawing nothing.
TEST(EnvelopeThumbnail, TinyPicturesAndEmptyRangesDrawNothing) {
  NEnvelope envelope;
  envelope.AddNewPoint(0, 0, 0);
  envelope.AddNewPoint(1, 1, 0);
  PaintRecorder drawer;
  drawer.width = 2, drawer.height = 40;
  Graph::PaintThumbnail(envelope, drawer, BlendMode::Overlay);
  EXPECT_EQ(drawer.CountOf("LineToF"), 0);
  drawer.width = 40;
  envelope.MaxY = envelope.MinY; // no divisor: no infinity reaches the drawer
  Graph::PaintThumbnail(envelope, drawer, BlendMode::Overlay);
  EXPECT_EQ(drawer.CountOf("LineToF"), 0);
}

// Only the layer, on a plain background, with the scene's font.
class LayerSceneDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  // Constant colours keep the reference picture independent of any editor style.
  uint32_t GetColor(int32_t index) const override {
    return index == 1 ? 0xFF3070C0u : index == 3 ? 0xFFE08020u : 0xFF202830u;
  }
};

// Each of the four segments has another curve type, and the points mix fixed, selected, locked and
// plain ones, so one picture covers the combinations the recorded tests check singly.
TEST_F(EnvelopeGraphTest, AnEnvelopeWithRodsHandlesAndASelectionPaintsAsTheReferenceShows) {
  NEnvelopePoint& start = Add(0.0, 0.15, kDefaultPointFlags | kPointFixedX, kPointMode1);
  start.Curvature = 0.6;
  NEnvelopePoint& peak = Add(0.3, 0.85, kDefaultPointFlags | kPointSelected, kPointFree1);
  peak.SmoothX1 = 0.6;
  peak.CurvatureX = -0.4;
  peak.Curvature = 0.5;
  NEnvelopePoint& dip = Add(0.55, 0.35, kDefaultPointFlags, kPointSines);
  dip.Curvature = 0.3;
  NEnvelopePoint& shelf = Add(0.75, 0.6, kDefaultPointFlags | kPointLocked, kPointMode2);
  shelf.SmoothX1 = 0.8;
  Add(1.0, 0.3, kDefaultPointFlags | kPointFixedX);
  graph.envelope->FillBaseY = 0;
  graph.color = 0xFF3070C0u;
  editor->GridFlags |= NGraphEditor::kFramedPlot; // margins around the plot
  // The frame's margins move the plot, so the layout is redone after the flag is set and before
  // the graph is refreshed.
  Relayout(*editor);
  Refresh();
  // A rectangle dragged over the dip.
  graph.pointers[0].index = 0, graph.pointers[0].kind = NEnvelopeGraph::Rectangle;
  // The rectangle encloses the dip at (0.55, 0.35) and leaves out the peak, so the scene shows a
  // point selected by the live rectangle beside one selected by its flag.
  graph.rectX1 = 0.5, graph.rectY1 = 0.25, graph.rectX2 = 0.62, graph.rectY2 = 0.45;

  NBitmap scene;
  scene.Create(editor->Size.Width, editor->Size.Height);
  scene.Fill(0xFFF4F4F0u);
  LayerSceneDrawer painter(&scene);
  graph.Paint(*editor, painter);
  ExpectSceneMatchesReference("envelope-graph", scene, 8, 40);
}

} // namespace

namespace {

// Rendering a run must give the same values as evaluating each x singly, and must leave the
// curve's cursor where single evaluation can carry on. The Y values alternate between 0.1 and 0.9,
// so a sample taken from the wrong segment stands out.
TEST(EnvelopeSamples, RunsMatchTheCurveAndLeaveItsCursorAtTheLastSample) {
  NEnvelope envelope;
  const double xs[] = {0, 0.25, 0.5, 1};
  for (int32_t i = 0; i < 4; ++i)
    envelope.AddNewPoint(xs[i], (i % 2) * 0.8 + 0.1, 0)->Type = i == 1 ? kPointSines : kPointMode1;
  envelope.Point(1).Curvature = 0.4;
  NEnvelopeCurve curve;
  curve.Build(envelope, false, true);
  // Ten samples ending right before the second segment's end at 0.5.
  float out[10];
  const double step = 0.049;
  // Sample 4 is at 0.2059 and sample 5 at 0.2549, so the run crosses the point at 0.25. The last
  // sample is at 0.4509, and one more step would reach 0.4999, still short of 0.5.
  NEnvelopeGraph::RenderSamples(curve, out, 0.0099, step, 10);
  for (int32_t i = 0; i < 10; ++i)
    EXPECT_NEAR(out[i], curve.ValueAtWithoutCache(0.0099 + i * step), 1e-5) << i;
  EXPECT_DOUBLE_EQ(curve.LastX, 0.0099 + 9 * step);
  // The order matters: 0.45 lies just behind the cursor in the same segment, 0.5 is a point, 0.7
  // is in the next segment, and 0.3 goes back. The cached lookup has to agree after each move.
  for (const double x : {0.45, 0.5, 0.7, 0.3})
    EXPECT_DOUBLE_EQ(curve.ValueAt(x), curve.ValueAtWithoutCache(x)) << x;
}

} // namespace

namespace {

// The graph inside the editor's own paint: unit scales on the axes under
// the lent scale lock, and the hovered point's text as the editor's hint.
TEST_F(EnvelopeGraphTest, InTheEditorsPaintAHoveredPointGivesTheHint) {
  editor->Flags |= NGraphEditor::kXLabels | NGraphEditor::kYLabels;
  editor->GridFlags |= NGraphEditor::kFramedPlot;
  Relayout(*editor);
  Add(0.0, 0.2);
  Add(0.5, 0.6);
  Add(1.0, 0.4);
  // Four units lie within the 3 to 100 that replace the editor's scale.
  graph.envelope->OverrideUnitsX = 4;
  Refresh();
  // The cursor is in window coordinates, so the editor's position is added to the plot pixel. It
  // is computed after the new layout, because the frame's margins shift the pixel.
  system->cursor = {editor->TotalPos.X + PixelX(0.5), editor->TotalPos.Y + PixelY(0.6)};
  NBitmap target;
  // The target has the size of the window, since the whole window is painted and not the editor
  // alone.
  target.Create(editor->Window->Size.Width, editor->Window->Size.Height);
  NDrawerToNBitmap drawer(&target);
  Layout(*editor->Window);
  Paint(*editor->Window, drawer);
  EXPECT_EQ(editor->XScaleOverride, &graph.xUnits);
  EXPECT_EQ(editor->HoverText, graph.FormatPoint(*editor, graph.envelope->Point(1)));
  // Without this the comparison above would also pass with two empty texts.
  EXPECT_FALSE(editor->HoverText.IsEmpty());
}

} // namespace
