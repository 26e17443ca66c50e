/*
 * Builds dialogs with the button row helpers, queues native key messages and runs the dialogs
 * modally to see which button or key ends them. Keys are posted before ShowModal, whose message
 * loop then delivers them, so a test must queue something that ends the dialog or the call would
 * not return. Ok and Close end with 1, Cancel and Escape with 2. Other tests check captions,
 * layout order and the window's DefaultButtons list without running a dialog.
 */
#include "controls/standard/NDialogButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "controls/standard/NButton.h"
#include "gui/controls/NLayout.h"
#include "gui/WindowedControlFixture.h"
#include "gui/layouts/NSideLayout.h"

namespace {

// Notes the clicks of the buttons it listens to, by caption.
struct ClickNotes : NEventTarget {
  void Listen(NButton& button) { button.OnClicked.Connect(*this, &ClickNotes::Clicked); }
  void Clicked(NControlEventData& data) {
    // The cast is unchecked and holds because Listen accepts nothing but buttons.
    entries.push_back(Utf8Of(static_cast<NButton*>(data.control)->CaptionHandle.GetText()));
  }
  std::vector<std::string> entries;
};

// A focused field that takes the Enter key down, as an edit does.
class EnterField : public NControl {
public:
  using NControl::NControl;
  // Answers 1 for Enter going down, which marks the key as handled and stops it from reaching the
  // default button. Everything else, including the release of Enter, goes to the base class.
  int32_t OnMouse(NInputEvent& event) override {
    if (event.type == NInputEvent::kKeyDown && event.key == 13) return ++enters, 1;
    return NControl::OnMouse(event);
  }
  int enters = 0;
};

class NDialogButtonsTest : public WindowedControlTest {
protected:
  // Queues the press and then the release. Nothing is handled here; the messages wait until a
  // message loop runs.
  void PostEnter(NControl& window) {
    PostKey(window, 13);
    PostMessageW(Native(window), WM_KEYUP, 13, 0);
  }
};

TEST_F(NDialogButtonsTest, AnUnhandledEnterPressesTheDefaultButtonAndEndsWithItsResult) {
  for (const int32_t defaultIndex : {0, 1}) {
    SCOPED_TRACE(defaultIndex);
    NControl& dialog = Make("Dialog");
    Create(dialog);
    // The dialog's first control takes the focus and leaves Enter alone.
    new NControl(&dialog, NString("Content"));
    // The helper returns Cancel and hands Ok back through this pointer, which is checked before it
    // is dereferenced below.
    NButton* ok = nullptr;
    NButton& cancel =
        AddOkCancelButtons(dialog, defaultIndex, &ok, NCaptionHandle(), NCaptionHandle());
    ASSERT_NE(ok, nullptr);
    NButton& chosen = defaultIndex == 0 ? *ok : cancel;
    NButton& other = defaultIndex == 0 ? cancel : *ok;
    EXPECT_EQ(Utf8Of(ok->CaptionHandle.GetText()), "Ok");
    EXPECT_EQ(Utf8Of(cancel.CaptionHandle.GetText()), "Cancel");
    // The list holds the chosen button alone. That button also differs from its neighbour by Font
    // 1 and the kDialogButton flag.
    EXPECT_EQ(dialog.DefaultButtons, std::vector<NControl*>{&chosen});
    EXPECT_EQ(chosen.Font, 1);
    EXPECT_NE(chosen.Flags2 & NButton::kDialogButton, 0);
    EXPECT_EQ(other.Font, 0);
    EXPECT_EQ(other.Flags2 & NButton::kDialogButton, 0);
    EXPECT_EQ(ok->MinClientSize.Height, 24);
    EXPECT_EQ(cancel.MinClientSize.Height, 24);

    ClickNotes clicks;
    clicks.Listen(*ok);
    clicks.Listen(cancel);
    PostEnter(dialog);
    // Index 0 chooses Ok and gives 1, index 1 chooses Cancel and gives 2.
    EXPECT_EQ(dialog.ShowModal(), defaultIndex + 1);
    // The handlers ran before the modal run returned.
    EXPECT_EQ(clicks.entries, std::vector<std::string>{defaultIndex == 0 ? "Ok" : "Cancel"});
    windows.clear();
  }
}

TEST_F(NDialogButtonsTest, AControlThatHandlesEnterKeepsItFromTheDefaultButton) {
  NControl& dialog = Make("Dialog");
  Create(dialog);
  EnterField& field = *new EnterField(&dialog, NString("Field"));
  NButton* ok = nullptr;
  AddOkCancelButtons(dialog, 0, &ok, NCaptionHandle(), NCaptionHandle());
  ClickNotes clicks;
  clicks.Listen(*ok);
  // The ring is built before the focus is set, so that the field and not another control receives
  // the posted Enter.
  dialog.BuildTabRingOfWindow();
  field.SetFocus();
  PostEnter(dialog);
  // Ends the dialog after the field has swallowed Enter. Had Enter reached Ok, the result would be
  // 1 instead of 2.
  PostKey(dialog, 27);
  EXPECT_EQ(dialog.ShowModal(), 2) << "Escape, not Ok, ended the dialog";
  EXPECT_EQ(field.enters, 1);
  EXPECT_TRUE(clicks.entries.empty());
}

// A caption replaces the standard one when it has text or an image. An empty handle and a handle
// with empty text both leave "Ok" and "Cancel" in place.
TEST_F(NDialogButtonsTest, ACaptionThatShowsAnythingRenamesTheButton) {
  struct Case {
    const char* name;
    NCaptionHandle caption;
    const char* text;
    bool image;
  };
  NCaptionHandle icon;
  // Gives the caption an image but no text, so the button's text becomes empty rather than falling
  // back to "Ok".
  icon.Edit().SetIcon(3);
  const Case cases[] = {
      {"no caption", NCaptionHandle(), "Ok", false},
      {"an empty text", NCaptionHandle(NString(), 24), "Ok", false},
      {"a text", NCaptionHandle(NString("Apply"), 24), "Apply", false},
      {"an icon", icon, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NControl& dialog = Make("Dialog");
    NButton* ok = nullptr;
    NButton& cancel = AddOkCancelButtons(dialog, 0, &ok, c.caption, c.caption);
    EXPECT_EQ(Utf8Of(ok->CaptionHandle.GetText()), c.text);
    // Both buttons receive the same caption, so Cancel keeps its own name exactly when Ok does,
    // and otherwise shows the given text.
    EXPECT_EQ(Utf8Of(cancel.CaptionHandle.GetText()),
              std::string(c.text) == "Ok" ? "Cancel" : c.text);
    EXPECT_EQ((ok->CaptionHandle.Get()->Flags & NCaption::HasImage) != 0, c.image);
    windows.clear();
  }
}

TEST_F(NDialogButtonsTest, TheButtonRowTakesItsStripBeforeTheContentsLayouts) {
  NControl& dialog = Make("Dialog");
  // Created before the button row, yet expected at index 1 afterwards: the row is put in front so
  // that it gets its strip at the bottom before the content is laid out.
  NLayout& content = *new NSideLayout(dialog, NSideLayout::Top);
  NButton& close = AddCloseButton(dialog, NCaptionHandle());
  ASSERT_EQ(dialog.Layouts.size(), 2u);
  EXPECT_EQ(dialog.Layouts[1], &content);
  auto* row = dynamic_cast<NSideLayout*>(dialog.Layouts[0]);
  // The cast gives null if the first layout is of another kind, so the test stops here before
  // using row.
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Side, NSideLayout::Bottom);
  EXPECT_EQ(row->Controls, std::vector<NControl*>{&close});
  EXPECT_EQ(Utf8Of(close.CaptionHandle.GetText()), "Close");
  EXPECT_EQ(close.ModalValue, 1);
  EXPECT_EQ(dialog.DefaultButtons, std::vector<NControl*>{&close});
}

TEST_F(NDialogButtonsTest, ADestroyedDefaultButtonLeavesTheWindowsList) {
  NControl& dialog = Make("Dialog");
  Create(dialog);
  NButton& button = AddDialogButton(dialog, NCaptionHandle(NString("Go"), 24), 1, true);
  ASSERT_EQ(dialog.DefaultButtons.size(), 1u);
  // Deleting the button must also take its pointer out of DefaultButtons, or the Enter posted next
  // would go to a destroyed object.
  delete &button;
  EXPECT_TRUE(dialog.DefaultButtons.empty());
  PostEnter(dialog);
  PostKey(dialog, 27);
  // With no default button left, Enter does not end the dialog and Escape does. The 2 comes from
  // Escape, as the deleted button was made with 1.
  EXPECT_EQ(dialog.ShowModal(), 2);
}

} // namespace
