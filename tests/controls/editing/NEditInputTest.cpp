// The edit control's input: typing through the maximum length and the
// filters, caret keys and word moves, the pixel column of Up and Down,
// mouse selection, the clipboard commands and the context menu.
#include "controls/editing/NEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/EditFixture.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NClipboard.h"

namespace {

// Windows virtual-key codes; a letter key has the code of its capital, so kKeyA is 65 with or
// without Shift.
constexpr int32_t kBackspace = 8, kTab = 9, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37,
                  kUp = 38, kRight = 39, kDown = 40, kDelete = 46, kKeyA = 65, kKeyC = 67,
                  kKeyV = 86;
constexpr uint8_t kCtrl = kModifierControl, kShift = kModifierShift;

// Global because the message box handler is a plain function pointer and can't reach the fixture.
// SetUp empties it, so indexes in a test start at 0.
std::vector<std::string> gBoxes;
// Stores "caption: text" and answers OK at once, so an error box never holds up a test.
int32_t RecordBox(const NString& caption, const NString& text, uint32_t) {
  gBoxes.push_back(Text(caption) + ": " + Text(text));
  return kNMessageBoxAnswerOk;
}

class EditInputTest : public EditTest {
protected:
  void SetUp() override {
    EditTest::SetUp();
    gBoxes.clear();
    mPreviousBoxes = SetMessageBoxHandler(&RecordBox);
  }
  // Puts the previous handler back before the base fixture is taken down, as the reverse of SetUp.
  void TearDown() override {
    SetMessageBoxHandler(mPreviousBoxes);
    EditTest::TearDown();
  }
  // Change events are posted, so they are run before the count is read. The result is the total
  // since the counter was last set to 0, not the number since the previous call.
  int32_t Changes() {
    RunPosted();
    return changes.changes;
  }
  // Opens the context menu with a right click.
  int32_t OpenMenu() {
    // The press carries the button modifier and the release doesn't. The value returned is the
    // answer to the release.
    Mouse(NInputEvent::kRightDown, 5, 5, kModifierRightButton);
    return Mouse(NInputEvent::kRightUp, 5, 5);
  }
  // Chooses the entry of the last context menu whose text is name.
  void Choose(const char* name) {
    // Passes the command of the first entry with this text to the callback of the latest pop-up.
    // It doesn't look at the enabled flags, so a test could also choose a disabled entry.
    ASSERT_FALSE(menus.popups.empty());
    for (const NPopupMenuItem& item : menus.popups.back().items)
      if (Text(item.text) == name) return menus.choose(item.command);
    FAIL() << "no entry " << name;
  }

private:
  NMessageBoxHandler mPreviousBoxes = nullptr;
};

TEST_F(EditInputTest, TypingStopsAtTheMaximumLengthAndAsksTheFilter) {
  struct Case {
    const NCharFilter* filter;
    int32_t maxLength;
    const char* typed;
    const char* text;
  };
  // The filters judge a unit by itself, not by its place: "-1a2-.,3" through the integer filter
  // loses "a", "." and "," but keeps the second minus, giving "-12-3". The decimal filter lets the
  // point and comma through as well.
  const Case cases[] = {
      {&AnyCharFilter, 0x7fffffff, "Hi. T", "Hi. T"},
      {&AnyCharFilter, 3, "abcdef", "abc"},
      {&IntegerCharFilter, 0x7fffffff, "-1a2-.,3", "-12-3"},
      {&DecimalCharFilter, 0x7fffffff, "-1a2-.,3e", "-12-.,3"},
      {&LetterDigitCharFilter, 0x7fffffff, "a-Z_9 ", "aZ9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NEdit& edit = MakeEdit("", false);
    edit.SetFilter(c.filter);
    edit.SetMaxLength(c.maxLength);
    // The counter outlives the edit of each case, so it restarts here.
    changes.changes = 0;
    Type(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(edit.Caret, static_cast<int32_t>(std::string(c.text).size()));
    // One change for each accepted unit and none for a refused one: "abcdef" with a limit of 3
    // reports 3 changes, not 6.
    EXPECT_EQ(Changes(), static_cast<int32_t>(std::string(c.text).size()));
    delete &edit;
  }
}

TEST_F(EditInputTest, AFullTextIgnoresTypingEvenOverASelection) {
  NEdit& edit = MakeEdit("abc", false);
  edit.SetMaxLength(3);
  // Replacing "ab" by "x" would leave only two units, yet typing is refused: the limit is compared
  // with the text as it stands, before the selection goes.
  edit.SetSelection(0, 2);
  Type(edit, "x");
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_EQ(Changes(), 0);

  edit.SetMaxLength(10);
  edit.SetReadOnly(true);
  Type(edit, "x");
  EXPECT_EQ(Key(edit, kBackspace), 0); // read-only: the control base's
  EXPECT_EQ(TextOf(edit), "abc");
  edit.SetReadOnly(false);
  Type(edit, "x"); // replaces the selection
  EXPECT_EQ(TextOf(edit), "xc");
  EXPECT_EQ(edit.Caret, 1);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(EditInputTest, WordMovesStopAtBlanks) {
  // "one two  three": blanks at 3, 7 and 8.
  struct Case {
    int32_t from;
    int32_t left, right;
  };
  // A move passes at least one unit, then goes on until a blank lies ahead (right) or just behind
  // (left). From 3, right leaves the blank at 3 and stops at the one at 7. From 9, left steps to 8
  // and stays, since unit 7 is a blank too; from 4 it passes the blank at 3 and runs to 0.
  const Case cases[] = {{0, 0, 3},  {2, 0, 3},  {3, 0, 7},   {4, 0, 7},  {5, 4, 7},
                        {8, 4, 14}, {9, 8, 14}, {12, 9, 14}, {14, 9, 14}};
  NEdit& edit = MakeEdit("one two  three", false, {300, 20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    edit.SetCursorPos(c.from);
    Key(edit, kLeft, kCtrl);
    EXPECT_EQ(edit.Caret, c.left);
    // The move to the left has shifted the caret, so it is put back before the move to the right.
    edit.SetCursorPos(c.from);
    Key(edit, kRight, kCtrl);
    EXPECT_EQ(edit.Caret, c.right);
  }
}

TEST_F(EditInputTest, CaretKeysMoveExtendAndCollapseTheSelection) {
  NEdit& edit = MakeEdit("hello", false);
  struct Step {
    int32_t key;
    uint8_t modifiers;
    int32_t caret, anchor, end;
    const char* text;
  };
  // The steps run on one edit, each from the state the step before left. An end of -1 means no
  // selection. With anchor 5 and end 3, a plain Right goes to 5 rather than 4: it only collapses
  // the selection.
  const Step steps[] = {
      {kEnd, 0, 5, 5, -1, "hello"},
      {kLeft, kShift, 4, 5, 4, "hello"},
      {kLeft, kShift, 3, 5, 3, "hello"},
      {kRight, 0, 5, 5, -1, "hello"}, // to the selection's right end
      {kHome, kShift, 0, 5, 0, "hello"},
      {kLeft, 0, 0, 0, -1, "hello"}, // to its left end
      {kKeyA, kCtrl, 5, 0, 5, "hello"},
      {kDelete, 0, 0, 0, -1, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.key) + " " + std::to_string(s.modifiers));
    EXPECT_EQ(Key(edit, s.key, s.modifiers), 1);
    EXPECT_EQ(edit.Caret, s.caret);
    EXPECT_EQ(edit.SelectionAnchor, s.anchor);
    EXPECT_EQ(edit.SelectionEnd, s.end);
    EXPECT_EQ(TextOf(edit), s.text);
  }
  // Of all the steps only the last, Delete, changed the text.
  EXPECT_EQ(Changes(), 1);
  // Backspace and Delete report a change even when nothing goes.
  Key(edit, kBackspace);
  Key(edit, kDelete);
  EXPECT_EQ(Changes(), 3);
}

TEST_F(EditInputTest, BackspaceDeleteTabAndEnterEditTheText) {
  NEdit& edit = MakeEdit("abcd", true);
  edit.SetCursorPos(2);
  // With the caret at 2, Backspace removes "b" and leaves the caret at 1, so Delete then removes
  // "c".
  Key(edit, kBackspace);
  EXPECT_EQ(TextOf(edit), "acd");
  Key(edit, kDelete);
  EXPECT_EQ(TextOf(edit), "ad");
  Key(edit, kEnter);
  // Tab is sent with Ctrl to insert a tab character. Together with the line feed the caret moves
  // from 1 to 3.
  Key(edit, kTab, kCtrl);
  EXPECT_EQ(TextOf(edit), "a\n\td");
  EXPECT_EQ(edit.Caret, 3);
  EXPECT_EQ(edit.GetLines().size(), 2u);
  EXPECT_EQ(Changes(), 4);

  struct Enters : NEventTarget {
    void Enter(NControlEventData&) { ++count; }
    int32_t count = 0;
  } enters;
  NEdit& single = MakeEdit("x", false);
  EXPECT_EQ(Key(single, kEnter), 0); // no handler: the control base's
  single.OnEnter.Connect(enters, &Enters::Enter);
  EXPECT_EQ(Key(single, kEnter), 1);
  // OnEnter is posted like the change events, so the count is still 0 until the queue runs.
  RunPosted();
  EXPECT_EQ(enters.count, 1);
  EXPECT_EQ(TextOf(single), "x");
}

TEST_F(EditInputTest, UpAndDownKeepThePixelColumn) {
  // Four narrow units span fewer pixels than four wide ones.
  NEdit& edit = MakeEdit("iiii\nWWWW\nii", true, {200, 60});
  ASSERT_LT(Width("iiii"), Width("WWWW"));
  edit.SetCursorPos(4);
  Key(edit, kDown);
  // The second line starts at unit 5, and as many whole "W" as fit into the width of "iiii" are
  // passed. If "i" were 3 pixels wide and "W" 10, 12 / 10 would give 1 and the caret 6.
  const int32_t column = 5 + Width("iiii") / Advance('W');
  EXPECT_EQ(edit.Caret, column);
  EXPECT_LT(edit.Caret, 9);
  Key(edit, kDown, kShift);
  EXPECT_EQ(edit.Caret, 12); // past the short line's end: its end
  EXPECT_EQ(edit.SelectionAnchor, column);
  EXPECT_EQ(edit.SelectionEnd, 12);
  Key(edit, kUp);
  // The column is taken afresh from where the caret now stands, behind "ii", not from the first
  // line where the moves began. With the same widths, 6 / 10 gives 0 and the caret 5.
  EXPECT_EQ(edit.Caret, 5 + Width("ii") / Advance('W'));
  edit.SetCursorPos(2);
  EXPECT_EQ(Key(edit, kUp), 1); // on the first line: handled, nothing moves
  EXPECT_EQ(edit.Caret, 2);
}

TEST_F(EditInputTest, MouseClicksDragsAndDoubleClicksSelect) {
  NEdit& edit = MakeEdit("one two", false, {200, 20});
  const int32_t y = 5;
  // One pixel beyond "on" lies inside "e", and a click inside a unit puts the caret before it.
  Mouse(NInputEvent::kLeftDown, Width("on") + 1, y, kModifierLeftButton);
  EXPECT_EQ(edit.Caret, 2);
  EXPECT_TRUE(edit.IsFocused());
  EXPECT_TRUE(edit.CaretTimer.IsRunning());
  Mouse(NInputEvent::kMove, Width("one t") + 1, y, kModifierLeftButton);
  EXPECT_EQ(edit.SelectionAnchor, 2);
  EXPECT_EQ(edit.SelectionEnd, 5);
  Mouse(NInputEvent::kLeftUp, Width("one t") + 1, y);
  Mouse(NInputEvent::kMove, 1, y);
  EXPECT_EQ(edit.SelectionEnd, 5); // released: moves select nothing

  // Shift keeps the anchor of the finished drag at 2 and moves only the end, here from 5 to 6.
  Mouse(NInputEvent::kLeftDown, Width("one tw") + 1, y, kModifierLeftButton | kShift);
  EXPECT_EQ(edit.SelectionAnchor, 2);
  EXPECT_EQ(edit.SelectionEnd, 6);
  Mouse(NInputEvent::kLeftUp, Width("one tw") + 1, y);

  // The double click selects the word around the clicked unit, 4 to 7 for "two" without the blank
  // at 3, while the caret stays at the click and not at the word's end.
  Mouse(NInputEvent::kLeftDoubleClick, Width("one t") + 1, y, kModifierLeftButton);
  EXPECT_EQ(edit.SelectionAnchor, 4);
  EXPECT_EQ(edit.SelectionEnd, 7);
  EXPECT_EQ(edit.Caret, 5);
}

TEST_F(EditInputTest, CopyAndPasteGoThroughTheClipboard) {
  NEdit& source = MakeEdit("copy me", false);
  source.SetSelection(5, 7);
  Key(source, kKeyC, kCtrl);
  EXPECT_EQ(Text(NClipboard::GetText()), "me");

  source.MaskChar = u'*'; // a masked text never leaves the edit
  source.SetSelection(0, 4);
  Key(source, kKeyC, kCtrl);
  EXPECT_EQ(Text(NClipboard::GetText()), "me");

  struct Case {
    bool multiLine;
    const NCharFilter* filter;
    int32_t maxLength;
    const char* clipboard;
    const char* text;
  };
  // Each text is pasted between the brackets. A single-line edit turns line feeds and tabs into
  // blanks, the filter drops single units instead of refusing the paste, and the limit cuts it: 6
  // less the two brackets leaves room for "abcd".
  const Case cases[] = {
      {false, &AnyCharFilter, 0x7fffffff, "a\nb\tc", "[a b c]"},
      {true, &AnyCharFilter, 0x7fffffff, "a\nb", "[a\nb]"},
      {false, &IntegerCharFilter, 0x7fffffff, "-1.5x2", "[-152]"},
      {false, &AnyCharFilter, 6, "abcdef", "[abcd]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    NEdit& edit = MakeEdit("[]", c.multiLine);
    edit.SetFilter(c.filter);
    edit.SetMaxLength(c.maxLength);
    edit.SetCursorPos(1);
    NClipboard::PutText(NString::FromAnsi(c.clipboard));
    changes.changes = 0;
    Key(edit, kKeyV, kCtrl);
    EXPECT_EQ(TextOf(edit), c.text);
    // The caret ends behind the pasted text, just before the closing bracket.
    EXPECT_EQ(edit.Caret, static_cast<int32_t>(std::string(c.text).size()) - 1);
    // A paste reports one change however many units it brings, unlike typing.
    EXPECT_EQ(Changes(), 1);
    delete &edit;
  }
}

TEST_F(EditInputTest, PasteIntoAFullTextStillReplacesTheSelection) {
  NEdit& edit = MakeEdit("abcd", false);
  // Set as a field, because SetMaxLength would cut the text to the limit at once.
  edit.MaxLength = 2; // as read from a description: "maxlength" before a longer "text"
  edit.SetSelection(1, 3);
  NClipboard::PutText(NString("xyz"));
  Key(edit, kKeyV, kCtrl);
  EXPECT_EQ(TextOf(edit), "ad"); // the selection goes, nothing fits in
  EXPECT_EQ(Changes(), 1);
  Key(edit, kKeyV, kCtrl);
  EXPECT_EQ(Changes(), 1); // nothing deleted, nothing pasted: no change
}

TEST_F(EditInputTest, ClipboardFailuresAreShownAndChangeNothing) {
  NEdit& edit = MakeEdit("keep", false);
  Key(edit, kKeyV, kCtrl); // an empty clipboard holds no data
  ASSERT_EQ(gBoxes.size(), 1u);
  // Finding the text at position 0 is a starts-with test; what follows the prefix in the message
  // is left open.
  EXPECT_EQ(gBoxes[0].rfind("Error: No data present in clipboard. ", 0), 0u) << gBoxes[0];

  NMemoryClipboard::Get().FailNext(NMemoryClipboard::kRefuseOpen);
  // Cut needs a selection, and its copy must succeed before anything is deleted.
  edit.SetSelection(0, 4);
  OpenMenu();
  Choose("Cut");
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gBoxes[1].rfind("Error: Error opening system clipboard. ", 0), 0u) << gBoxes[1];
  EXPECT_EQ(TextOf(edit), "keep"); // the copy failed: the text stays
  EXPECT_EQ(Changes(), 0);
  EXPECT_FALSE(NMemoryClipboard::Get().IsOpen());
}

TEST_F(EditInputTest, TheContextMenuOffersWhatTheEditAllows) {
  NEdit& edit = MakeEdit("some text", false);
  struct Case {
    bool readOnly;
    bool selection;
    bool masked;
    std::vector<std::string> entries;
    std::vector<uint8_t> enabled;
  };
  // The flags follow the order of the entries. Copy and Cut need a selection and no mask; Paste,
  // Clear and Select all stay enabled in an editable edit. Read-only drops the entries that change
  // the text instead of disabling them.
  const Case cases[] = {
      {false, false, false, {"Copy", "Paste", "Cut", "Clear", "Select all"}, {0, 1, 0, 1, 1}},
      {false, true, false, {"Copy", "Paste", "Cut", "Clear", "Select all"}, {1, 1, 1, 1, 1}},
      {false, true, true, {"Copy", "Paste", "Cut", "Clear", "Select all"}, {0, 1, 0, 1, 1}},
      {true, true, false, {"Copy", "Select all"}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.readOnly) + std::to_string(c.selection) +
                 std::to_string(c.masked));
    edit.SetReadOnly(c.readOnly);
    // An end of -1 clears the selection the previous case may have left.
    edit.SetSelection(0, c.selection ? 4 : -1);
    edit.MaskChar = c.masked ? u'*' : 0;
    EXPECT_EQ(OpenMenu(), 1);
    ASSERT_FALSE(menus.popups.empty());
    std::vector<std::string> entries;
    for (const NPopupMenuItem& item : menus.popups.back().items)
      entries.push_back(Text(item.text));
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(menus.popups.back().enabled, c.enabled);
  }
  // Four cases open four menus, so the last one is still open here.
  EXPECT_EQ(menus.closedPopups, 3); // each menu closes the one before
}

TEST_F(EditInputTest, ContextMenuEntriesEditTheText) {
  NEdit& edit = MakeEdit("cut this", false);
  edit.SetSelection(4, 8);
  OpenMenu();
  Choose("Cut");
  EXPECT_EQ(TextOf(edit), "cut ");
  EXPECT_EQ(Text(NClipboard::GetText()), "this");
  EXPECT_EQ(Changes(), 1);

  OpenMenu();
  Choose("Paste");
  EXPECT_EQ(TextOf(edit), "cut this");
  OpenMenu();
  Choose("Select all");
  EXPECT_EQ(edit.SelectionAnchor, 0);
  // The menu entry stores an open end, where Ctrl+A stores the text length. GetSelectionRange
  // clamps it to the text, while the caret goes to the real end, 8.
  EXPECT_EQ(edit.SelectionEnd, 0x7fffffff);
  EXPECT_EQ(edit.Caret, 8);
  OpenMenu();
  Choose("Copy");
  EXPECT_EQ(Text(NClipboard::GetText()), "cut this");
  OpenMenu();
  Choose("Clear");
  EXPECT_EQ(TextOf(edit), "");
  // Cut, Paste and Clear count; Select all and Copy report no change.
  EXPECT_EQ(Changes(), 3);
}

} // namespace
