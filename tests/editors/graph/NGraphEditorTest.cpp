/*
 * Drives a graph editor through its public calls and compares what the editor and its layers did
 * with what was expected. Most tests build an editor with MakeEditor, add layers that write each
 * call into the shared list notes, then call Paint, OnMouse, ResetState or ExportHelp and check
 * the list, so order counts as much as content. Flags and rectangles are plain fields that tests
 * set directly; a change that affects the layout shows only after Relayout. Tests that log several
 * steps clear notes between them. Layers belong to the test and the editor refers to them, so the
 * last tests let either side go first.
 */
#include "editors/graph/NGraphEditor.h"

#include <gtest/gtest.h>

#include "GraphEditorFixture.h"
#include "controls/scales/NZoomer.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NLockable.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NGraphLayerHost.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"

namespace {

using Notes = std::vector<std::string>;

// The defaults are compared as whole flag bytes, so a change to any default bit shows up here even
// if no other check depends on it.
TEST_F(GraphEditorTest, ANewEditorShowsTheWholeRangeWithZoomersLabelsGridsAndPercentTexts) {
  NGraphEditor& editor = MakeEditor({300, 200});
  EXPECT_EQ(editor.StyleElement, 5);
  EXPECT_EQ(editor.Flags, 0xBC);
  EXPECT_EQ(editor.GridFlags, 0x0F);
  EXPECT_EQ(editor.CrosshairFlags, 0);
  EXPECT_TRUE(editor.ZoomerX->visible);
  EXPECT_TRUE(editor.ZoomerY->visible);
  EXPECT_EQ(Text(editor.ZoomerX->Name), "ZoomerX");
  EXPECT_EQ(Text(editor.ZoomerY->Name), "ZoomerY");
  const NGraphView view = editor.GetView();
  EXPECT_EQ(view.xStart, 0);
  EXPECT_EQ(view.xEnd, 1);
  EXPECT_EQ(view.yStart, 0);
  EXPECT_EQ(view.yEnd, 1);
  EXPECT_TRUE(editor.ViewXStart.IsAssigned());
  EXPECT_EQ(Text(editor.FormatX(0.5)), "50.0%");
  EXPECT_EQ(Text(editor.FormatY(0.25)), "25.0%");
  EXPECT_EQ(Text(editor.FormatPoint(0.5, 0.25)), "50.0%\n25.0%");

  // The plot lies inside the label margins of what the zoomers leave.
  const NRect client = editor.ClientRect;
  // The margins are 41 pixels on the left, 5 at the top and right and 17 at the bottom. They are
  // taken from ClientRect and not from the control's size, because the zoomers have used up part
  // of the control.
  EXPECT_EQ(editor.PlotRect,
            (NRect{client.Left + 41, client.Top + 5, client.Right - 5, client.Bottom - 17}));
  const NRect& plot = editor.PlotRect;
  // The frame lies two pixels outside the plot on each side. The layer rectangle shares the
  // frame's left and bottom edges but runs up to the client's top and right edges, so a layer may
  // draw into those two margins but not into the wider ones on the left and below.
  EXPECT_EQ(editor.FrameRect,
            (NRect{plot.Left - 2, plot.Top - 2, plot.Right + 2, plot.Bottom + 2}));
  EXPECT_EQ(editor.LayerRect, (NRect{plot.Left - 2, client.Top, client.Right, plot.Bottom + 2}));
  int32_t x = 0, y = 0;
  editor.GetExtraSize(x, y);
  // Extra size is the two margins of a direction plus a fixed amount: 41 + 5 + 60 = 106 across and
  // 5 + 17 + 30 = 52 down.
  EXPECT_EQ(x, 41 + 5 + 60);
  EXPECT_EQ(y, 5 + 17 + 30);

  // A zoom switched off hides its zoomer at the next layout.
  editor.Flags &= ~NGraphEditor::kYZoom;
  Relayout(editor);
  EXPECT_FALSE(editor.ZoomerY->visible);
  EXPECT_TRUE(editor.ZoomerX->visible);

  // Plain: the plot fills the control.
  editor.SetPlain();
  Relayout(editor);
  EXPECT_FALSE(editor.ZoomerX->visible);
  EXPECT_FALSE(editor.ZoomerY->visible);
  // Rectangles include their right and bottom pixels, so a control of 300 by 200 is filled by 0 to
  // 299 and 0 to 199.
  EXPECT_EQ(editor.PlotRect, (NRect{0, 0, 299, 199}));
}

// The time text takes seconds: 0.25 reads as 250 ms, 1.5 still as 1500 ms, and 0.001 gets a
// decimal, 1.0 ms.
TEST_F(GraphEditorTest, TheTextSettersTakeAFunctionAndNullRestoresTheDefaults) {
  NGraphEditor& editor = MakeEditor();
  editor.SetXTextFunction(&GraphTextTime);
  editor.SetYTextFunction(&GraphTextTime);
  editor.SetSecondaryTextFunction(&GraphTextTime);
  EXPECT_EQ(Text(editor.FormatX(0.25)), "250 ms");
  EXPECT_EQ(Text(editor.FormatY(1.5)), "1500 ms");
  EXPECT_EQ(Text(editor.FormatSecondary(0.001)), "1.0 ms");
  // No point function is set yet. The default point text joins the current X and Y texts with a
  // line break, so it follows the two setters above without a call of its own.
  EXPECT_EQ(Text(editor.FormatPoint(0.25, 0.5)), "250 ms\n500 ms");
  EXPECT_EQ(Text(editor.FormatValue(0.5)), "500 ms"); // the analyzer's value text is Y's
  editor.SetPointTextFunction(
      [](NString& out, const NGraphEditor&, double x, double y) -> NString& {
        return out = NString::FromDouble(x + y, 1);
      });
  // A point function replaces the joined text completely: 0.25 + 0.5 = 0.75, which one decimal
  // shows as 0.8.
  EXPECT_EQ(Text(editor.FormatPoint(0.25, 0.5)), "0.8");
  editor.SetXTextFunction(nullptr);
  editor.SetYTextFunction(nullptr);
  editor.SetSecondaryTextFunction(nullptr);
  editor.SetPointTextFunction(nullptr);
  EXPECT_EQ(Text(editor.FormatX(0.25)), "25.0%");
  EXPECT_EQ(Text(editor.FormatSecondary(0.25)), "25.0%");
  EXPECT_EQ(Text(editor.FormatPoint(0.25, 0.5)), "25.0%\n50.0%");
}

TEST_F(GraphEditorTest, OnlyASoleLayerAddedWithTakeRangeSetsTheRanges) {
  NGraphEditor& editor = MakeEditor();
  auto first = MakeLayer("first"), second = MakeLayer("second");
  // The four values are X minimum, X maximum, Y minimum and Y maximum, in that order. The two
  // layers differ in all of them, so the checks can tell whose range was taken.
  first->range[0] = 20, first->range[1] = 20000, first->range[2] = -60, first->range[3] = 6;
  second->range[0] = -1, second->range[1] = 1, second->range[2] = -2, second->range[3] = 2;

  // Without take range the defaults stay.
  editor.AddLayer(*first, false);
  EXPECT_EQ(editor.XRange.min, 0);
  EXPECT_EQ(editor.XRange.max, 1);
  EXPECT_EQ(first->owner, &editor);
  // Adding a layer updates it once, so it has a valid mapping before the first paint or layout.
  EXPECT_EQ(first->updates, 1);
  // Detach clears both ends of the link, the layer's owner and the editor's list entry. The list
  // has to be empty here, or the next AddLayer would not find a sole layer and would leave the
  // ranges alone.
  first->Detach();
  EXPECT_EQ(first->owner, nullptr);
  EXPECT_TRUE(editor.GetLayers().empty());

  editor.AddLayer(*first, true);
  // The second layer also asks for its range to be taken, but the first is already in the list, so
  // the axes stay at 20 to 20000 and -60 to 6.
  editor.AddLayer(*second, true);
  EXPECT_EQ(editor.XRange.min, 20);
  EXPECT_EQ(editor.XRange.max, 20000);
  EXPECT_EQ(editor.YRange.min, -60);
  EXPECT_EQ(editor.YRange.max, 6);
  EXPECT_EQ(editor.GetLayers(), (std::vector<NGraphLayer*>{first.get(), second.get()}));
  // Added again: it stays where it is.
  editor.AddLayer(*first, true);
  EXPECT_EQ(editor.GetLayers().size(), 2u);
}

TEST_F(GraphEditorTest, PaintsFromTheLastLayerToTheFirstAndLateVisibleOnesAfterwards) {
  NGraphEditor& editor = MakeEditor();
  const uint32_t late = 0x73 | NGraphLayer::kLate, hidden = 0x73 & ~NGraphLayer::kVisible;
  // The six layers mix the two flags: a and f are late, c is hidden, d is both, b and e are
  // ordinary. A hidden layer must stay out of both passes, which is why d is needed beside c.
  auto a = MakeLayer("a", late), b = MakeLayer("b"), c = MakeLayer("c", hidden),
       d = MakeLayer("d", hidden | NGraphLayer::kLate), e = MakeLayer("e"),
       f = MakeLayer("f", late);
  for (NotingLayer* layer : {a.get(), b.get(), c.get(), d.get(), e.get(), f.get()})
    editor.AddLayer(*layer, false);
  RecordingDrawer drawer;
  editor.Paint(drawer);
  // From the back the list reads f, e, d, c, b, a. The first pass skips the late and the hidden
  // ones and leaves e, b; the second walks the same way and adds f, a. Late layers therefore end
  // up on top of ordinary ones, and within a pass the first in the list is on top.
  EXPECT_EQ(notes, (Notes{"paint e", "paint b", "paint f", "paint a"}));

  // Without late layers one pass; nothing at all without a plot.
  a->flags = f->flags = 0x73;
  notes.clear();
  editor.Paint(drawer);
  EXPECT_EQ(notes, (Notes{"paint f", "paint e", "paint b", "paint a"}));
  // A right edge of 9 before a left edge of 10 makes the rectangle empty. Setting the field
  // directly lasts because no layout runs before the paint.
  editor.PlotRect = {10, 10, 9, 40};
  notes.clear();
  editor.Paint(drawer);
  EXPECT_TRUE(notes.empty());
}

TEST_F(GraphEditorTest, APaintFiresThePaintEventThenPaintsTheAxesUnderTheScaleLockThenTheLayers) {
  NGraphEditor& editor = MakeEditor();
  struct Lock : NLockable {
    // Notes how the lock was asked for, so the test can tell a waiting, exclusive request from a
    // mere try or a shared one. It returns true, so the paint goes on as the holder of the lock.
    bool Acquire(bool wait, bool exclusive, bool) override {
      log->push_back(std::string("lock ") + (wait ? "wait " : "try ") +
                     (exclusive ? "exclusive" : "shared"));
      return true;
    }
    void Release(bool) override { log->push_back("unlock"); }
    Notes* log = nullptr;
  } lock;
  lock.log = &notes;
  struct Listener : NEventTarget {
    void OnPaint(NControlEventData& data) {
      log->push_back("event");
      source = data.control;
    }
    Notes* log = nullptr;
    NControl* source = nullptr;
  } listener;
  listener.log = &notes;
  editor.OnPaint.Connect(listener, &Listener::OnPaint);
  editor.GraphPaintLock = &lock;
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  editor.HoverText = NString("stale");
  RecordingDrawer drawer;
  editor.Paint(drawer);
  // Handlers of the paint event run before the lock is taken, and the lock is given back before
  // any layer paints. A layer that reads data guarded by the same lock cannot rely on the editor
  // holding it.
  EXPECT_EQ(notes, (Notes{"event", "lock wait exclusive", "unlock", "paint layer"}));
  EXPECT_EQ(listener.source, &editor);
  // Each paint starts by dropping the old hover text, so a layer that wants one has to set it
  // again in its own Paint. This layer sets none, and the stale text is gone.
  EXPECT_TRUE(editor.HoverText.IsEmpty());
}

// The side margins alone need 41 + 5 = 46 pixels, more than the 40 given, so the plot comes out
// empty. Paint then makes no drawing call at all, not even for a background or the axes.
TEST_F(GraphEditorTest, AnEditorNarrowerThanItsMarginsPaintsNothing) {
  NGraphEditor& editor = MakeEditor({40, 100});
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  EXPECT_TRUE(editor.PlotRect.IsEmpty());
  RecordingDrawer drawer;
  editor.Paint(drawer);
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(GraphEditorTest, MouseAndCursorGoFirstToLastToLayersThatAreInteractiveAndVisible) {
  NGraphEditor& editor = MakeEditor();
  auto passive = MakeLayer("passive", 0x73 & ~NGraphLayer::kInteractive);
  auto hidden = MakeLayer("hidden", 0x73 & ~NGraphLayer::kVisible);
  auto silent = MakeLayer("silent"), first = MakeLayer("first"), second = MakeLayer("second");
  // Every layer first gets an answer that would be noticed, 5 for the mouse and 9 for the cursor.
  // If the editor asked the passive or the hidden one by mistake, that number would come back.
  for (NotingLayer* layer : {passive.get(), hidden.get(), silent.get(), first.get(), second.get()})
    layer->mouseResult = 5, layer->cursorResult = 9;
  // 0 from OnMouse means not handled and -1 from the cursor call means no opinion; both send the
  // editor on to the next layer.
  silent->mouseResult = 0, silent->cursorResult = -1;
  first->mouseResult = 7, first->cursorResult = 6;
  for (NotingLayer* layer : {passive.get(), hidden.get(), silent.get(), first.get(), second.get()})
    editor.AddLayer(*layer, false);

  const NRect& plot = editor.PlotRect;
  NInputEvent event = EventAt(editor, NInputEvent::kLeftDown, plot.Left + 10, plot.Top + 20);
  // The walk passes over two layers, gets 0 from silent and ends at first, whose 7 is returned
  // unchanged. The layer second is never asked, though it would answer 5.
  EXPECT_EQ(editor.OnMouse(event), 7);
  EXPECT_EQ(notes, (Notes{"mouse silent", "mouse first"}));
  // In the editor's own coordinates.
  EXPECT_EQ(first->lastEvent.x, plot.Left + 10);
  EXPECT_EQ(first->lastEvent.y, plot.Top + 20);
  EXPECT_EQ(first->lastEvent.type, NInputEvent::kLeftDown);

  notes.clear();
  NCursor* custom = nullptr;
  EXPECT_EQ(editor.GetCursorShape({plot.Left + 1, plot.Top + 1}, custom), 6);
  EXPECT_EQ(notes, (Notes{"cursor silent", "cursor first"}));

  // No layer with an opinion: the editor's own cursors beside the plot.
  first->cursorResult = second->cursorResult = -1;
  EXPECT_EQ(editor.GetCursorShape({plot.Left - 3, plot.Top + 1}, custom),
            NGraphEditor::kCursorArrowUpDown);
  EXPECT_EQ(editor.GetCursorShape({plot.Left + 3, plot.Bottom + 3}, custom),
            NGraphEditor::kCursorArrowLeftRight);
  // A running zoom gesture answers before the layers.
  first->cursorResult = 6;
  editor.Flags |= NGraphEditor::kRectangleDrag;
  EXPECT_EQ(editor.GetCursorShape({plot.Left + 1, plot.Top + 1}, custom), 2);
  // Flips both bits in one step: the rectangle drag was set and goes off, the scroll drag was
  // clear and comes on. It works only from exactly that state.
  editor.Flags ^= NGraphEditor::kRectangleDrag | NGraphEditor::kScrollDrag;
  EXPECT_EQ(editor.GetCursorShape({plot.Left + 1, plot.Top + 1}, custom), 9);
  editor.Flags &= ~NGraphEditor::kScrollDrag;

  // Without a plot no layer hears the mouse.
  editor.PlotRect = {10, 10, 9, 40};
  notes.clear();
  editor.OnMouse(event);
  EXPECT_TRUE(notes.empty());
}

TEST_F(GraphEditorTest, WithoutALayersCursorAltAndCtrlShowTheZoomGesturesCursors) {
  NGraphEditor& editor = MakeEditor();
  auto layer = MakeLayer("layer"); // no opinion
  editor.AddLayer(*layer, false);
  ASSERT_TRUE(editor.Window->HasNativeWindow);
  constexpr uint8_t alt = kModifierAlt, ctrl = kModifierControl, shift = kModifierShift;
  constexpr uint8_t both = NGraphEditor::kXZoom | NGraphEditor::kYZoom;
  struct Case {
    uint8_t zooms, modifiers;
    int32_t cursor; // -1: the control base's
  };
  // Alt alone needs both zooms, since a rectangle changes both axes; Alt with Ctrl is content with
  // either one. Shift cancels the Alt gesture, Ctrl alone starts nothing, and without any zoom the
  // keys have no effect.
  const Case cases[] = {
      {both, alt, 2},
      {both, alt | ctrl, 9},
      {both, alt | shift, -1},
      {both, ctrl, -1},
      {NGraphEditor::kXZoom, alt, -1},
      {NGraphEditor::kXZoom, alt | ctrl, 9},
      {NGraphEditor::kYZoom, alt | ctrl, 9},
      {NGraphEditor::kYZoom, alt, -1},
      {0, alt | ctrl, -1},
  };
  const NPoint inside{editor.PlotRect.Left + 5, editor.PlotRect.Top + 5};
  NCursor* custom = nullptr;
  const uint8_t flags = editor.Flags;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.zooms) << " " << int(c.modifiers));
    // Replaces only the two zoom bits and keeps the rest of the default flags, so each case
    // differs from the others in nothing but its zooms.
    editor.Flags = static_cast<uint8_t>((flags & ~both) | c.zooms);
    system->modifiers = c.modifiers;
    // The base class is asked directly under the same keys, so a case of -1 means that the editor
    // adds nothing, whatever number the base returns.
    const int32_t base = editor.NControl::GetCursorShape(inside, custom);
    EXPECT_EQ(editor.GetCursorShape(inside, custom), c.cursor == -1 ? base : c.cursor);
  }
  // Beside the plot the axis cursors, whatever the keys.
  system->modifiers = 0;
  // The last case switched both zooms off, so the full flags come back before the axis cursors are
  // checked. 11 is the up-down cursor and 12 the left-right one.
  editor.Flags = flags;
  EXPECT_EQ(editor.GetCursorShape({editor.PlotRect.Left - 1, inside.Y}, custom), 11);
  EXPECT_EQ(editor.GetCursorShape({inside.X, editor.PlotRect.Bottom + 1}, custom), 12);
}

TEST_F(GraphEditorTest, ALayerThatLeavesWhileHandlingTheMouseEndsNothingElse) {
  NGraphEditor& editor = MakeEditor();
  struct Leaving : NotingLayer {
    using NotingLayer::NotingLayer;
    // Detaches while the editor is still walking its list. The next layer then moves from index 1
    // to 0, and a loop that simply counted on would skip it; the expected notes show it is still
    // asked. The base call comes first so that the note is written while the layer is still
    // attached.
    int32_t OnMouse(NGraphControl& control, NInputEvent& event) override {
      NotingLayer::OnMouse(control, event);
      Detach();
      return 0;
    }
  } leaving(notes, "leaving");
  auto next = MakeLayer("next");
  next->mouseResult = 1;
  editor.AddLayer(leaving, false);
  editor.AddLayer(*next, false);
  NInputEvent event = EventAt(editor, NInputEvent::kMove, editor.PlotRect.Left + 1, 20);
  EXPECT_EQ(editor.OnMouse(event), 1);
  EXPECT_EQ(notes, (Notes{"mouse leaving", "mouse next"}));
  EXPECT_EQ(editor.GetLayers(), std::vector<NGraphLayer*>{next.get()});
}

TEST_F(GraphEditorTest, TheZoomersSetTheViewAndEveryLayerFollowsIt) {
  NGraphEditor& editor = MakeEditor();
  auto layer = MakeLayer("layer");
  editor.AddLayer(*layer, false);
  editor.XRange = {0, 100};
  const int32_t before = layer->updates;

  struct Case {
    double xStart, xSize, yStart, ySize;
    NGraphView view;
  };
  // The Y zoomer counts from the top, the view from the bottom: yEnd = 1 - start and yStart = 1 -
  // start - size. A start of 0 with size 0.5 gives 0.5 to 1. The first case is symmetric and would
  // pass without the reversal, so the other two are the ones that prove it.
  const Case cases[] = {
      {0.25, 0.5, 0.25, 0.5, {0.25, 0.75, 0.25, 0.75}},
      {0, 0.5, 0, 0.5, {0, 0.5, 0.5, 1}}, // the Y page at its top end
      {0.5, 0.5, 0.5, 0.5, {0.5, 1, 0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xStart);
    editor.ZoomerX->SetRange(0, 1, c.xStart, c.xSize, true);
    editor.ZoomerY->SetRange(0, 1, c.yStart, c.ySize, true);
    const NGraphView view = editor.GetView();
    EXPECT_DOUBLE_EQ(view.xStart, c.view.xStart);
    EXPECT_DOUBLE_EQ(view.xEnd, c.view.xEnd);
    EXPECT_DOUBLE_EQ(view.yStart, c.view.yStart);
    EXPECT_DOUBLE_EQ(view.yEnd, c.view.yEnd);
    // The view is a share of the whole range: with X from 0 to 100, a view of 0.25 to 0.75 shows
    // 25 to 75.
    EXPECT_DOUBLE_EQ(editor.GetHorizontalRange().min, 100 * c.view.xStart);
    EXPECT_DOUBLE_EQ(editor.GetHorizontalRange().max, 100 * c.view.xEnd);
    // The layer maps its visible part onto the plot.
    const NRect& plot = editor.PlotRect;
    // Layers keep their own 0 to 1 scale here even though the editor's axis runs to 100. Only the
    // view moves their mapping, so the start of the visible part lands on the plot's left pixel
    // and yEnd on its top pixel.
    EXPECT_DOUBLE_EQ(layer->ToPixelX(c.view.xStart), plot.Left);
    EXPECT_DOUBLE_EQ(layer->ToPixelX(c.view.xEnd), plot.Right);
    EXPECT_DOUBLE_EQ(layer->ToPixelY(c.view.yEnd), plot.Top);
  }
  // Three cases with two zoomers each make at least six updates. More are allowed, because one
  // zoomer change may update a layer more than once.
  EXPECT_GE(layer->updates, before + 6);
  // A relayout keeps the view and gives it back to the zoomers.
  Relayout(editor);
  // The last case left both pages at 0.5. Layout hands the zoomers their pages back from the
  // stored view, and a missed reversal of Y would show as a jump of the plot here.
  EXPECT_DOUBLE_EQ(editor.ZoomerY->PageStart.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor.ZoomerX->PageStart.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor.GetView().yEnd, 0.5);
}

TEST_F(GraphEditorTest, ResetRunsTheResetEventThenEveryLayer) {
  NGraphEditor& editor = MakeEditor();
  // Layer b has no flags at all, neither visible nor interactive, and is still reset: ResetState,
  // unlike paint and mouse, does not look at flags.
  auto a = MakeLayer("a"), b = MakeLayer("b", 0);
  editor.AddLayer(*a, false);
  editor.AddLayer(*b, false);
  struct Listener : NEventTarget {
    void OnReset(NControlEventData& data) {
      log->push_back("event");
      source = data.control;
    }
    Notes* log = nullptr;
    NControl* source = nullptr;
  } listener;
  listener.log = &notes;
  editor.OnReset.Connect(listener, &Listener::OnReset);
  editor.ResetState();
  EXPECT_EQ(notes, (Notes{"event", "reset a", "reset b"}));
  EXPECT_EQ(listener.source, &editor);
}

TEST_F(GraphEditorTest, AnUnclaimedRightReleaseOpensTheMenuOfEveryLayerThenTheOwnersEntries) {
  NGraphEditor& editor = MakeEditor();
  auto a = MakeLayer("a"), b = MakeLayer("b", 0), c = MakeLayer("c");
  a->menuValue = 3;
  c->menuValue = 5;
  for (NotingLayer* layer : {a.get(), b.get(), c.get()})
    editor.AddLayer(*layer, false);
  struct Listener : NEventTarget {
    void OnMenu(NGraphMenuEventData& data) {
      // Notes the number of entries at the time of the event, which shows whether the layers had
      // already filled the menu.
      log->push_back("event " + std::to_string(data.menu->GetCount()));
      data.menu->AddItem(new NMenuItem(NString("Owner"), -1, 9, false));
    }
    void OnChoice(NGraphMenuEventData& data) {
      choices.push_back(data.value);
      sources.push_back(data.control);
    }
    Notes* log = nullptr;
    std::vector<int32_t> choices;
    std::vector<NControl*> sources;
  } listener;
  listener.log = &notes;
  editor.OnContextMenu.Connect(listener, &Listener::OnMenu);
  editor.OnContextMenuChoice.Connect(listener, &Listener::OnChoice);

  const NRect& plot = editor.PlotRect;
  NInputEvent event = EventAt(editor, NInputEvent::kRightUp, plot.Left + 10, plot.Top + 20);
  EXPECT_EQ(editor.OnMouse(event), 1);
  // The layers hear the release first, then fill the menu in list order
  // (showing the menu may send the editor further pointer events).
  ASSERT_GE(notes.size(), 6u);
  // Layer b has no flags, so it hears no mouse, yet it is asked for menu entries like the others.
  // It adds none, and the event finds the two entries of a and c; the owner's entry then makes
  // three.
  EXPECT_EQ(Notes(notes.begin(), notes.begin() + 6),
            (Notes{"mouse a", "mouse c", "menu a", "menu b", "menu c", "event 2"}));
  NPopupMenu* menu = editor.GetContextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetCount(), 3);

  // Entries count from 0, so index 1 is the one from c, with value 5. Choosing the middle entry
  // tells the right value apart from the first and from the owner's last.
  menu->SetCurrentItem(1, false);
  NInputEvent enter;
  enter.source = menu;
  enter.type = NInputEvent::kKeyDown;
  enter.key = 13;
  menu->RouteEvent(enter);
  // Pending events are run before the checks, so the choice has reached the listener and the menu
  // has been dropped.
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(listener.choices, (std::vector<int32_t>{5}));
  // The event names the editor as its source and not the menu, so one handler can serve several
  // editors.
  EXPECT_EQ(listener.sources, (std::vector<NControl*>{&editor}));
  EXPECT_EQ(editor.GetContextMenu(), nullptr);
}

TEST_F(GraphEditorTest, ARightReleaseWithoutEntriesOrClaimedByALayerOpensNoMenu) {
  NGraphEditor& editor = MakeEditor();
  auto a = MakeLayer("a");
  editor.AddLayer(*a, false);
  const NRect& plot = editor.PlotRect;
  NInputEvent event = EventAt(editor, NInputEvent::kRightUp, plot.Left + 10, plot.Top + 20);
  // The layer adds nothing, so the release counts as not handled. The empty menu object still
  // exists afterwards; a caller has to look at its count and not only at the pointer.
  EXPECT_EQ(editor.OnMouse(event), 0);
  EXPECT_EQ(notes, (Notes{"mouse a", "menu a"}));
  ASSERT_NE(editor.GetContextMenu(), nullptr);
  EXPECT_EQ(editor.GetContextMenu()->GetCount(), 0);

  notes.clear();
  // Now the layer would have an entry to offer, but its result of 4 ends the handling first, so it
  // is not even asked for its menu.
  a->menuValue = 3;
  a->mouseResult = 4;
  EXPECT_EQ(editor.OnMouse(event), 4);
  EXPECT_EQ(notes, (Notes{"mouse a"}));
}

TEST_F(GraphEditorTest, HelpListsTheZoomGesturesAndEveryVisibleLayerUnderItsName) {
  NGraphEditor& editor = MakeEditor();
  struct Helpful : NotingLayer {
    Helpful(Notes& log, const char* name, const char* shown)
        : NotingLayer(log, name), shown(shown) {}
    // Writes a name only if there is one, then one text and one sub item, the three parts the
    // editor turns into a heading, a paragraph and a list line.
    void GetHelp(NXmlElement& element) override {
      if (*shown) element.SetAttribute("controlname", NVariant(NString::FromAnsi(shown)));
      element.SetAttribute("control", NVariant(NString("Drag it.")));
      element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString("Ctrl: fine."));
    }
    const char* shown;
  };
  Helpful marker(notes, "marker", "Marker"), hidden(notes, "hidden", "Hidden"),
      nameless(notes, "nameless", "");
  hidden.flags &= ~NGraphLayer::kVisible;
  for (NGraphLayer* layer : {static_cast<NGraphLayer*>(&marker), static_cast<NGraphLayer*>(&hidden),
                             static_cast<NGraphLayer*>(&nameless)})
    editor.AddLayer(*layer, false);
  editor.Help = NString("Own.");

  NXmlElement help;
  editor.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Graph editor");
  EXPECT_EQ(Text(help.GetAttributeText("control", NString())),
            "Graph editor will show and edit one or more graphs.");
  EXPECT_EQ(help.CountSubItems(NString("controlitem")), 4);
  // The editor's own help comes first, then the visible layer with a name. The hidden one is left
  // out, and so is the nameless one, although it is visible and does deliver a text.
  EXPECT_EQ(Text(help.GetAttributeText("info", NString())),
            "Own.<header1>Marker</header1>Drag it.<li>Ctrl: fine.</li>");

  // One zoomer: only the zoomers' line; none: no line.
  editor.Flags &= ~NGraphEditor::kYZoom;
  // No layout runs here, so clearing the flag alone would leave the zoomer visible. Each export
  // also gets a new element, or the counts would add up.
  editor.ZoomerY->SetVisible(false);
  NXmlElement one;
  editor.ExportHelp(one);
  EXPECT_EQ(one.CountSubItems(NString("controlitem")), 1);
  editor.SetPlain();
  NXmlElement plain;
  editor.ExportHelp(plain);
  EXPECT_EQ(plain.CountSubItems(NString("controlitem")), 0);
}

// -- Child controls of layers ---------------------------------------------------------

TEST_F(GraphEditorTest, TheSoftwareDrawerGivesALayerAskingForItItsOwnChildControl) {
  UseGpu(0);
  NGraphEditor& editor = MakeEditor();
  auto own = MakeLayer("own", 0x73 | NGraphLayer::kOwnControl), plain = MakeLayer("plain");
  own->fill = true;
  editor.AddLayer(*own, false);
  editor.AddLayer(*plain, false);
  // The child control is made inside AddLayer, so the choice of drawer has to be made before the
  // layer is added.
  ASSERT_NE(own->host, nullptr);
  EXPECT_EQ(plain->host, nullptr);
  NGraphLayerHost& host = *own->host;
  EXPECT_EQ(host.Parent, &editor);
  EXPECT_EQ(host.StyleElement, 1);
  EXPECT_TRUE(host.Name.IsEmpty());
  EXPECT_EQ(&host.GetLayer(), own.get());

  // Every layout puts it onto the layer rectangle.
  Relayout(editor);
  const NRect& area = editor.LayerRect;
  EXPECT_EQ(host.Pos, (NPoint{area.Left, area.Top}));
  // Both corners belong to the rectangle, hence the + 1 in width and height.
  EXPECT_EQ(host.Size, (NSize{area.Right - area.Left + 1, area.Bottom - area.Top + 1}));

  // The editor's paint leaves it to its control, which paints it in the
  // editor's coordinates.
  RecordingDrawer drawer;
  editor.Paint(drawer);
  EXPECT_EQ(notes, (Notes{"paint plain"}));
  notes.clear();
  drawer.calls.clear();
  // The control's own origin is the layer rectangle's corner, so painting shifts the layer by
  // -Left and -Top. The layer still uses the editor's coordinates: its fill from (20, 30) to (40,
  // 50) arrives reduced by that corner.
  host.Paint(drawer);
  EXPECT_EQ(notes, (Notes{"paint own"}));
  std::ostringstream expected;
  expected << "FillRectangle "
           << NRect{20 - area.Left, 30 - area.Top, 40 - area.Left, 50 - area.Top} << " ff102030 m1";
  ASSERT_FALSE(drawer.calls.empty());
  EXPECT_EQ(drawer.calls.back(), expected.str());
  // An invisible layer is not painted there either.
  own->flags &= ~NGraphLayer::kVisible;
  notes.clear();
  host.Paint(drawer);
  EXPECT_TRUE(notes.empty());

  // The mouse goes through it to the editor.
  EXPECT_TRUE(host.MouseTransparent);
}

TEST_F(GraphEditorTest, WithGpuDrawingNoLayerGetsAChildControl) {
  UseGpu(1);
  NGraphEditor& editor = MakeEditor();
  // Counted before the layer is added, because the editor already has children such as its
  // zoomers.
  const size_t children = editor.Children.size();
  auto own = MakeLayer("own", 0x73 | NGraphLayer::kOwnControl);
  editor.AddLayer(*own, false);
  EXPECT_EQ(own->host, nullptr);
  EXPECT_EQ(editor.Children.size(), children);
  RecordingDrawer drawer;
  editor.Paint(drawer);
  EXPECT_EQ(notes, (Notes{"paint own"}));
}

// Through the window's painter into a bitmap: both layers show, and the
// repaint of a layer with its own control covers only that control.
TEST_F(GraphEditorTest, TheWindowPaintsALayerInItsOwnControlAndRepaintsItAlone) {
  for (const int32_t enable : {0, 1}) {
    SCOPED_TRACE(enable);
    UseGpu(enable);
    NGraphEditor& editor = MakeEditor({300, 200});
    auto own = MakeLayer("own", 0x73 | NGraphLayer::kOwnControl), plain = MakeLayer("plain");
    own->fill = plain->fill = true;
    own->fillRect = {60, 20, 80, 40};
    own->fillColor = 0xFFC03020u;
    plain->fillRect = {100, 20, 120, 40};
    plain->fillColor = 0xFF30A040u;
    editor.AddLayer(*own, false);
    editor.AddLayer(*plain, false);
    EXPECT_EQ(own->host != nullptr, enable == 0);
    NControl& window = *editor.Window;
    // The new child control gets its place and size only by a layout; painting before it would not
    // show the layer where it belongs.
    Layout(window);

    NBitmap scene;
    scene.Create(300, 200);
    scene.Fill(0xFFF4F4F0u);
    NDrawerToNBitmap drawer(&scene);
    Paint(window, drawer);
    EXPECT_EQ(*scene.Pixel(70, 30), 0xFFC03020u);
    EXPECT_EQ(*scene.Pixel(110, 30), 0xFF30A040u);
    // Column 90 lies between the two fills, which end at 80 and start at 100, so neither the child
    // control nor the editor may have painted over the background there.
    EXPECT_EQ(*scene.Pixel(90, 30), 0xFFF4F4F0u);

    // Adding and painting may have left areas to repaint, so the record is emptied first and holds
    // only what RepaintLayer asks for.
    window.PendingDirtyRect = {};
    window.PendingDirty = 0;
    editor.RepaintLayer(*own);
    const NRect& area = editor.LayerRect;
    // The dirty area is in window coordinates, so the layer rectangle is moved by the editor's
    // total position. Without a child control there is nothing smaller to repaint, and the whole
    // 300 by 200 window is marked.
    const NRect expected =
        enable == 0 ? NRect{area.Left + editor.TotalPos.X, area.Top + editor.TotalPos.Y,
                            area.Right + editor.TotalPos.X, area.Bottom + editor.TotalPos.Y}
                    : NRect{0, 0, 299, 199};
    EXPECT_EQ(window.PendingDirtyRect, expected);
    // Both layers leave before the window goes, and the window goes before the next round, which
    // builds everything anew under the other drawer setting.
    editor.RemoveLayer(*own);
    editor.RemoveLayer(*plain);
    windows.clear();
  }
}

// -- Who goes first -----------------------------------------------------------------------

TEST_F(GraphEditorTest, ALayerDestroyedFirstLeavesTheListInOrderWithItsChildControl) {
  UseGpu(0);
  NGraphEditor& editor = MakeEditor();
  auto a = MakeLayer("a"), b = MakeLayer("b", 0x73 | NGraphLayer::kOwnControl), c = MakeLayer("c");
  for (NotingLayer* layer : {a.get(), b.get(), c.get()})
    editor.AddLayer(*layer, false);
  // Counted after adding, so it includes the child control of b, and the loss of exactly one child
  // is that control.
  const size_t children = editor.Children.size();
  ASSERT_NE(b->host, nullptr);
  // Destroying a layer detaches it, which takes out its list entry and its child control together.
  // The neighbours keep their order, so the paint still goes c, then a.
  b.reset();
  EXPECT_EQ(editor.GetLayers(), (std::vector<NGraphLayer*>{a.get(), c.get()}));
  EXPECT_EQ(editor.Children.size(), children - 1);
  RecordingDrawer drawer;
  editor.Paint(drawer);
  EXPECT_EQ(notes, (Notes{"paint c", "paint a"}));
}

TEST_F(GraphEditorTest, AnEditorDestroyedFirstLeavesItsLayersWithoutOwnerOrChildControl) {
  UseGpu(0);
  NGraphEditor& editor = MakeEditor();
  auto a = MakeLayer("a", 0x73 | NGraphLayer::kOwnControl), b = MakeLayer("b");
  editor.AddLayer(*a, false);
  editor.AddLayer(*b, false);
  ASSERT_NE(a->host, nullptr);
  // The editor has to clear the owner and host pointers of its layers as it goes. Otherwise the
  // layers' destructors below would try to detach from an editor that no longer exists.
  windows.clear(); // the window, the editor and the child control
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(a->host, nullptr);
  EXPECT_EQ(b->owner, nullptr);
  // The layers live on and go later without touching the editor.
  a.reset();
  b.reset();
}

} // namespace
