// The graph editor's paint, recorded: computed labels and grid, the grid
// of an axis scale and what it records for snapping, the scale lock,
// hints and their boxes, the crosshair and the zoom rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "GraphEditorFixture.h"
#include "controls/scales/NGraphScale.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/threads/NLockable.h"
#include "drawer/RecordingDrawer.h"
#include "editors/graph/NGraphEditorHint.h"

namespace {

using Notes = std::vector<std::string>;

// The recording drawer with the scene style's font for every index.
class FontDrawer : public RecordingDrawer {
public:
  explicit FontDrawer(NFont& font) : mFont(font) {}
  NFont* GetFont(int32_t index) const override { return Note("GetFont", index), &mFont; }

  // The calls starting with what.
  Notes Only(const std::string& what) const {
    Notes found;
    for (const std::string& call : calls)
      if (call.rfind(what + " ", 0) == 0) found.push_back(call);
    return found;
  }

private:
  NFont& mFont;
};

// A scale whose layout answers fixed captions and ticks, or throws.
class FixedScale : public NGraphScale {
public:
  bool Layout(NDrawer& drawer, const NRect& rect, int32_t orientation, NGraphScaleLayout& result,
              const NGraphScaleLayoutOptions& options, double viewStart, double viewEnd,
              int32_t captionFont) override {
    (void)drawer;
    asked.push_back({rect, orientation, options.measureCaptions, options.spacing, viewStart,
                     viewEnd, captionFont});
    if (throwing == 1) throw NException(NString("scale"), NString("broken"), 0);
    if (throwing == 2) throw std::runtime_error("broken");
    for (const NGraphScaleTick& mark : marks) {
      NGraphScaleCaption caption;
      caption.caption = NCaptionHandle(NString("m"), NGraphScale::kCaptionFlags);
      caption.pixel = mark.pixel;
      caption.position = mark.position;
      caption.rect = {static_cast<int32_t>(mark.pixel) - 5, rect.Top,
                      static_cast<int32_t>(mark.pixel) + 5, rect.Bottom};
      result.captions.push_back(caption);
    }
    result.ticks = ticks;
    return usable;
  }

  struct Asked {
    NRect rect;
    int32_t orientation;
    bool measure;
    int32_t spacing;
    double viewStart, viewEnd;
    int32_t font;
  };
  std::vector<NGraphScaleTick> marks;
  std::vector<NGraphScaleTick> ticks;
  bool usable = true;
  int32_t throwing = 0;
  std::vector<Asked> asked;
};

struct NotingLock : NLockable {
  bool Acquire(bool wait, bool exclusive, bool) override {
    log->push_back(std::string("lock ") + (wait ? "wait " : "try ") +
                   (exclusive ? "exclusive" : "shared"));
    return true;
  }
  void Release(bool) override { log->push_back("unlock"); }
  Notes* log = nullptr;
};

// A layer that leaves a hint while it paints.
class HintingLayer : public NotingLayer {
public:
  using NotingLayer::NotingLayer;
  void Paint(NGraphControl& control, NDrawer& drawer) override {
    NotingLayer::Paint(control, drawer);
    static_cast<NGraphEditor&>(control).SetValueHint(NString("layer hint"), 0xFF00FF00u);
  }
};

class GraphPaintTest : public GraphEditorTest {
protected:
  // An editor without zoomers whose plot is 600 pixels wide and 178 high,
  // at (41, 5); grid colours from metrics 38 and 39, labels from 40.
  NGraphEditor& WideEditor() {
    style->metrics[38] = 128;
    style->metrics[39] = 64;
    style->metrics[40] = 255;
    NGraphEditor& editor = MakeEditor({646, 200});
    editor.Flags &= static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom));
    Relayout(editor);
    return editor;
  }
  // Fill rectangles of one pixel across the plot, vertical or horizontal.
  static Notes GridLines(const FontDrawer& drawer, const NRect& plot, bool vertical) {
    Notes lines;
    for (const std::string& call : drawer.Only("FillRectangle")) {
      const std::string span =
          vertical ? "," + std::to_string(plot.Top) + "," : "(" + std::to_string(plot.Left) + ",";
      if (call.find(span) != std::string::npos) lines.push_back(call);
    }
    return lines;
  }
  static std::string Line(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          uint32_t colour) {
    std::ostringstream out;
    out << "FillRectangle (" << left << ',' << top << ',' << right << ',' << bottom << ") "
        << std::hex << colour << std::dec << " m1";
    return out.str();
  }
};

TEST_F(GraphPaintTest, ComputedLabelsAndGridOfA600PixelPlot) {
  NGraphEditor& editor = WideEditor();
  const NRect plot = editor.PlotRect;
  ASSERT_EQ(plot, (NRect{41, 5, 640, 182}));
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);

  // Colours: the labels in style colour 1 at its full alpha, the grid in
  // its contrast colour (black: its largest channel is 0xC0) at half and a
  // quarter of it.
  const uint32_t label = 0xFF3070C0u, major = 0x80000000u, minor = 0x40000000u;
  Notes bottom;
  for (const std::string& call : drawer.Only("Text"))
    if (call.find(",183,") != std::string::npos) bottom.push_back(call);
  ASSERT_EQ(bottom.size(), 11u);
  std::ostringstream colour;
  colour << std::hex << label;
  EXPECT_EQ(bottom[0], "Text (41,183,640,199) 0.00% 24 " + colour.str() + " m1");
  EXPECT_EQ(bottom[1], "Text (41,183,640,199) 100.0% 26 " + colour.str() + " m1");
  for (int32_t k = 1; k < 10; ++k) {
    const int32_t x = 41 + 60 * k;
    EXPECT_EQ(bottom[1 + k], "Text (" + std::to_string(x - 60) + ",183," + std::to_string(x + 60) +
                                 ",199) " + std::to_string(10 * k) + ".0% 25 " + colour.str() +
                                 " m1");
  }

  // 80 intervals, every fourth line major: 30 pixels apart.
  const Notes vertical = GridLines(drawer, plot, true);
  ASSERT_EQ(vertical.size(), 79u);
  for (int32_t l = 1; l < 80; ++l)
    EXPECT_EQ(vertical[l - 1],
              Line(41 + 600 * l / 80, 5, 41 + 600 * l / 80, 182, l % 4 == 0 ? major : minor));
  // 178 / 30 = 5 label intervals of 4 lines each.
  const Notes horizontal = GridLines(drawer, plot, false);
  ASSERT_EQ(horizontal.size(), 19u);
  EXPECT_EQ(horizontal[3], Line(41, 182 - 178 * 4 / 20, 640, 182 - 178 * 4 / 20, major));
  // The axis lines along the bottom and left edges, in the label colour.
  EXPECT_EQ(drawer.Only("Line"), (Notes{"Line (41,182) (640,182) pen " + colour.str() + " 1 m1",
                                        "Line (41,5) (41,182) pen " + colour.str() + " 1 m1"}));
  // Computed lines record nothing to snap to.
  EXPECT_TRUE(editor.XSnapPositions.empty());
  EXPECT_EQ(editor.SnapX(0.3), 0.3);
}

TEST_F(GraphPaintTest, OwnLabelAndGridColoursWinAndMinorLinesTakeHalfTheGridsAlpha) {
  NGraphEditor& editor = WideEditor();
  editor.LabelColor = 0xFF112233u;
  editor.GridColor = 0x80445566u;
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);
  const Notes vertical = GridLines(drawer, editor.PlotRect, true);
  ASSERT_EQ(vertical.size(), 79u);
  EXPECT_EQ(vertical[0], Line(48, 5, 48, 182, 0x40445566u));
  EXPECT_EQ(vertical[3], Line(71, 5, 71, 182, 0x80445566u));
  EXPECT_EQ(drawer.Only("Line").front(), "Line (41,182) (640,182) pen ff112233 1 m1");
  EXPECT_NE(drawer.Only("Text").front().find(" ff112233 "), std::string::npos);
}

TEST_F(GraphPaintTest, APlotNarrowerThanALabelDistanceShowsOnlyTheEdgeLabels) {
  style->metrics[40] = 255;
  NGraphEditor& editor = MakeEditor({100, 200});
  editor.Flags &= static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom));
  Relayout(editor);
  const NRect plot = editor.PlotRect;
  ASSERT_LT(plot.Right - plot.Left + 1, 60);
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);
  Notes bottom;
  for (const std::string& call : drawer.Only("Text"))
    if (call.find("," + std::to_string(plot.Bottom + 1) + ",") != std::string::npos)
      bottom.push_back(call);
  EXPECT_EQ(bottom.size(), 2u);
  EXPECT_TRUE(GridLines(drawer, plot, true).empty());
}

TEST_F(GraphPaintTest, AScaleGridSkipsTheOuterMarksWithAxisLinesAndRecordsWhatItDraws) {
  NGraphEditor& editor = WideEditor();
  const NRect plot = editor.PlotRect;
  FixedScale scale;
  scale.marks = {{41, 0}, {341, 0.5}, {640, 1}};
  editor.XScale = &scale;
  struct Case {
    bool axisLines;
    int32_t subdivisions;
    std::vector<NGraphScaleTick> ticks;
    std::vector<double> recorded;
    size_t lines;
  };
  const Case cases[] = {
      {true, 4, {}, {0.5, 0.125, 0.25, 0.375, 0.625, 0.75, 0.875}, 7},
      {false, 4, {}, {0, 0.5, 1, 0.125, 0.25, 0.375, 0.625, 0.75, 0.875}, 9},
      {true, 0, {}, {0.5}, 1},
      {true, 4, {{191, 0.25}}, {0.5, 0.25}, 2}, // the scale's own minor marks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded.size());
    editor.GridFlags =
        static_cast<uint8_t>(c.axisLines ? editor.GridFlags | NGraphEditor::kFramedPlot
                                         : editor.GridFlags & ~NGraphEditor::kFramedPlot);
    editor.SubdivisionsX = c.subdivisions;
    scale.ticks = c.ticks;
    FontDrawer drawer(style->normal);
    editor.Paint(drawer);
    EXPECT_EQ(editor.XSnapPositions, c.recorded);
    EXPECT_EQ(GridLines(drawer, plot, true).size(), c.lines);
    EXPECT_EQ(drawer.Only("Text").size() - 6, 3u); // the marks' captions beside the left axis'
  }
  // The layout was asked for the strip below the plot and the view.
  const FixedScale::Asked& asked = scale.asked.back();
  EXPECT_EQ(asked.rect, (NRect{41, 183, 640, 199}));
  EXPECT_EQ(asked.orientation, NGraphScale::kHorizontal);
  EXPECT_TRUE(asked.measure);
  EXPECT_EQ(asked.spacing, 4);
  EXPECT_EQ(asked.viewStart, 0);
  EXPECT_EQ(asked.viewEnd, 1);
  EXPECT_EQ(asked.font, 3);
  // Snapping uses the recorded lines; the minor line's 0.25 is the nearer.
  EXPECT_EQ(editor.SnapX(0.3), 0.25);

  // An override scale wins; an unusable layout leaves the axis to the
  // computed labels, and snapping to nothing.
  FixedScale unusable;
  unusable.usable = false;
  editor.XScaleOverride = &unusable;
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);
  EXPECT_EQ(unusable.asked.size(), 1u);
  EXPECT_TRUE(editor.XSnapPositions.empty());
  EXPECT_EQ(editor.SnapX(0.3), 0.3);
  EXPECT_EQ(GridLines(drawer, plot, true).size(), 79u);
}

TEST_F(GraphPaintTest, TheLeftAndRightScalesLayOutTheirStripsWithTheirViews) {
  NGraphEditor& editor = WideEditor();
  editor.ViewYStart.Set(0.25);
  editor.ViewYEnd.Set(0.75);
  FixedScale left, right;
  left.marks = {{182, 0}, {93, 0.5}, {5, 1}};
  right.marks = left.marks;
  editor.YScale = &left;
  editor.SecondaryScale = &right;
  editor.Flags &= static_cast<uint8_t>(~NGraphEditor::kYLabelsFollowView);
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);
  ASSERT_EQ(left.asked.size(), 1u);
  EXPECT_EQ(left.asked[0].rect, (NRect{0, 5, 37, 182}));
  EXPECT_NE(left.asked[0].orientation, NGraphScale::kHorizontal);
  EXPECT_EQ(left.asked[0].viewStart, 0); // the left labels do not follow the zoom
  EXPECT_EQ(left.asked[0].viewEnd, 1);
  ASSERT_EQ(right.asked.size(), 1u);
  EXPECT_EQ(right.asked[0].rect, (NRect{644, 5, 645, 182}));
  EXPECT_EQ(right.asked[0].viewStart, 0.25); // the right ones do
  EXPECT_TRUE(right.asked[0].measure);
  EXPECT_EQ(editor.YSnapPositions.size(), 1u + 6u); // the middle mark and the minor lines
}

TEST_F(GraphPaintTest, AnExceptionInTheAxesReleasesTheScaleLockAndTheLayersStillPaint) {
  NGraphEditor& editor = WideEditor();
  NotingLock lock;
  lock.log = &notes;
  editor.GraphPaintLock = &lock;
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  FixedScale scale;
  editor.XScale = &scale;
  static Notes logged;
  logged.clear();
  const NSystemExceptionObserver previous =
      SetSystemExceptionObserver([](const NString& text) { logged.push_back(Text(text)); });
  for (int32_t throwing : {1, 2}) {
    SCOPED_TRACE(throwing);
    notes.clear();
    scale.throwing = throwing;
    FontDrawer drawer(style->normal);
    editor.Paint(drawer);
    EXPECT_EQ(notes, (Notes{"lock wait exclusive", "unlock", "paint layer"}));
    // Nothing of the left axis was painted after the bottom one failed.
    EXPECT_TRUE(GridLines(drawer, editor.PlotRect, false).empty());
  }
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(logged, (Notes{"SYSTEM EXCEPTION! NGraphEditor::Paint axes"}));
}

TEST_F(GraphPaintTest, HintBoxesStayInThePlotAndFlipNearItsRightAndBottomEdges) {
  NGraphEditor& editor = WideEditor();
  const NRect& plot = editor.PlotRect; // (41, 5, 640, 182)
  struct Case {
    NPoint point;
    bool offset;
    NRect box;
  };
  const Case cases[] = {
      {{100, 50}, true, {120, 70, 169, 89}},     {{100, 50}, false, {100, 50, 149, 69}},
      {{600, 50}, true, {529, 70, 578, 89}},    // flipped to the left
      {{100, 170}, true, {120, 129, 169, 148}}, // flipped above
      {{700, 300}, true, {569, 141, 618, 160}}, // beyond the plot: from its edge
      {{10, 0}, false, {41, 5, 90, 24}},        // before it: at its start
      {{620, 175}, false, {569, 154, 618, 173}},
  };
  for (const Case& c : cases) {
    NRect box;
    editor.PlaceHintBox(box, c.point, {50, 20}, c.offset, c.offset);
    EXPECT_EQ(box, c.box) << c.point.X << "," << c.point.Y;
  }
  (void)plot;
}

TEST_F(GraphPaintTest, HintBoxGreysFollowTheTextColour) {
  RecordingDrawer drawer;
  NFont& font = style->normal;
  struct Case {
    uint32_t text;
    uint32_t box;
    std::string outline, fill, textColour;
  };
  // White text: a black outline, black fill at 100 of 255; black text: a
  // grey of 254; alpha 0: the contrast colour of style colour 1 (0x11223344).
  const Case cases[] = {
      {0xFFFFFFFFu, GraphGreyOf(GraphContrastColor(0xFFFFFFFFu)), "ff000000", "64000000",
       "ffffffff"},
      {0xFF000000u, GraphGreyOf(GraphContrastColor(0xFF000000u)), "fffefefe", "64fefefe",
       "ff000000"},
  };
  for (const Case& c : cases) {
    drawer.calls.clear();
    uint32_t text = c.text;
    PaintHintBox(drawer, NString("v"), text, c.box, font, {10, 10, 40, 30});
    ASSERT_GE(drawer.calls.size(), 3u);
    EXPECT_EQ(drawer.calls[0], "Rectangle (10,10,40,30) " + c.outline + " m1");
    EXPECT_EQ(drawer.calls[1], "FillRectangle (11,11,39,29) " + c.fill + " m1");
    EXPECT_NE(drawer.calls.back().find("Text (12,12,38,28) v 0 " + c.textColour),
              std::string::npos);
  }
  uint32_t clear = 0;
  PaintHintBox(drawer, NString("v"), clear, 0xFF808080u, font, {0, 0, 9, 9});
  EXPECT_EQ(clear, 0x117FBFFFu); // written back
}

TEST_F(GraphPaintTest, ALayersHintReplacesThePointersValueHintInTheSamePaint) {
  NGraphEditor& editor = WideEditor();
  editor.GridFlags |= NGraphEditor::kValueReadout;
  system->cursor = {341 + editor.TotalPos.X, 93 + editor.TotalPos.Y};
  FontDrawer drawer(style->normal);
  editor.Paint(drawer);
  const Notes pointerHint = drawer.Only("Rectangle");
  ASSERT_EQ(pointerHint.size(), 1u);
  // Below right of the pointer by the gap of 20.
  EXPECT_EQ(pointerHint[0].rfind("Rectangle (361,113,", 0), 0u) << pointerHint[0];
  bool pointText = false;
  for (const std::string& call : drawer.Only("Text"))
    pointText = pointText || call.find("50.1%\\u000A50.3% 0 117fbfff") != std::string::npos;
  EXPECT_TRUE(pointText);

  // An analyzer's readout words the point instead.
  editor.Readout = [](double x, double y) {
    return NString::FromAnsi(("at " + std::to_string(x) + " " + std::to_string(y)).c_str());
  };
  FontDrawer readout(style->normal);
  editor.Paint(readout);
  EXPECT_NE(readout.Only("Text").back().find("at 0.500835 0.502825"), std::string::npos)
      << readout.Only("Text").back();
  editor.Readout = nullptr;

  HintingLayer layer(notes, "hinting");
  editor.AddLayer(layer, false);
  FontDrawer second(style->normal);
  editor.Paint(second);
  EXPECT_EQ(Text(editor.HoverText), "layer hint");
  const Notes texts = second.Only("Text");
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("layer hint 0 ff00ff00"), std::string::npos);
  EXPECT_EQ(second.Only("Rectangle").size(), 1u);
}

TEST_F(GraphPaintTest, TheCrosshairAndTheZoomRectangleFollowThePointer) {
  NGraphEditor& editor = MakeEditor({400, 300});
  const NRect plot = editor.PlotRect;
  editor.GridFlags |= NGraphEditor::kVerticalCrosshair;
  editor.CrosshairFlags |= NGraphEditor::kHorizontalCrosshair;
  system->cursor = {100 + editor.TotalPos.X, 60 + editor.TotalPos.Y};
  editor.ZoomRect = {0.5, 0.5, 0.25, 0.75};
  editor.Flags |= NGraphEditor::kRectangleDrag;
  RecordingDrawer drawer;
  editor.Paint(drawer);
  const auto has = [&](const std::string& call) {
    return std::find(drawer.calls.begin(), drawer.calls.end(), call) != drawer.calls.end();
  };
  // Style colour 1 of the drawer (alpha 0x11) at (0x11 * 80 + 80) / 256.
  std::ostringstream across, down;
  across << "FillRectangle (" << plot.Left << ",60," << plot.Right << ",60) 5223344 m1";
  down << "FillRectangle (100," << plot.Top << ",100," << plot.Bottom << ") 5223344 m1";
  EXPECT_TRUE(has(across.str()));
  EXPECT_TRUE(has(down.str()));
  // The rectangle ordered, in pixels; filled with style colour 4 at
  // (0x11 * 50 + 50) / 256 and outlined near black.
  const int32_t left =
      static_cast<int32_t>(std::lround(0.25 * (plot.Right - plot.Left) + plot.Left));
  const int32_t right =
      static_cast<int32_t>(std::lround(0.5 * (plot.Right - plot.Left) + plot.Left));
  const int32_t top =
      static_cast<int32_t>(std::lround(-0.75 * (plot.Bottom - plot.Top) + plot.Bottom));
  const int32_t bottom =
      static_cast<int32_t>(std::lround(-0.5 * (plot.Bottom - plot.Top) + plot.Bottom));
  std::ostringstream fill, outline;
  fill << "FillRectangle (" << left << ',' << top << ',' << right << ',' << bottom
       << ") 3223344 m1";
  outline << "Rectangle (" << left << ',' << top << ',' << right << ',' << bottom
          << ") ff040000 m1";
  EXPECT_TRUE(has(fill.str()));
  EXPECT_EQ(drawer.calls.back(), outline.str());
}

TEST_F(GraphPaintTest, ASelectionRectangleIsOrderedForTheCaller) {
  RecordingDrawer drawer;
  NRect rect{30, 40, 10, 20};
  PaintSelectionRectangle(drawer, rect, 0x030201);
  EXPECT_EQ(rect, (NRect{10, 20, 30, 40}));
  EXPECT_EQ(drawer.calls, (Notes{"GetColor 197121", "FillRectangle (10,20,30,40) 3223344 m1",
                                 "Rectangle (10,20,30,40) ff010203 m1"}));
}

} // namespace
