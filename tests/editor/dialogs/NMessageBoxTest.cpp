// The message boxes run modally on the headless window system: their
// titles, buttons and answers, the width of their text, Question's Escape,
// the text window, the normal cursor while they run and a box's picture.

#include "editor/dialogs/NMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "controls/standard/NStaticText.h"
#include "gui/controls/NLayout.h"

namespace {

// What a step saw of a box while it ran.
struct Seen {
  // Filled by the step that Note returns. Everything is copied out as text, because the box and
  // its buttons no longer exist when the test compares them.
  std::string title;
  std::vector<std::string> buttons;
  std::vector<std::string> captions;
  std::vector<std::string> defaults;
  std::string focused;
  // Starts true, so a question's expected false can only come from a step that really ran.
  bool closesOnEscape = true;
};

class MessageBoxTest : public DialogTest {
protected:
  // The returned step keeps a reference to seen, which must live until the box has closed.
  std::function<void()> Note(Seen& seen) {
    return Look([&seen](NControl& box) {
      seen.title = Utf8Of(box.Caption);
      // Buttons are noted in the order of the box's children, and other children such as the text
      // are passed over. The tests rely on that order when they expect Button0, Button1 and so on.
      for (NControl* child : box.Children)
        if (auto* button = dynamic_cast<NButton*>(child)) {
          seen.buttons.push_back(Utf8Of(button->Name));
          seen.captions.push_back(Utf8Of(button->CaptionHandle.GetText()));
        }
      for (NControl* button : box.DefaultButtons)
        seen.defaults.push_back(Utf8Of(button->Name));
      // Without a focused control the name stays empty, and the comparison with the default
      // button's name then fails.
      if (box.FocusedControl) seen.focused = Utf8Of(box.FocusedControl->Name);
      seen.closesOnEscape = box.closeonescape;
    });
  }
};

TEST_F(MessageBoxTest, EachKindShowsItsDefaultTitleButtonsAndAnswer) {
  struct Case {
    const char* title;
    // Brings all kinds to one signature: error and information have no answer and return 0, a
    // question returns 0 or 1, and a choice returns its answer number.
    std::function<int32_t(const NString& title)> show;
    const char* press;
    std::string shownTitle;
    std::vector<std::string> captions;
    std::string defaultButton;
    bool closesOnEscape;
    int32_t answer;
  };
  const NString message("Something to say.");
  const auto error = [&](const NString& title) {
    NMessageBox::Error(*parent, message, title);
    return 0;
  };
  const auto information = [&](const NString& title) {
    NMessageBox::Information(*parent, message, title);
    return 0;
  };
  const auto yesDefault = [&](const NString& title) {
    return int32_t{NMessageBox::Question(*parent, message, true, title)};
  };
  const auto noDefault = [&](const NString& title) {
    return int32_t{NMessageBox::Question(*parent, message, false, title)};
  };
  const auto choice = [&](const NString& title) {
    return NMessageBox::Choice(*parent, message, NString("Add"), NString("Replace"),
                               NString("Skip"), 2, title);
  };
  // Several cases press a button other than the default, which shows that the answer follows the
  // button: noDefault with Button0 gives 1 although No is the default, and a choice with Button1
  // gives 2 although its default is Button2.
  const std::vector<Case> cases = {
      {"", error, "Button0", "Error", {"Close"}, "Button0", true, 0},
      {"Failed", error, "Button0", "Failed", {"Close"}, "Button0", true, 0},
      {"", information, "Button0", "Information", {"Close"}, "Button0", true, 0},
      {"", yesDefault, "Button0", "Question", {"Yes", "No"}, "Button0", false, 1},
      {"Sure?", noDefault, "Button1", "Sure?", {"Yes", "No"}, "Button1", false, 0},
      {"", noDefault, "Button0", "Question", {"Yes", "No"}, "Button1", false, 1},
      {"", choice, "Button0", "Question", {"Add", "Replace", "Skip"}, "Button2", true, 1},
      {"", choice, "Button1", "Question", {"Add", "Replace", "Skip"}, "Button2", true, 2},
      {"Import", choice, "Button2", "Import", {"Add", "Replace", "Skip"}, "Button2", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.press);
    Seen seen;
    Plan({Note(seen), Press(c.press)});
    EXPECT_EQ(c.show(NString::FromAnsi(c.title)), c.answer);
    EXPECT_EQ(seen.title, c.shownTitle);
    std::vector<std::string> names;
    // Derives the expected names from the number of captions, so three captions ask for exactly
    // Button0 to Button2, and a surplus or missing button fails too.
    for (size_t i = 0; i < c.captions.size(); ++i)
      names.push_back("Button" + std::to_string(i));
    EXPECT_EQ(seen.buttons, names);
    EXPECT_EQ(seen.captions, c.captions);
    EXPECT_EQ(seen.defaults, std::vector<std::string>{c.defaultButton});
    EXPECT_EQ(seen.focused, c.defaultButton);
    EXPECT_EQ(seen.closesOnEscape, c.closesOnEscape);
    // The box is gone with the call.
    EXPECT_EQ(ShownDialog(), nullptr);
  }
}

TEST_F(MessageBoxTest, EscapeDoesNotAnswerAQuestion) {
  // Escape first: the question stays and Enter then takes its default, Yes.
  Plan({Key(27), Key(13)});
  // True can only come from Enter on the default Yes: had Escape closed the box, the answer would
  // be No, as with the close control below.
  EXPECT_TRUE(NMessageBox::Question(*parent, NString("Overwrite?"), true));
  Plan({Key(27), Key(13)});
  EXPECT_FALSE(NMessageBox::Question(*parent, NString("Overwrite?"), false));
  // The close control answers No.
  Plan({CloseControl()});
  // Yes is the default here, so the No comes from closing the box and not from the default button.
  EXPECT_FALSE(NMessageBox::Question(*parent, NString("Overwrite?"), true));
}

TEST_F(MessageBoxTest, AChoiceClosedWithoutAButtonIsCancelled) {
  // The last argument makes the first answer the default. Its index is 0, while the answer it
  // gives is 1.
  const auto choose = [this] {
    return NMessageBox::Choice(*parent, NString("Which?"), NString("Add"), NString("Replace"),
                               NString("Skip"), 0);
  };
  Plan({Key(27)});
  // A value of its own for no answer, so that callers can tell it from the three buttons.
  EXPECT_EQ(choose(), NMessageBox::kChoiceCancelled);
  Plan({CloseControl()});
  EXPECT_EQ(choose(), NMessageBox::kChoiceCancelled);
  // Enter takes the default, the first answer.
  Plan({Key(13)});
  EXPECT_EQ(choose(), 1);
}

// The widths of the box at a display scale: a long text wraps at 800 scaled
// pixels, a short one keeps its width but the text control is at least 150.
TEST_F(MessageBoxTest, TheTextIsAtMostEightHundredScaledPixelsWide) {
  // Eighty times nine characters make 720, far more than fits on one line of the box at either
  // scale.
  std::string words;
  for (int32_t i = 0; i < 80; ++i)
    words += "wrapping ";
  // 96 dpi is scale 1 and 144 dpi is scale 1.5, so the expected box width goes from 800 to 1200
  // and the least text width from 150 to 225.
  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    // The order matters: the windows go before their module, and the monitors are set before the
    // new module is built, so that it starts out on a display of this scale.
    windows.clear();
    module.reset();
    NHeadlessDisplay::SetMonitors({{{0, 0, 3840, 2160}, {0, 0, 3840, 2120}, dpi}});
    SetUpModule();
    const double scale = dpi / 96.0;
    struct Case {
      NCaptionHandle message;
      // Both bounds are inclusive. The short text has the same value for both, which makes its
      // width exact, while the long ones leave room for the borders.
      int32_t lowest, highest; // of the text control's width
      bool wraps;
    };
    // A long text fills the box, which is 800 scaled pixels wide with its
    // borders; a short one keeps the text control's least width.
    const Case cases[] = {
        {NCaptionHandle(NString::FromAnsi(words.c_str()), 24), int32_t(740 * scale),
         int32_t(800 * scale), true},
        {MakeMessageCaption(NString::FromAnsi(words.c_str())), int32_t(740 * scale),
         int32_t(800 * scale), true},
        {NCaptionHandle(NString("Done."), 24), int32_t(150 * scale), int32_t(150 * scale), false},
    };
    for (const Case& c : cases) {
      NSize boxSize, textSize;
      // Only compared as an address after the box has closed, never followed.
      const NCaption* shownCaption = nullptr;
      Plan({Look([&](NControl& box) {
              const NStaticText& text = static_cast<NMessageBox&>(box).GetTextControl();
              boxSize = box.Size;
              textSize = text.Size;
              shownCaption = text.CaptionHandle.Get();
            }),
            Key(13)});
      NMessageBox::Information(*parent, c.message);
      if (c.wraps) {
        EXPECT_EQ(boxSize.Width, int32_t(800 * scale));
      }
      EXPECT_GE(textSize.Width, c.lowest);
      EXPECT_LE(textSize.Width, c.highest);
      // Lies above the height of a single line, so a taller text control means that the text
      // wrapped: more than 30 pixels at scale 1, more than 45 at scale 1.5.
      const int32_t lineHeight = int32_t(30 * scale);
      EXPECT_EQ(textSize.Height > lineHeight, c.wraps) << textSize.Height;
      // The caller's caption is left as it was.
      EXPECT_NE(c.message.Get(), shownCaption);
    }
  }
}

TEST_F(MessageBoxTest, TheConstructorLeavesAnOutOfRangeDefaultUnset) {
  // Two buttons and the default index 2: valid indexes are 0 and 1, so no button becomes the
  // default. The box is only constructed here, never run.
  NMessageBox box(*parent, NString("Title"), NCaptionHandle(NString("Text"), 24), NCaptionHandle(),
                  2, 2);
  EXPECT_TRUE(box.DefaultButtons.empty());
  ASSERT_EQ(box.GetButtonCount(), 2);
  EXPECT_EQ(Utf8Of(box.GetButton(0).Name), "Button0");
  EXPECT_EQ(Utf8Of(box.GetButton(1).Name), "Button1");
  // Both buttons start with the same modal value, so the constructor alone does not make their
  // answers distinguishable.
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(box.GetButton(i).ModalValue, 1);
  EXPECT_EQ(Utf8Of(box.GetTextControl().Name), "Info");
  EXPECT_FALSE(box.autosavestate);
  EXPECT_FALSE(box.ResizableX || box.ResizableY);
  // The second bottom strip is the window's last layout, and empty.
  ASSERT_FALSE(box.Layouts.empty());
  EXPECT_EQ(box.Layouts.back(), &box.GetSecondBottomLayout());
  EXPECT_TRUE(box.GetSecondBottomLayout().Controls.empty());
  // Owned by the parent's window.
  EXPECT_EQ(box.OwnerWindow, parent);
}

TEST_F(MessageBoxTest, TheTextWindowAnswersItsOkAndReplacesOnlyGivenCaptions) {
  const NCaptionHandle text(NString("Missing: a.png"), 8);
  const NCaptionHandle find = MakeTextIconCaption("Find", 121, NCaption::kImageLeft);
  Seen seen;
  // Enter presses Ok, the default.
  Plan({Note(seen), Look([](NControl& window) {
          EXPECT_EQ(Utf8Of(window.Name), "help");
          EXPECT_EQ(window.MinClientSize.Width, 500);
          EXPECT_EQ(window.MinClientSize.Height, 250);
          EXPECT_FALSE(window.autosavestate);
        }),
        Key(13)});
  // Only the first button gets a caption of its own. The empty handle leaves the second with its
  // usual "Cancel".
  EXPECT_TRUE(ShowTextWindow(*parent, text, NString("Errors"), true, find, NCaptionHandle()));
  EXPECT_EQ(seen.title, "Errors");
  EXPECT_EQ(seen.captions, (std::vector<std::string>{"Find", "Cancel"}));

  Seen plain;
  Plan({Note(plain), Key(27)});
  // With false there is a single button, "Close", and Escape answers false. The empty title falls
  // back to "Information".
  EXPECT_FALSE(ShowTextWindow(*parent, text, NString(), false));
  EXPECT_EQ(plain.title, "Information");
  EXPECT_EQ(plain.captions, std::vector<std::string>{"Close"});
}

TEST_F(MessageBoxTest, ABoxShowsTheNormalCursorWhileItRuns) {
  NWindows& manager = module->GetWindows();
  // Puts the cursor mode at 1 before the box opens. The box has to switch it to -1 while it runs
  // and bring back 1 when it closes, rather than reset it to 0.
  manager.BeginWaitCursor();
  int32_t during = 0;
  Plan({Look([&](NControl&) { during = manager.GetCursorMode(); }), Key(13)});
  NMessageBox::Information(*parent, NString("Done."));
  EXPECT_EQ(during, -1);
  EXPECT_EQ(manager.GetCursorMode(), 1);
  // Balances the begin above, so the wait cursor does not outlast the test.
  manager.EndWaitCursor();
}

} // namespace
