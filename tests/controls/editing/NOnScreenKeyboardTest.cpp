/*
 * Types on on-screen keyboards by clicking their buttons and compares the text that reaches the
 * edit. Some keyboards come from an edit, which then receives the typing; others are built
 * directly on the window to inspect their keys and groups. Clicks are posted, so the queue has to
 * run before a result can be read, and closing the keyboard window takes two runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/EditFixture.h"
#include "controls/standard/NButton.h"
#include "controls/editing/NOnScreenKeyboard.h"
#include "text/strings/NCharFilter.h"

namespace {

class OnScreenKeyboardTest : public EditTest {
protected:
  // The first control below root (depth first) named name, or whose key
  // code is code.
  static NControl* Find(NControl& root, const char* name, int32_t code = 0) {
    // Each child is tested before its own subtree, and root itself is never a candidate.
    for (NControl* child : root.Children) {
      // Code 0 means search by name; with any other code the name is not read, which lets Key pass
      // null.
      if (code ? NOnScreenKeyboard::KeyCodeOf(*child) == code
               : child->Name == NString::FromAnsi(name))
        return child;
      if (NControl* found = Find(*child, name, code)) return found;
    }
    return nullptr;
  }
  static NButton& Key(NControl& keyboard, int32_t code) {
    NControl* key = Find(keyboard, nullptr, code);
    EXPECT_NE(key, nullptr) << "no key " << code;
    return *dynamic_cast<NButton*>(key);
  }
  // Clicks the keys of codes in turn, their posted clicks run.
  static void Click(NControl& keyboard, const std::vector<int32_t>& codes) {
    for (const int32_t code : codes) {
      // The queue runs after each click, as the case of the next letter depends on the characters
      // already typed.
      Key(keyboard, code).Click({});
      RunPosted();
    }
  }
};

TEST_F(OnScreenKeyboardTest, LettersAreCapitalsAtTheStartOfTheTextAndOfEachSentence) {
  NEdit& edit = MakeEdit("", false);
  NOnScreenKeyboard& keyboard = *edit.CreateEmbeddedKeyboard(window);
  EXPECT_EQ(keyboard.Name, NString("Keyboard"));
  Click(keyboard, {'H', 'I', '.', ' ', 'T'});
  EXPECT_EQ(TextOf(edit), "Hi. T");
}

TEST_F(OnScreenKeyboardTest, TheCapitalRuleReadsOnlyTheTextBeforeTheInsertionPoint) {
  struct Case {
    const char* text;
    // Counts the characters before the insertion point: 4 in "ab. cd" lies between the blank and
    // c.
    int32_t caret;
    int32_t selectionEnd; // -1: none
    const char* typed;
  };
  const Case cases[] = {
      {"ab. cd", 4, -1, "ab. Xcd"},       // after a sentence end
      {"ab. cd", 2, -1, "abx. cd"},       // after a letter
      {"ab.\n\t cd", 5, -1, "ab.\n\tX cd"}, // blanks and breaks are passed over
      {"why? no", 5, -1, "why? Xno"},
      {"7", 1, -1, "7x"},       // digits count as words
      {"Hello", 0, 5, "X"},     // a selection: its first unit is the point
      {"a, b", 3, -1, "a, xb"}, // other punctuation is passed over
  };
  for (const Case& c : cases) {
    NEdit& edit = MakeEdit(c.text, true);
    edit.SetCursorPos(c.caret);
    // The selection from 0 to 5 in Hello has nothing before its start, so X is a capital and
    // replaces the whole word.
    if (c.selectionEnd >= 0) edit.SetSelection(c.caret, c.selectionEnd);
    NOnScreenKeyboard& keyboard = *edit.CreateEmbeddedKeyboard(window);
    Click(keyboard, {'X'});
    EXPECT_EQ(TextOf(edit), c.typed) << c.text;
  }
}

TEST_F(OnScreenKeyboardTest, TheFilterPicksTheKeyGroupsAndDisablesRefusedKeys) {
  struct Case {
    const NCharFilter* filter;
    bool letters;
    bool numbers;
    bool pointEnabled;
    // Without the letters the number group has a minimum width of 150, otherwise 0.
    int32_t numbersMinWidth;
  };
  const Case cases[] = {
      {nullptr, true, true, true, 0},
      {&AnyCharFilter, true, true, true, 0},
      {&LetterDigitCharFilter, true, true, false, 0},
      {&IntegerCharFilter, false, true, false, 150},
      {&DecimalCharFilter, false, true, true, 150},
  };
  for (const Case& c : cases) {
    NOnScreenKeyboard keyboard(window, NString("Keyboard"), c.filter, false);
    EXPECT_EQ(Find(keyboard, "Letters") != nullptr, c.letters);
    NControl* numbers = Find(keyboard, "Numbers");
    ASSERT_EQ(numbers != nullptr, c.numbers);
    EXPECT_EQ(numbers->MinClientSize.Width, c.numbersMinWidth);
    EXPECT_EQ(Key(keyboard, '.').enabled, c.pointEnabled);
    EXPECT_TRUE(Key(keyboard, '7').enabled);
    EXPECT_NE(Find(keyboard, "BackSpace"), nullptr);
    EXPECT_FALSE(Key(keyboard, '0').tabstop);
    // The group line: the groups with a spacer after the letters and before
    // the special keys.
    std::vector<std::string> groups;
    // Only direct children count here, in their order; a spacer shows up as an empty name.
    for (NControl* child : keyboard.Children)
      groups.push_back(Text(child->Name));
    const std::vector<std::string> both = {"Letters", "", "Numbers", "", "SpecKeys2"};
    const std::vector<std::string> numbersOnly = {"Numbers", "", "SpecKeys2"};
    EXPECT_EQ(groups, c.letters ? both : numbersOnly);
  }
}

TEST_F(OnScreenKeyboardTest, AnIntegerEditTakesDigitsAndMinusFromItsKeyboard) {
  NEdit& edit = MakeEdit("", false);
  // The filter is set first because the keyboard picks its key groups from the filter it is
  // constructed with.
  edit.SetFilter(&IntegerCharFilter);
  NOnScreenKeyboard& keyboard = *edit.CreateEmbeddedKeyboard(window);
  EXPECT_EQ(Find(keyboard, "Letters"), nullptr);
  EXPECT_FALSE(Key(keyboard, '.').enabled);
  Click(keyboard, {'-', '4', '2', '0'});
  EXPECT_EQ(TextOf(edit), "-420");
  Click(keyboard, {8, 8}); // Backspace twice
  EXPECT_EQ(TextOf(edit), "-4");
}

TEST_F(OnScreenKeyboardTest, OnlyAMultiLineTargetGetsTabAndEnter) {
  NEdit& single = MakeEdit("", false);
  NOnScreenKeyboard& singleKeys = *single.CreateEmbeddedKeyboard(window);
  EXPECT_EQ(Find(singleKeys, "Tab"), nullptr);
  EXPECT_EQ(Find(singleKeys, "Enter"), nullptr);

  NEdit& multi = MakeEdit("", true);
  NOnScreenKeyboard& multiKeys = *multi.CreateEmbeddedKeyboard(window);
  // A line break starts no sentence.
  Click(multiKeys, {'A', 13, 'B', 9, 'C'});
  // B follows a line break, yet the letter before the break decides, so b is small; codes 13 and 9
  // arrive as a line feed and a tab.
  EXPECT_EQ(TextOf(multi), "A\nb\tc");
  multi.SetCursorPos(0);
  dynamic_cast<NButton*>(Find(multiKeys, "Delete"))->Click({});
  RunPosted();
  EXPECT_EQ(TextOf(multi), "\nb\tc");
}

TEST_F(OnScreenKeyboardTest, TheKeyboardWindowHandsItsTextBackWhenItCloses) {
  NEdit& edit = MakeEdit("Hi", false);
  int32_t enters = 0;
  // A local class cannot use the automatic variable enters, so it counts through a pointer that is
  // set before the event can fire.
  struct EnterCounter : NEventTarget {
    int32_t* count = nullptr;
    void On(NControlEventData&) { ++*count; }
  } counter;
  counter.count = &enters;
  edit.OnEnter.Connect(counter, &EnterCounter::On);
  edit.SetCursorPos(2);
  NControlEventData click;
  edit.OpenKeyboardWindow(click);
  auto* keyboard = dynamic_cast<NOnScreenKeyboard*>(edit.KeyboardWindow.get());
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(edit.KeyboardEdit, nullptr);
  // The keyboard types into the window's own edit, which starts with a copy of the text.
  EXPECT_EQ(keyboard->Target, edit.KeyboardEdit);
  EXPECT_EQ(TextOf(*edit.KeyboardEdit), "Hi");
  EXPECT_FALSE(keyboard->autosavestate);
  EXPECT_TRUE(keyboard->visible);
  EXPECT_TRUE(keyboard->HasNativeWindow);
  Click(*keyboard, {'.', ' ', 'O', 'K'});
  EXPECT_EQ(TextOf(*edit.KeyboardEdit), "Hi. Ok");
  EXPECT_EQ(TextOf(edit), "Hi"); // until the window closes
  // Taken after the typing, so the later count shows that the whole new text arrives as one
  // change.
  const int32_t changesBefore = changes.changes;
  dynamic_cast<NButton*>(Find(*keyboard, "Close"))->Click({});
  RunPosted(); // the window's closed event, which posts the edit's two
  RunPosted();
  EXPECT_EQ(TextOf(edit), "Hi. Ok");
  EXPECT_EQ(edit.GetCursorPos(), 6);
  EXPECT_EQ(changes.changes, changesBefore + 1);
  EXPECT_EQ(enters, 1);
}

} // namespace
