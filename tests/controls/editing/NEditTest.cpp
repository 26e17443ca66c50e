// The edit control's text model, line layout, scroll bars, hit test, caret
// blink, attributes and window state.
#include "controls/editing/NEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/controls/EditFixture.h"
#include "controls/scales/NScrollBar.h"
#include "core/containers/NVariant.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NTimerService.h"

namespace {

using Lines = std::vector<NEditLine>;

TEST_F(EditTest, LinesFollowLineFeedsAndWrapPoints) {
  struct Case {
    const char* text;
    bool multiLine;
    bool wrap;
    // The text area is one pixel wider than this text (0: 120 pixels).
    const char* fits;
    // Each line is its first unit and its length. A line feed belongs to no line: "ab\n" gives {0,
    // 2} and {3, 0}, the empty line after it.
    Lines lines;
    int32_t caret;
    int32_t caretLine;
  };
  const Case cases[] = {
      {"", true, true, nullptr, {{0, 0}}, 0, 0},
      {"", false, true, nullptr, {}, 0, -1},
      {"ab", false, true, nullptr, {}, 2, -1},
      {"ab\n", true, false, nullptr, {{0, 2}, {3, 0}}, 3, 1},
      {"ab\n", true, true, nullptr, {{0, 2}, {3, 0}}, 3, 1},
      {"\n", true, false, nullptr, {{0, 0}, {1, 0}}, 1, 1},
      {"a\n\nb", true, false, nullptr, {{0, 1}, {2, 0}, {3, 1}}, 2, 1},
      // The piece ends after the blank before the overflow; the wrap point
      // belongs to the upper line.
      {"ab cd", true, true, "ab c", {{0, 3}, {3, 2}}, 3, 0},
      {"ab cd", true, true, "ab c", {{0, 3}, {3, 2}}, 4, 1},
      {"ab cd", true, false, "ab c", {{0, 5}}, 5, 0},
      // No blank before the overflow: cut before the unit that overflows.
      {"abcd", true, true, "ab", {{0, 2}, {2, 2}}, 2, 0},
      // A unit wider than the area still takes a line of its own.
      {"WWW", true, true, "", {{0, 1}, {1, 1}, {2, 1}}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.wrap ? " wrapped" : "") + " caret " +
                 std::to_string(c.caret));
    NEdit& edit = MakeEdit(c.text, c.multiLine);
    if (!c.wrap) edit.Flags &= ~NEdit::kWrapLines;
    // An empty string is not the same as null here: it gives an area of 0 + 1 pixels, in which no
    // "W" fits.
    Relayout(edit, c.fits ? Width(c.fits) + 1 : 120);
    EXPECT_EQ(edit.GetLines(), c.lines);
    edit.SetCursorPos(c.caret);
    EXPECT_EQ(edit.GetCaretLine(), c.caretLine);
    delete &edit;
  }
}

TEST_F(EditTest, AnAreaWithoutWidthLeavesTheLinesEmptyAndTheCaretKeysAlone) {
  NEdit& edit = MakeEdit("ab\ncd", true);
  edit.SetCursorPos(4);
  // Without width there is nothing to lay out, so code that looks up the caret's line must cope
  // with an empty list and with -1.
  Relayout(edit, 0);
  EXPECT_TRUE(edit.GetLines().empty());
  EXPECT_EQ(edit.GetCaretLine(), -1);
  EXPECT_EQ(edit.HitTest(5, 5), 0);
  // Page Up, Page Down, End, Home, Up and Down: all report the key as handled although they find
  // no line to move on.
  for (int32_t key : {33, 34, 35, 36, 38, 40}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Key(edit, key), 1);
    EXPECT_EQ(edit.Caret, 4);
    EXPECT_EQ(edit.FirstLine, 0);
  }
}

TEST_F(EditTest, GetSelectionRangeIsInclusiveAndClamped) {
  struct Case {
    int32_t anchor, end;
    int32_t first, last;
  };
  // The anchor and end lie between units, while the range names the first and last selected unit.
  // 1 and 3 give units 1 to 2, in either order. Equal ends give a last unit below the first, which
  // means empty. Positions beyond "hello" are clamped to its last unit, 4.
  const Case cases[] = {
      {1, 3, 1, 2}, {3, 1, 1, 2}, {2, 2, 2, 1}, {0, 0x7fffffff, 0, 4}, {7, 9, 4, 4}, {0, 5, 0, 4},
  };
  NEdit& edit = MakeEdit("hello", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.anchor) + ".." + std::to_string(c.end));
    edit.SetSelection(c.anchor, c.end);
    const NEditSelection range = edit.GetSelectionRange();
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

TEST_F(EditTest, SetTextClampsTheCaretAndCollapsesOnlyWhenTheTextChanges) {
  NEdit& edit = MakeEdit("hello world", false);
  edit.SetCursorPos(11);
  edit.SetSelection(2, 6);
  // Cleared so that only what SetText itself marks for repainting is seen.
  window->PendingDirty = 0;
  // Setting the same text must leave caret and selection alone and cause no repaint.
  edit.SetText(NString("hello world"));
  EXPECT_EQ(edit.Caret, 11);
  EXPECT_EQ(edit.SelectionEnd, 6);
  EXPECT_EQ(window->PendingDirty, 0);

  edit.SetText(NString("hey"));
  EXPECT_EQ(edit.Caret, 3);
  EXPECT_EQ(edit.SelectionAnchor, 3);
  EXPECT_EQ(edit.SelectionEnd, -1);

  // Lowering the limit cuts the existing text at once and takes the caret from 3 to 2.
  edit.SetMaxLength(2);
  EXPECT_EQ(TextOf(edit), "he");
  EXPECT_EQ(edit.Caret, 2);
  // Changes made by code are silent: neither SetText nor the cut reports an event, even after the
  // queue has run.
  RunPosted();
  EXPECT_EQ(changes.changes, 0);
}

TEST_F(EditTest, MaskedTextShowsTheMaskAndStaysOutOfTheWindowState) {
  NEdit& edit = MakeEdit("secret", false);
  edit.MaskChar = u'*';
  EXPECT_EQ(Text(edit.GetDisplayText()), "******");
  NXmlElement masked(NString("Edit"));
  // Saving still returns true for a masked edit; only the text is left out of the element.
  EXPECT_TRUE(edit.SaveWindowState(masked));
  EXPECT_FALSE(masked.HasAttribute("text"));

  edit.Flags |= NEdit::kMultiLine; // a mask holds for single-line edits only
  EXPECT_EQ(Text(edit.GetDisplayText()), "secret");
  // The mask is removed before the plain save, so that the text may be written.
  edit.MaskChar = 0;
  NXmlElement plain(NString("Edit"));
  edit.SaveWindowState(plain);
  EXPECT_EQ(Text(plain.GetAttributeText("text", NString())), "secret");
}

TEST_F(EditTest, LoadWindowStateClampsTheCaretCollapsesAndRebuildsSilently) {
  NEdit& edit = MakeEdit("a much longer text", true);
  edit.SetCursorPos(18);
  edit.SetSelection(0, 18);
  NXmlElement state(NString("Edit"));
  state.SetAttribute("text", NVariant(NString("x\ny")));
  // The caret at 18 is clamped to the 3 units of the new text and the selection collapses there.
  // The lines are rebuilt as well: old ones would point beyond the end of the text.
  edit.LoadWindowState(state);
  EXPECT_EQ(TextOf(edit), "x\ny");
  EXPECT_EQ(edit.Caret, 3);
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.SelectionAnchor, 3);
  EXPECT_EQ(edit.GetLines(), (Lines{{0, 1}, {2, 1}}));
  RunPosted();
  EXPECT_EQ(changes.changes, 0);
}

TEST_F(EditTest, AttributesApplyInTheirOrder) {
  NEdit& edit = MakeEdit("", false);
  NXmlElement element(NString("edit"));
  // The limit is read before the text and, unlike SetMaxLength, only stored, so six units stay
  // with a limit of 3. The caret is read after the text and clamped to it, from 9 to 6.
  element.SetAttribute("maxlength", NVariant(int32_t(3)));
  element.SetAttribute("text", NVariant(NString("longer")));
  element.SetAttribute("cursorpos", NVariant(int32_t(9)));
  // Only the first unit of the string becomes the mask.
  element.SetAttribute("showchar", NVariant(NString("#?")));
  element.SetAttribute("selectionstart", NVariant(int32_t(1)));
  element.SetAttribute("selectionend", NVariant(int32_t(5)));
  element.SetAttribute("filter", NVariant(NString("INT")));
  element.SetAttribute("readonly", NVariant(true));
  edit.ReadAttributes(element);
  EXPECT_EQ(TextOf(edit), "longer"); // "maxlength" comes first and cuts nothing
  EXPECT_EQ(edit.MaxLength, 3);
  EXPECT_EQ(edit.Caret, 6);
  EXPECT_EQ(edit.MaskChar, u'#');
  EXPECT_EQ(edit.SelectionAnchor, 1);
  EXPECT_EQ(edit.SelectionEnd, 5);
  EXPECT_EQ(edit.Filter, &IntegerCharFilter);
  EXPECT_TRUE(edit.IsReadOnly());

  NXmlElement other(NString("edit"));
  other.SetAttribute("filter", NVariant(NString("Float")));
  // An empty string doesn't switch the mask off: the "#" from the first read stays.
  other.SetAttribute("showchar", NVariant(NString("")));
  other.SetAttribute("selectionend", NVariant(int32_t(4)));
  edit.SetSelection(2, 6);
  edit.ReadAttributes(other);
  EXPECT_EQ(edit.Filter, &DecimalCharFilter);
  EXPECT_EQ(edit.MaskChar, u'#');
  // The absent start takes the range's first unit.
  EXPECT_EQ(edit.SelectionAnchor, 2);
  EXPECT_EQ(edit.SelectionEnd, 4);
}

TEST_F(EditTest, HitTestFindsTheUnitBeforeWhichTheClickFalls) {
  NEdit& multi = MakeEdit("ab\ncd", true);
  const int32_t h = LineHeight();
  struct Case {
    int32_t x, y;
    int32_t position;
  };
  // A position counts units over the whole text, so the second line starts at 3, behind the line
  // feed at 2. Points outside the text are clamped: to the right to the end of the line, below to
  // the last line, and above to the left to 0.
  const Case cases[] = {
      {0, 1, 0},
      {Advance('a') - 1, 1, 0}, // inside "a": before it
      {Advance('a'), 1, 1},
      {200, 1, 2}, // past the end of the first line
      {1, h + 1, 3},
      {200, 10 * h, 5}, // below the last line: the last line
      {-5, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(multi.HitTest(c.x, c.y), c.position);
  }
  delete &multi;

  NEdit& single = MakeEdit("abcdef", false);
  // In a single-line edit the scroll counts units: with 3, "d" is the first one shown. A point
  // past its width therefore gives 4, and a point left of the edge counts backwards from 3.
  single.HorizontalScroll = 3;
  EXPECT_EQ(single.HitTest(Advance('d'), 5), 4);
  EXPECT_EQ(single.HitTest(-1, 5), 2);                // walks back over "c"
  EXPECT_EQ(single.HitTest(-Advance('c') - 1, 5), 1); // and over "b"
  single.Flags |= NEdit::kCenteredText;
  single.SetCursorPos(5);
  EXPECT_EQ(single.HitTest(0, 5), 5); // centred text keeps the caret
}

TEST_F(EditTest, ScrollBarsFollowTheLinesAndTheCaret) {
  NEdit& edit = MakeEdit("", true, {120, 0});
  // Three lines less one pixel: the third line counts as visible although it is not quite whole.
  edit.ClientRect.Bottom = 3 * LineHeight() - 1;
  edit.SetText(NString("1\n2\n3\n4\n5\n6\n7\n8"));
  ASSERT_EQ(edit.GetLines().size(), 8u);
  EXPECT_EQ(edit.VisibleLines, 3);
  NScrollBar& bar = *edit.VerticalBar;
  EXPECT_TRUE(bar.visible);
  EXPECT_FALSE(edit.HorizontalBar->visible); // wrapped: no horizontal bar
  // The bar runs over line numbers, so eight lines give a maximum of 7.
  EXPECT_EQ(bar.Maximum, 7);
  EXPECT_EQ(bar.PageSize, 3);
  EXPECT_TRUE(bar.enabled);

  edit.SetCursorPos(14); // line 7
  edit.ScrollToCaret();
  EXPECT_EQ(edit.FirstLine, 5);
  EXPECT_EQ(bar.Position, 5);
  // Above the view, the caret's line becomes the first one.
  edit.SetCursorPos(2); // line 1
  edit.ScrollToCaret();
  EXPECT_EQ(edit.FirstLine, 1);

  // The link works both ways: moving the bar scrolls the edit.
  bar.SetPosition(4, true);
  EXPECT_EQ(edit.FirstLine, 4);

  NEdit& single = MakeEdit("x", false);
  EXPECT_FALSE(single.VerticalBar->visible);
  EXPECT_FALSE(single.HorizontalBar->visible);
}

TEST_F(EditTest, AnUnwrappedTextScrollsSidewaysToTheCaret) {
  NEdit& edit = MakeEdit("", true);
  edit.Flags &= ~NEdit::kWrapLines;
  const int32_t area = Width("abcd");
  Relayout(edit, area);
  edit.SetText(NString("abcdefgh\nab"));
  // The widest line counts, here the first, not the last one laid out.
  EXPECT_EQ(edit.WidestLine, Width("abcdefgh"));
  EXPECT_TRUE(edit.HorizontalBar->visible);
  EXPECT_EQ(edit.HorizontalBar->Maximum, Width("abcdefgh"));
  EXPECT_EQ(edit.HorizontalBar->PageSize, area - 1);
  EXPECT_TRUE(edit.HorizontalBar->enabled);

  edit.SetCursorPos(8);
  edit.ScrollToCaret();
  // Here the scroll is in pixels. One pixel more than the overflow is scrolled, which leaves room
  // for the caret behind the last unit: a text of 80 pixels in an area of 40 gives 41.
  EXPECT_EQ(edit.HorizontalScroll, Width("abcdefgh") - area + 1);
  edit.SetCursorPos(1);
  edit.ScrollToCaret();
  // The caret is left of the view, so the view starts exactly at it.
  EXPECT_EQ(edit.HorizontalScroll, Width("a"));
}

TEST_F(EditTest, ChildrenAreTheScrollBarsAndTheKeyboardButton) {
  // Made directly, since an edit from MakeEdit may lack the keyboard button, as the last check
  // shows.
  auto* edit = new NEdit(window, NString("Edit"), NString(), true);
  ASSERT_EQ(edit->Children.size(), 3u);
  const char* names[] = {"VScrollBar", "HScrollBar", "Key"};
  const int32_t sides[] = {NSideLayout::Right, NSideLayout::Bottom, NSideLayout::Right};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(Text(edit->Children[i]->Name), names[i]);
    EXPECT_FALSE(edit->Children[i]->tabstop);
    // Each layout must stand at the index of the child it places; the checks pair them by
    // position.
    auto* side = dynamic_cast<NSideLayout*>(edit->Layouts[i]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->Side, sides[i]);
    EXPECT_EQ(side->Controls[0], edit->Children[i]);
  }
  EXPECT_FALSE(edit->VerticalBar->visible);
  EXPECT_FALSE(edit->HorizontalBar->visible);
  EXPECT_TRUE(edit->HorizontalBar->IsHorizontal());
  EXPECT_FALSE(edit->VerticalBar->IsHorizontal());
  EXPECT_EQ(edit->KeyboardButton, edit->Children[2]);
  // The button goes with the read-only state and comes back with it.
  edit->SetReadOnly(true);
  EXPECT_FALSE(edit->KeyboardButton->visible);
  edit->SetReadOnly(false);
  EXPECT_TRUE(edit->KeyboardButton->visible);
  EXPECT_EQ(MakeEdit("", false).KeyboardButton, nullptr);
}

TEST_F(EditTest, CopyStateFromTakesTextLimitsAndLayoutFlags) {
  NEdit& source = MakeEdit("a b\nc", true);
  // The source is given values that differ from those of the target, so that a field left out of
  // the copy shows up.
  source.Flags &= ~NEdit::kWrapLines;
  source.Flags |= NEdit::kCenteredText;
  source.Font = 1;
  source.SetCursorPos(3);
  source.SetSelection(1, 3);
  source.MaxLength = 9;
  source.Filter = &DecimalCharFilter;
  source.MaskChar = u'*';
  source.Rows = 4;
  source.MinClientSize = {30, 40};
  NEdit& copy = MakeEdit("other", false);
  copy.CopyStateFrom(source);
  EXPECT_EQ(TextOf(copy), "a b\nc");
  EXPECT_EQ(copy.Font, 1);
  EXPECT_EQ(copy.Caret, 3);
  EXPECT_EQ(copy.SelectionAnchor, 1);
  EXPECT_EQ(copy.SelectionEnd, 3);
  EXPECT_EQ(copy.MaxLength, 9);
  EXPECT_EQ(copy.Filter, &DecimalCharFilter);
  EXPECT_EQ(copy.MaskChar, u'*');
  EXPECT_EQ(copy.Rows, 4);
  // The read-only bit is masked out on both sides, so this comparison says nothing about whether
  // it is copied.
  EXPECT_EQ(copy.Flags & ~NEdit::kReadOnly, source.Flags & ~NEdit::kReadOnly);
  EXPECT_EQ(copy.MinClientSize, (NSize{30, 40}));
  int32_t x = 7, y = 0;
  // Four rows of the bold face, which font 1 selects, are asked for as height. The width passed in
  // comes back unchanged.
  copy.GetExtraSize(x, y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 4 * style->bold.face->lineHeight);
}

TEST_F(EditTest, PaintingScrollsASingleLineToTheCaret) {
  window->LayoutActive = true;
  const int32_t room = Width("abcd");
  NEdit& edit = MakeEdit("abcdefghij", false, {room + 1, 20});
  NBitmap scene;
  scene.Create(300, 200);
  NDrawerToNBitmap drawer(&scene);
  // The scroll of a single-line edit is settled while painting, so each step moves the caret,
  // marks the window dirty to have the edit painted again, and reads the scroll afterwards.
  auto paint = [&](int32_t caret) {
    edit.SetCursorPos(caret);
    window->MarkAllDirty();
    Paint(*window, drawer);
    return edit.HorizontalScroll;
  };
  const int32_t first = paint(10);
  EXPECT_GT(first, 0);
  // Both checks pin down the smallest scroll that shows the caret at the end: the units from this
  // one on fit into the room, and with one more unit before them they wouldn't.
  EXPECT_LE(Width("abcdefghij") - Width(std::string("abcdefghij", first).c_str()), room);
  EXPECT_GT(Width("abcdefghij") - Width(std::string("abcdefghij", first - 1).c_str()), room);
  EXPECT_EQ(paint(7), first); // the caret is still shown
  // A caret before the first shown unit becomes the new left edge.
  EXPECT_EQ(paint(2), 2);
  edit.SetText(NString("ab"));
  EXPECT_EQ(paint(2), 0); // the whole text fits
}

// Time for the blink test, advanced by hand, so the phases don't depend on how fast the test runs.
uint32_t gNow = 1000;
uint32_t Now() {
  return gNow;
}

TEST_F(EditTest, TheCaretBlinksWhileTheEditHasTheFocus) {
  // Replaced before the edit gets the focus, so the caret timer starts on the test's time and not
  // on the real clock.
  ReplaceMillisecondClock(&Now);
  NEdit& edit = MakeEdit("abc", false);
  // Ticks once for each millisecond, so no timer event is skipped by a jump in time.
  auto runFor = [](uint32_t ms) {
    for (uint32_t t = 0; t < ms; ++t) {
      ++gNow;
      NTimerService::Tick();
    }
  };
  edit.SetFocus();
  EXPECT_TRUE(edit.CaretPhase);
  EXPECT_TRUE(edit.CaretTimer.IsRunning());
  std::vector<bool> phases;
  // The caret is shown on focus, and each 200 ms flips it once, so the first recorded phase is
  // hidden.
  for (int32_t i = 0; i < 4; ++i) {
    runFor(200);
    phases.push_back(edit.CaretPhase);
  }
  EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));

  NEdit& other = MakeEdit("", false);
  // Giving the focus to another edit hides the caret at once and stops its timer, whatever the
  // phase was.
  other.SetFocus();
  EXPECT_FALSE(edit.CaretPhase);
  EXPECT_FALSE(edit.CaretTimer.IsRunning());
  runFor(400);
  EXPECT_FALSE(edit.CaretPhase);
  // The clock is shared by the whole program, so the replacement must end with this test.
  ReplaceMillisecondClock(nullptr);
}

} // namespace
