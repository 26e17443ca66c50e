// The graph editor's view: margins with the display scale, the zoomers and
// their page records, Alt drags, the wheel, the arrow keys, snapping, the
// binding to an owner's range and the layers' window state.

#include <gtest/gtest.h>

#include <cmath>

#include "GraphEditorFixture.h"
#include "controls/scales/NScrollBar.h"
#include "controls/scales/NZoomer.h"
#include "gui/export/NManualExporter.h"
#include "io/xml/NXmlElement.h"
#include "markup/export/NManualExport.h"
#include "params/sets/NGraphRange.h"

namespace {

using Notes = std::vector<std::string>;

// The scene style at a display scale of 1.5.
class WideStyle : public SceneStyle {
public:
  using SceneStyle::SceneStyle;
  // Rounds to the nearest pixel: 36 becomes 54 and 12 becomes 18, the two lengths behind the
  // margins checked below.
  int32_t ScaleX(int32_t length) const override {
    return static_cast<int32_t>(std::lround(length * 1.5));
  }
  int32_t ScaleY(int32_t length) const override { return ScaleX(length); }
};

// Notes what it stores and loads under its name.
class StatefulLayer : public NotingLayer {
public:
  using NotingLayer::NotingLayer;
  bool StoreState(NXmlElement& element) override {
    element.SetAttribute("v", NVariant(value));
    return true;
  }
  // A missing attribute gives an empty string, which is also what loaded starts with.
  void LoadState(NXmlElement& element) override {
    loaded = element.GetAttributeText("v", NString());
  }
  int32_t value = 0;
  NString loaded;
};

// Notes the nesting level each layer documents its windows at.
class DocumentingLayer : public NotingLayer {
public:
  using NotingLayer::NotingLayer;
  void DocumentSubWindows(NGraphControl&, NManualExporter& exporter) override {
    levels.push_back(exporter.NestingLevel);
  }
  std::vector<int32_t> levels;
};

// The smallest exporter that can be instantiated: it writes nothing, and the tests use it just to
// carry NestingLevel.
class ListExporter : public NManualExporter {
public:
  int32_t GetPageLevel() const override { return 1; }
  void Write(const NString&) override {}
  void WriteControlPage(NControl&, const NString&, bool) override {}
};

// Keeps the plot rectangle of the editor under test, so that its helpers can turn view fractions
// into pixels and compare views.
class GraphNavigationTest : public GraphEditorTest {
protected:
  // An editor of 400 x 300 whose plot starts at (41, 5).
  NGraphEditor& Editor() {
    NGraphEditor& editor = MakeEditor({400, 300});
    // A copy, not a reference. A test that lays the editor out again must refresh it before
    // calling At, while one that alters PlotRect can restore it from here.
    plot = editor.PlotRect;
    return editor;
  }
  // Takes a point in editor coordinates, which EventAt shifts by the editor's position. The result
  // is that of OnMouse: 1 when the editor used the event itself, 0 when neither it nor a layer
  // did.
  static int32_t Send(NGraphEditor& editor, int32_t type, NPoint at, uint8_t modifiers = 0,
                      int32_t value = 0) {
    NInputEvent event = EventAt(editor, type, at.X, at.Y);
    event.modifiers = modifiers;
    event.value = value;
    return editor.OnMouse(event);
  }
  // Key events enter through OnMouse as well and need no position.
  static int32_t Key(NGraphEditor& editor, int32_t type, int32_t key) {
    NInputEvent event;
    event.type = type;
    event.key = key;
    return editor.OnMouse(event);
  }
  // The pixel of view fraction (x, y).
  NPoint At(const NGraphEditor& editor, double x, double y) const {
    // The view is read afresh on each call, so the same fraction gives another pixel after a zoom.
    // In a view of 0.25 to 0.75, x = 0.5 gives (0.5 - 0.25) / 0.5 = 0.5, the middle of the plot. Y
    // is subtracted from Bottom because fractions grow upwards and rows downwards. The view must
    // not be empty, or the division has a zero divisor.
    const NGraphView view = editor.GetViewFractions();
    return {
        static_cast<int32_t>(std::lround(plot.Left + (x - view.xStart) / (view.xEnd - view.xStart) *
                                                         (plot.Right - plot.Left))),
        static_cast<int32_t>(
            std::lround(plot.Bottom -
                        (y - view.yStart) / (view.yEnd - view.yStart) * (plot.Bottom - plot.Top)))};
  }
  // A tolerance of 0 demands exactly equal values, which the tests use where a gesture must not
  // have touched the view at all.
  static void ExpectView(const NGraphEditor& editor, NGraphView expected, double tolerance) {
    const NGraphView view = editor.GetViewFractions();
    EXPECT_NEAR(view.xStart, expected.xStart, tolerance);
    EXPECT_NEAR(view.xEnd, expected.xEnd, tolerance);
    EXPECT_NEAR(view.yStart, expected.yStart, tolerance);
    EXPECT_NEAR(view.yEnd, expected.yEnd, tolerance);
  }

  NRect plot;
  std::unique_ptr<WideStyle> wide;
};

constexpr uint8_t kAlt = kModifierAlt;
constexpr uint8_t kCtrl = kModifierControl;
constexpr uint8_t kShift = kModifierShift;

TEST_F(GraphNavigationTest, MarginsGrowWithTheDisplayScaleAndVanishWithoutLabelsAndAxisLines) {
  NGraphEditor& editor = Editor();
  const NRect client = editor.ClientRect;
  // Left is 5 + 36 for the labels, below is 5 + 12, and the sides without labels keep the plain 5.
  EXPECT_EQ(editor.PlotRect,
            (NRect{client.Left + 41, client.Top + 5, client.Right - 5, client.Bottom - 17}));

  wide = std::make_unique<WideStyle>(log);
  // The new style affects the margins only once the layout has run again.
  editor.SetStyle(wide.get());
  Relayout(editor);
  const NRect scaled = editor.ClientRect;
  // 5 + 1.5 * 36 on the left, 5 + 1.5 * 12 below.
  EXPECT_EQ(editor.PlotRect,
            (NRect{scaled.Left + 59, scaled.Top + 5, scaled.Right - 5, scaled.Bottom - 23}));
  int32_t x = 0, y = 0;
  editor.GetExtraSize(x, y);
  EXPECT_EQ(x, 59 + 5 + 60);
  EXPECT_EQ(y, 5 + 23 + 30);

  // Labels on the right take as much room as those on the left, so the right margin goes from 5 to
  // 59.
  editor.Flags |= NGraphEditor::kSecondaryLabels;
  Relayout(editor);
  EXPECT_EQ(editor.PlotRect.Right, editor.ClientRect.Right - 59);

  // The cast is needed because ~ works on int, while the flags are stored in 8 bits.
  editor.Flags &= static_cast<uint8_t>(
      ~(NGraphEditor::kXLabels | NGraphEditor::kYLabels | NGraphEditor::kSecondaryLabels));
  Relayout(editor);
  const NRect bare = editor.ClientRect;
  EXPECT_EQ(editor.PlotRect, (NRect{bare.Left + 5, bare.Top + 5, bare.Right - 5, bare.Bottom - 5}));
  // The last 5 pixels on each side belong to the frame; without it the plot is the whole client
  // area.
  editor.GridFlags &= static_cast<uint8_t>(~NGraphEditor::kFramedPlot);
  Relayout(editor);
  EXPECT_EQ(editor.PlotRect, editor.ClientRect);
}

TEST_F(GraphNavigationTest, TheViewGoesToTheZoomersAndComesBackUnchanged) {
  NGraphEditor& editor = Editor();
  editor.ViewXStart.Set(0.125);
  editor.ViewXEnd.Set(0.625);
  editor.ViewYStart.Set(0.25);
  editor.ViewYEnd.Set(0.5);
  // Layout hands the view to the zoomers. X carries over as it is, but the Y zoomer counts from
  // the top: its page start is 1 - 0.5 = 0.5, with a size of 0.5 - 0.25 = 0.25.
  editor.Layout();
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageStart.Get(), 0.125);
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageSize.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor.ZoomerY->PageStart.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor.ZoomerY->PageSize.Get(), 0.25);
  NControlEventData data;
  // The opposite direction: the view is read back from the zoomers, with Y turned round again, 1 -
  // 0.5 - 0.25 = 0.25 being its start.
  editor.OnZoomerChanged(data);
  ExpectView(editor, {0.125, 0.625, 0.25, 0.5}, 1e-12);
}

TEST_F(GraphNavigationTest, APageRecordWritesItsValueOrRebindsThePage) {
  NGraphEditor& editor = Editor();
  NZoomer& zoomer = *editor.ZoomerX;
  int32_t changes = 0;
  // Counts the notifications, so that a change that applies silently can be told from one that is
  // announced.
  struct Counter : NEventTarget {
    void OnChange(NControlEventData&) { ++*count; }
    int32_t* count = nullptr;
  } counter;
  counter.count = &changes;
  zoomer.OnChange.Connect(counter, &Counter::OnChange);

  // A plain value is written and applied, with notification when asked.
  zoomer.SetPageSize(NDoubleBinding(0.5), true);
  EXPECT_DOUBLE_EQ(zoomer.PageSize.Get(), 0.5);
  EXPECT_EQ(changes, 1);
  // The same value again applies nothing.
  zoomer.SetPageSize(NDoubleBinding(0.5), true);
  EXPECT_EQ(changes, 1);
  // The page is 0.5 long, so its start can be at most 0.5. With false the change is applied but
  // not announced, and the count stays at 1.
  zoomer.SetPageStart(NDoubleBinding(0.75), false);
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get(), 0.5); // clamped: the page ends at 1
  EXPECT_EQ(changes, 1);

  // An outside variable: the page lives there from now on.
  double outside = 0.25;
  zoomer.SetPageStart(NDoubleBinding(&outside), false);
  EXPECT_TRUE(zoomer.PageStart.IsShared());
  EXPECT_DOUBLE_EQ(zoomer.PageStart.Get(), 0.25);
  // A plain value does not undo the sharing. It is written through to the outside variable, as the
  // next line checks.
  zoomer.SetPageStart(NDoubleBinding(0.125), false);
  EXPECT_DOUBLE_EQ(outside, 0.125);
  // An unassigned own record: back to the zoomer's own storage.
  zoomer.SetPageStart(NDoubleBinding(), false);
  EXPECT_FALSE(zoomer.PageStart.IsShared());
  EXPECT_TRUE(zoomer.PageStart.IsAssigned());
}

TEST_F(GraphNavigationTest, AnAltRectangleZoomsIntoItAndOneDraggedBackChangesNothing) {
  NGraphEditor& editor = Editor();
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  // Upper left to lower right corner. The view must come out in ascending order, although Y falls
  // from 0.75 to 0.25 along the drag.
  const NPoint from = At(editor, 0.25, 0.75), to = At(editor, 0.5, 0.25);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, from, kAlt), 1);
  EXPECT_NE(editor.Flags & NGraphEditor::kRectangleDrag, 0);
  NCursor* custom = nullptr;
  EXPECT_EQ(editor.GetCursorShape(to, custom), NGraphEditor::kCursorCross);
  EXPECT_EQ(Send(editor, NInputEvent::kMove, to, kAlt), 1);
  // The release comes without Alt and still completes the zoom: the modifier decides at the press,
  // and the flag carries the drag from there.
  EXPECT_EQ(Send(editor, NInputEvent::kLeftUp, to), 1);
  EXPECT_EQ(editor.Flags & NGraphEditor::kRectangleDrag, 0);
  // The corners were taken from whole pixels.
  ExpectView(editor, {0.25, 0.5, 0.25, 0.75}, 0.01);
  EXPECT_TRUE(notes.empty()); // the layer saw none of it

  // The second drag runs inside the view that the first one left. It moves away and returns to its
  // starting pixel, so the rectangle is empty at the release.
  const NGraphView before = editor.GetViewFractions();
  const NPoint start = At(editor, 0.4, 0.5);
  Send(editor, NInputEvent::kLeftDown, start, kAlt);
  Send(editor, NInputEvent::kMove, At(editor, 0.45, 0.3), kAlt);
  Send(editor, NInputEvent::kMove, start, kAlt);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftUp, start), 1);
  EXPECT_EQ(editor.Flags & NGraphEditor::kRectangleDrag, 0);
  ExpectView(editor, before, 0);

  // A plot one pixel wide zooms nothing and keeps the view finite.
  editor.PlotRect.Right = editor.PlotRect.Left;
  const NPoint line{editor.PlotRect.Left, plot.Top + 20};
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, line, kAlt), 1);
  Send(editor, NInputEvent::kMove, {line.X, line.Y + 30}, kAlt);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftUp, {line.X, line.Y + 30}), 1);
  ExpectView(editor, before, 0);
  // Put back from the saved copy, because the presses below are judged against the real plot.
  editor.PlotRect = plot;

  // Outside the plot, or with Shift, the press is not the editor's.
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, {plot.Left - 3, plot.Top + 10}, kAlt), 0);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, start, kAlt | kShift), 0);
  EXPECT_EQ(editor.Flags & (NGraphEditor::kRectangleDrag | NGraphEditor::kScrollDrag), 0);
}

TEST_F(GraphNavigationTest, AnAltCtrlDragScrollsTheViewUnderThePointer) {
  NGraphEditor& editor = Editor();
  // The arguments are the total range, the page start and the page size, then whether to notify;
  // the editor follows through that notification. This page is centred, so Y also reads 0.25 to
  // 0.75 after being turned round.
  editor.ZoomerX->SetRange(0, 1, 0.25, 0.5, true);
  editor.ZoomerY->SetRange(0, 1, 0.25, 0.5, true);
  const NPoint start = At(editor, 0.5, 0.5);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, start, kAlt | kCtrl), 1);
  NCursor* custom = nullptr;
  EXPECT_EQ(editor.GetCursorShape(start, custom), NGraphEditor::kCursorMove);
  // The view moves with the pointer: left and down by a tenth of the view.
  const double dx = (plot.Right - plot.Left) / 10.0, dy = (plot.Bottom - plot.Top) / 10.0;
  const NPoint moved{start.X - static_cast<int32_t>(dx), start.Y + static_cast<int32_t>(dy)};
  EXPECT_EQ(Send(editor, NInputEvent::kMove, moved, kAlt | kCtrl), 1);
  // Half the axis fills the plot, so n pixels are worth 0.5 * n / width, about 0.05 here. The
  // pixel counts are truncated in the same way as in moved, so that the expected shift matches the
  // real one.
  const double sx = 0.5 * static_cast<int32_t>(dx) / (plot.Right - plot.Left);
  const double sy = 0.5 * static_cast<int32_t>(dy) / (plot.Bottom - plot.Top);
  // Both ends rise: dragging left brings in higher X values from the right, and dragging down
  // brings in higher Y values from above.
  ExpectView(editor, {0.25 + sx, 0.75 + sx, 0.25 + sy, 0.75 + sy}, 1e-6);
  // Moving on continues from the new anchor; back at the start, back home.
  Send(editor, NInputEvent::kMove, start, kAlt | kCtrl);
  ExpectView(editor, {0.25, 0.75, 0.25, 0.75}, 1e-6);
  // The release ends the drag and goes on to the layers.
  EXPECT_EQ(Send(editor, NInputEvent::kLeftUp, start), 0);
  EXPECT_EQ(editor.Flags & NGraphEditor::kScrollDrag, 0);
}

TEST_F(GraphNavigationTest, TheWheelZoomsOnlyThatAxisOverALabelStripEvenWhenLocked) {
  NGraphEditor& editor = Editor();
  editor.ZoomerX->Lock.Set(1);
  editor.ZoomerY->Lock.Set(1);
  const NPoint inside = At(editor, 0.5, 0.5);
  // The editor still uses up the event although both locks stop the zoom.
  EXPECT_EQ(Send(editor, NInputEvent::kWheel, inside, 0, 120), 1);
  ExpectView(editor, {0, 1, 0, 1}, 0); // both locked

  // Left of the plot lies the Y label strip. One step shrinks the page to 0.8 of its size, and the
  // lock does not hold here.
  EXPECT_EQ(Send(editor, NInputEvent::kWheel, {plot.Left - 10, inside.Y}, 0, 120), 1);
  EXPECT_NEAR(editor.ZoomerY->PageSize.Get(), 0.8, 1e-9);
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageSize.Get(), 1);
  EXPECT_EQ(Send(editor, NInputEvent::kWheel, {inside.X, plot.Bottom + 5}, 0, -120), 1);
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageSize.Get(), 1); // cannot zoom out past all of it
  EXPECT_EQ(Send(editor, NInputEvent::kWheel, {inside.X, plot.Bottom + 5}, 0, 120), 1);
  EXPECT_NEAR(editor.ZoomerX->PageSize.Get(), 0.8, 1e-9);
  const NGraphView view = editor.GetViewFractions();
  EXPECT_NEAR(view.xEnd - view.xStart, 0.8, 1e-9);
  EXPECT_NEAR(view.yEnd - view.yStart, 0.8, 1e-9);

  // Unlocked, inside the plot: both axes, one step whatever the delta.
  editor.ZoomerX->Lock.Set(0);
  editor.ZoomerY->Lock.Set(0);
  // Ten times the usual delta still counts as one step: 0.8 * 0.8 = 0.64 on both axes.
  Send(editor, NInputEvent::kWheel, inside, 0, 1200);
  EXPECT_NEAR(editor.ZoomerX->PageSize.Get(), 0.64, 1e-9);
  EXPECT_NEAR(editor.ZoomerY->PageSize.Get(), 0.64, 1e-9);
}

TEST_F(GraphNavigationTest, TheWheelWithShiftOrCtrlScrollsAndShiftWinsOverCtrl) {
  NGraphEditor& editor = Editor();
  // A page of 0.25 starting at 0.5 has room to move both ways, so no case runs into the clamp.
  editor.ZoomerX->SetRange(0, 1, 0.5, 0.25, true);
  editor.ZoomerY->SetRange(0, 1, 0.5, 0.25, true);
  const NPoint inside = At(editor, 0.6, 0.4);
  struct Case {
    uint8_t modifiers;
    int32_t delta;
    bool movesX;
    double direction; // of the moved zoomer's page start
  };
  const Case cases[] = {
      {kShift, 120, true, -1}, {kShift, -240, true, 1},         {kCtrl, 120, false, -1},
      {kCtrl, -1, false, 1},   {kShift | kCtrl, 120, true, -1},
  };
  // The cases run one after another on the same editor, so each measures its movement from where
  // the last one ended.
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.modifiers} * 1000 + c.delta);
    const double x = editor.ZoomerX->PageStart.Get(), y = editor.ZoomerY->PageStart.Get();
    EXPECT_EQ(Send(editor, NInputEvent::kWheel, inside, c.modifiers, c.delta), 1);
    const double dx = editor.ZoomerX->PageStart.Get() - x;
    const double dy = editor.ZoomerY->PageStart.Get() - y;
    // Only the sign is checked: a positive delta moves the page start back, a negative one
    // forward, even at -1.
    EXPECT_GT((c.movesX ? dx : dy) * c.direction, 0);
    // The other axis has to stand exactly still, not just nearly.
    EXPECT_EQ(c.movesX ? dy : dx, 0);
    EXPECT_DOUBLE_EQ(editor.GetViewFractions().xStart, editor.ZoomerX->PageStart.Get());
    // The Y zoomer starts at the top of the plot, so its page start corresponds to the view's
    // upper end.
    EXPECT_DOUBLE_EQ(editor.GetViewFractions().yEnd, 1 - editor.ZoomerY->PageStart.Get());
  }
}

TEST_F(GraphNavigationTest, ArrowKeysMoveTheZoomersByALineAndTheirReleasesAreSwallowed) {
  NGraphEditor& editor = Editor();
  editor.ZoomerX->SetRange(0, 1, 0.5, 0.25, true);
  editor.ZoomerY->SetRange(0, 1, 0.5, 0.25, true);
  struct Case {
    int32_t key;
    NScrollBar* bar;
    int32_t sign;
  };
  // Up lowers the Y bar's position, which raises the visible values, because that bar counts from
  // the top.
  const Case cases[] = {{kKeyLeft, editor.ZoomerX->ScrollBar, -1},
                        {kKeyRight, editor.ZoomerX->ScrollBar, 1},
                        {kKeyUp, editor.ZoomerY->ScrollBar, -1},
                        {kKeyDown, editor.ZoomerY->ScrollBar, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Position and line size are in the scroll bar's own units, not in view fractions.
    const int32_t before = c.bar->Position, line = c.bar->GetLineSize();
    EXPECT_EQ(Key(editor, NInputEvent::kKeyDown, c.key), 1);
    EXPECT_EQ(c.bar->Position, before + c.sign * line);
    // The release is used up as well, but must not move the bar a second time.
    EXPECT_EQ(Key(editor, NInputEvent::kKeyUp, c.key), 1);
    EXPECT_EQ(c.bar->Position, before + c.sign * line);
  }
  // The view followed the bars.
  EXPECT_DOUBLE_EQ(editor.GetViewFractions().xStart, editor.ZoomerX->PageStart.Get());
  EXPECT_DOUBLE_EQ(editor.GetViewFractions().yEnd, 1 - editor.ZoomerY->PageStart.Get());
  // Other keys are not the editor's.
  EXPECT_EQ(Key(editor, NInputEvent::kKeyDown, kKeyHome), 0);
}

TEST_F(GraphNavigationTest, WithoutZoomersAltGesturesGoToTheLayersButStripsAndKeysStillZoom) {
  NGraphEditor& editor = Editor();
  editor.ZoomerX->SetRange(0, 1, 0.25, 0.5, true);
  // Switches the zoomers off through their flags. The objects remain, and the later steps still
  // drive the view through them.
  editor.Flags &= static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom));
  Relayout(editor);
  // The layout may have changed the plot, so the saved copy is refreshed before positions are
  // derived from it.
  plot = editor.PlotRect;
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  const NPoint inside{plot.Left + 20, plot.Top + 20};
  // The 0 is the layer's own answer, its mouseResult; the notes below prove that it was asked.
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDown, inside, kAlt), 0);
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDoubleClick, inside, kAlt), 0);
  EXPECT_EQ(notes, (Notes{"mouse layer", "mouse layer"}));
  EXPECT_EQ(editor.Flags & NGraphEditor::kRectangleDrag, 0);

  const NGraphView before = editor.GetViewFractions();
  Send(editor, NInputEvent::kWheel, inside, 0, 120);
  ExpectView(editor, before, 0);
  // Over the X label strip the wheel still zooms: the page goes from 0.5 to 0.5 * 0.8 = 0.4.
  Send(editor, NInputEvent::kWheel, {inside.X, plot.Bottom + 4}, 0, 120);
  EXPECT_NEAR(editor.GetViewFractions().xEnd - editor.GetViewFractions().xStart, 0.4, 1e-9);
  EXPECT_EQ(Key(editor, NInputEvent::kKeyDown, kKeyRight), 1);
  EXPECT_GT(editor.GetViewFractions().xStart, before.xStart);
}

TEST_F(GraphNavigationTest, AltDoubleClicksZoomOutWithTheLeftAndInWithTheRightButton) {
  NGraphEditor& editor = Editor();
  const NPoint centre = At(editor, 0.5, 0.5);
  EXPECT_EQ(Send(editor, NInputEvent::kRightDoubleClick, centre, kAlt), 1);
  // One step shrinks the page to 0.8 around the pointer, leaving 0.1 out on each side. The
  // tolerance covers the centre being a whole pixel.
  ExpectView(editor, {0.1, 0.9, 0.1, 0.9}, 0.01);
  // The pixel is worked out again for the new view. Zooming out by the same factor, 0.8 / 0.8 = 1,
  // restores the full range.
  EXPECT_EQ(Send(editor, NInputEvent::kLeftDoubleClick, At(editor, 0.5, 0.5), kAlt), 1);
  ExpectView(editor, {0, 1, 0, 1}, 0.01);
  // Only exactly Alt.
  EXPECT_EQ(Send(editor, NInputEvent::kRightDoubleClick, centre, kAlt | kCtrl), 0);
}

TEST_F(GraphNavigationTest, SnapTakesTheNearerGridPositionAndTheUpperOneAtEqualDistance) {
  NGraphEditor& editor = Editor();
  // With no positions known, the value comes back unchanged.
  EXPECT_EQ(editor.SnapX(0.37), 0.37); // no grid painted yet
  // Given out of order and without the ends. The first snap sorts them and adds 0 and 1, which is
  // why 0.9 goes to 1 and values outside land on an end.
  editor.XSnapPositions = {0.75, 0.25, 0.5};
  // 0.625 lies 0.125 from both 0.5 and 0.75 and takes 0.75. The tie cases are exact in binary, so
  // rounding cannot decide them.
  const double cases[][2] = {{0.6, 0.5},   {0.9, 1},     {0.1, 0},     {0.625, 0.75},
                             {0.375, 0.5}, {0.25, 0.25}, {-0.5, 0},    {1.5, 1},
                             {0.74, 0.75}, {0.0, 0.0},   {0.125, 0.25}};
  for (const auto& c : cases)
    EXPECT_EQ(editor.SnapX(c[0]), c[1]) << c[0];
  EXPECT_TRUE(editor.XSnapPrepared);
  EXPECT_EQ(editor.XSnapPositions, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // Y has its own list, which is still empty.
  EXPECT_EQ(editor.SnapY(0.37), 0.37);
}

TEST_F(GraphNavigationTest, EachLayerStoresUnderItsIndexAndLoadsOnlyWhereItsElementExists) {
  NGraphEditor& editor = Editor();
  std::vector<std::unique_ptr<StatefulLayer>> layers;
  for (int32_t i = 0; i < 3; ++i) {
    layers.push_back(std::make_unique<StatefulLayer>(notes, "layer"));
    // Distinct values, 10 to 12, reveal a layer stored under another one's index.
    layers.back()->value = 10 + i;
    editor.AddLayer(*layers.back(), false);
  }
  NXmlElement saved;
  EXPECT_TRUE(editor.SaveWindowState(saved));
  for (int32_t i = 0; i < 3; ++i) {
    const NXmlElement* sub =
        saved.FindSubItem(NString::FromAnsi(("graph" + std::to_string(i)).c_str()));
    ASSERT_NE(sub, nullptr) << i;
    EXPECT_EQ(Text(sub->GetAttributeText("v", NString())), std::to_string(10 + i));
  }

  NXmlElement only;
  // Just the middle layer has an element, so the other two must keep their empty loaded.
  only.AddSubItem(NString("graph1")).SetAttribute("v", NVariant(NString("x")));
  // Not announced, so the view lags behind the zoomer until LoadWindowState brings the two into
  // line.
  editor.ZoomerX->SetRange(0, 1, 0.5, 0.5, false); // the view follows the zoomers
  editor.LoadWindowState(only);
  EXPECT_TRUE(layers[0]->loaded.IsEmpty());
  EXPECT_EQ(Text(layers[1]->loaded), "x");
  EXPECT_TRUE(layers[2]->loaded.IsEmpty());
  EXPECT_DOUBLE_EQ(editor.GetViewFractions().xStart, editor.ZoomerX->PageStart.Get());

  // A zoomer state of another total range keeps the view inside 0 .. 1.
  NXmlElement hostile;
  NXmlElement& zoomer = hostile.AddSubItem(NString("ZoomerX"));
  // A page from 6 to 8 on a total range of 5 to 9 lies wholly outside 0 to 1. The editor must
  // restore the zoomer's own total range and end up showing all of it.
  zoomer.SetAttribute("mmin", NVariant(5.0));
  zoomer.SetAttribute("mmax", NVariant(9.0));
  zoomer.SetAttribute("pos", NVariant(6.0));
  zoomer.SetAttribute("pagesize", NVariant(2.0));
  editor.LoadWindowState(hostile);
  EXPECT_EQ(editor.ZoomerX->TotalMinimum, 0);
  EXPECT_EQ(editor.ZoomerX->TotalMaximum, 1);
  ExpectView(editor, {0, 1, 0, 1}, 0);
}

TEST_F(GraphNavigationTest, ABoundRangeReceivesEveryZoomAndItsLocksDriveTheZoomers) {
  NGraphEditor& editor = Editor();
  NGraphRange range;
  // Only X and the Y lock are set; Y keeps its default span of 0 to 1, which the checks below rely
  // on.
  range.MinX = 0.25;
  range.MaxX = 0.75;
  range.LY = 1;
  // From here on the editor's view variables live in range itself, so a zoom writes there and
  // needs no copying back.
  editor.BindRange(range);
  EXPECT_TRUE(editor.ViewXStart.IsShared());
  EXPECT_TRUE(editor.ViewYEnd.IsShared());
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageStart.Get(), 0.25); // realigned from the range
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageSize.Get(), 0.5);
  EXPECT_TRUE(editor.ZoomerY->IsLocked());
  EXPECT_FALSE(editor.ZoomerX->IsLocked());

  Send(editor, NInputEvent::kWheel, At(editor, 0.5, 0.5), 0, 120);
  // One wheel step: 0.5 * 0.8 = 0.4.
  EXPECT_NEAR(range.MaxX - range.MinX, 0.4, 1e-9);
  EXPECT_DOUBLE_EQ(range.MinY, 0); // Y locked
  EXPECT_DOUBLE_EQ(range.MaxY, 1);
  // Written straight into the range and seen by the zoomer at once, without binding again.
  range.LY = 0;
  EXPECT_FALSE(editor.ZoomerY->IsLocked());
  editor.ZoomerY->SetRange(0, 1, 0.25, 0.5, true);
  EXPECT_DOUBLE_EQ(range.MinY, 0.25);
  EXPECT_DOUBLE_EQ(range.MaxY, 0.75);
  // The lock works in the other direction too: setting it on the zoomer changes the range's field.
  editor.ZoomerX->Lock.Set(1);
  EXPECT_EQ(range.LX, 1);
}

TEST_F(GraphNavigationTest, LayersDocumentTheirWindowsOneLevelDeeperUnlessTheModeLeavesThemOut) {
  NGraphEditor& editor = Editor();
  DocumentingLayer first(notes, "first"), second(notes, "second");
  editor.AddLayer(first, false);
  editor.AddLayer(second, false);
  // Notes the level at which the editor's own event arrives, to compare with that of the layers.
  struct Listener : NEventTarget {
    void OnDocument(NGraphDocumentEventData& data) {
      levels.push_back(data.exporter->NestingLevel);
    }
    std::vector<int32_t> levels;
  } listener;
  editor.OnDocumentSubWindows.Connect(listener, &Listener::OnDocument);
  ListExporter exporter;
  exporter.NestingLevel = 2;
  // DocumentationMode() returns a reference to shared state, so the old value is saved here and
  // put back before the last checks, or later tests would run in the wrong mode.
  const int32_t mode = DocumentationMode();
  DocumentationMode() = 1;
  editor.Notify(exporter);
  // The level is raised by one for the layers alone: they see 3, the listener sees the exporter's
  // 2.
  EXPECT_EQ(first.levels, std::vector<int32_t>{3});
  EXPECT_EQ(second.levels, std::vector<int32_t>{3});
  EXPECT_EQ(listener.levels, std::vector<int32_t>{2});
  // In this mode the layers are passed over, so their lists stay at one entry, while the listener
  // is still called and gets a second one.
  DocumentationMode() = 2;
  editor.Notify(exporter);
  DocumentationMode() = mode;
  EXPECT_EQ(first.levels.size(), 1u);
  EXPECT_EQ(listener.levels, (std::vector<int32_t>{2, 2}));
}

} // namespace
