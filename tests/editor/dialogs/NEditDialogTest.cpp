// The edit dialogs run modally and without waiting on the headless window
// system: what Ok, Cancel, Escape and the close control leave in the
// caller's texts, typing over the selected text, masking, the read-only text
// window, placement, and a modeless dialog's acceptance.

#include "editor/dialogs/NEditDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "controls/editing/NEdit.h"
#include "controls/standard/NPanel.h"
#include "core/containers/NException.h"

namespace {

// Adds a typed view of the dialog to DialogTest. The modal tests hand their steps to Plan before
// they call Run, RunMultiLine, RunWithInfo or ShowText, since the call returns only once the
// dialog has closed. The modeless tests at the end use Open and drive the returned dialog
// directly, without a plan.
class EditDialogTest : public DialogTest {
protected:
  // The dialog's main edit, as a step sees it.
  static NEdit& MainEdit(NControl& dialog) {
    // The cast is unchecked, so a step may use this only while the dialog shown is an NEditDialog.
    return static_cast<NEditDialog&>(dialog).GetMainEdit();
  }
};

TEST_F(EditDialogTest, OnlyOkReplacesTheTextAndAnswersTrue) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;
    bool accepted;
    std::string text;
  };
  // Each case starts from "Bass". A refused case must therefore end with "Bass" again, even though
  // "Drums" was already typed into the edit.
  const std::vector<Case> cases = {
      // The text opens selected whole: typing replaces it.
      {"typed, Ok", {Type("Drums"), Press("Ok")}, true, "Drums"},
      {"typed, Enter", {Type("Drums"), Key(13)}, true, "Drums"},
      {"unchanged, Ok", {Press("Ok")}, true, "Bass"},
      {"typed, Cancel", {Type("Drums"), Press("Cancel")}, false, "Bass"},
      {"typed, Escape", {Type("Drums"), Key(27)}, false, "Bass"},
      {"typed, close control", {Type("Drums"), CloseControl()}, false, "Bass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case because Run writes to it: the "Drums" accepted by the first case
    // would otherwise be the starting text of "unchanged, Ok", which expects "Bass".
    NString text("Bass");
    Plan(c.steps);
    EXPECT_EQ(NEditDialog::Run(*parent, NString("Rename"), text), c.accepted);
    EXPECT_EQ(Utf8Of(text), c.text);
    EXPECT_EQ(ShownDialog(), nullptr);
  }
}

TEST_F(EditDialogTest, EachLayoutReturnsItsTexts) {
  NString text("Line");
  // Enter does not accept in this layout but breaks the line, so the plan needs Press("Ok") to
  // finish: "One", Enter, "Two" gives "One\nTwo".
  Plan({Look([](NControl& dialog) {
          EXPECT_EQ(Utf8Of(dialog.Name), "EditDialogMultiLine");
          EXPECT_TRUE(MainEdit(dialog).IsMultiLine());
        }),
        Type("One"), Key(13), Type("Two"), Press("Ok")});
  EXPECT_TRUE(NEditDialog::RunMultiLine(*parent, NString("Notes"), text));
  EXPECT_EQ(Utf8Of(text), "One\nTwo");

  NString name("Preset 1"), information("Old notes");
  Plan({Look([](NControl& dialog) {
          auto& edit = static_cast<NEditDialog&>(dialog);
          EXPECT_EQ(Utf8Of(dialog.Name), "EditDialogWithInfo");
          // On failure this leaves only the lambda, which is enough to keep the null pointer from
          // being used by the lines below.
          ASSERT_NE(edit.GetInformationEdit(), nullptr);
          EXPECT_EQ(Utf8Of(edit.GetInformationEdit()->Caption), "Information");
          EXPECT_EQ(Utf8Of(edit.GetInformationEdit()->GetText()), "Old notes");
          // Set directly rather than typed, because typing goes to the focused control, the main
          // edit. That is where "Lead" from the next step lands.
          edit.GetInformationEdit()->SetText(NString("New notes"));
        }),
        Type("Lead"), Press("Ok")});
  EXPECT_TRUE(NEditDialog::RunWithInfo(*parent, NString("New preset"), name, NString("Information"),
                                       information));
  EXPECT_EQ(Utf8Of(name), "Lead");
  EXPECT_EQ(Utf8Of(information), "New notes");

  // Cancelled, both stay.
  Plan({Type("Other"), Press("Cancel")});
  // Both texts still hold the results of the accepted run above, so "Lead" and "New notes" are
  // what must survive, not the texts they were first built with.
  EXPECT_FALSE(NEditDialog::RunWithInfo(*parent, NString("New preset"), name,
                                        NString("Information"), information));
  EXPECT_EQ(Utf8Of(name), "Lead");
  EXPECT_EQ(Utf8Of(information), "New notes");
}

TEST_F(EditDialogTest, AMaskedEditShowsHashesButReturnsWhatWasTyped) {
  NString text;
  std::string shown;
  // The look has to sit between typing and Ok: before it the edit is empty, and after it the
  // dialog is closed. The six units of "s3cret" must show as six hashes.
  Plan({Type("s3cret"),
        Look([&](NControl& dialog) { shown = Utf8Of(MainEdit(dialog).GetDisplayText()); }),
        Press("Ok")});
  EXPECT_TRUE(NEditDialog::Run(*parent, NString("Password"), text, true, AnyCharFilter, true));
  EXPECT_EQ(shown, "######");
  EXPECT_EQ(Utf8Of(text), "s3cret");
}

TEST_F(EditDialogTest, TheCharacterFilterKeepsOutOtherUnits) {
  NString text("12");
  // The '4' replaces the selected "12", the 'a' is dropped, and '-' and '2' are added, which gives
  // "4-2". The filter judges unit by unit, so a text that passes it need not be a valid integer.
  Plan({Type("4a-2"), Press("Ok")});
  EXPECT_TRUE(NEditDialog::Run(*parent, NString("Count"), text, true, IntegerCharFilter));
  EXPECT_EQ(Utf8Of(text), "4-2");
}

TEST_F(EditDialogTest, TheTitleAndButtonsOfTheDialog) {
  // Builds a step for one expected look. The inner lambda copies both arguments, because it runs
  // later, after this call has returned.
  const auto look = [](int32_t captionType, bool withCancel) {
    return [=](NControl& dialog) {
      auto& edit = static_cast<NEditDialog&>(dialog);
      // Compares only zero with nonzero, so a caption type other than 1 also passes for a titled
      // dialog.
      EXPECT_EQ(dialog.CaptionType == 0, captionType == 0);
      EXPECT_EQ(edit.GetCancelButton() != nullptr, withCancel);
      EXPECT_EQ(dialog.DefaultButtons, std::vector<NControl*>{&edit.GetOkButton()});
      EXPECT_EQ(dialog.FocusedControl, &edit.GetMainEdit());
      EXPECT_FALSE(dialog.savesubcontrolstate);
      EXPECT_FALSE(dialog.savewindowsize);
      EXPECT_EQ(&edit.GetContentControl(), &edit.GetPanel());
    };
  };
  NString text("x");
  Plan({Look(look(0, false)), Press("Ok")});
  // An empty title gives caption type 0, and the false at the end leaves out the Cancel button.
  // The second run has both.
  EXPECT_TRUE(NEditDialog::Run(*parent, NString(), text, false));
  Plan({Look(look(1, true)), Press("Ok")});
  EXPECT_TRUE(NEditDialog::Run(*parent, NString("Name"), text, true));
}

TEST_F(EditDialogTest, ShowTextIsReadOnlyWideAndOffersOnlyOk) {
  NSize work;
  // Typing into the read-only edit is tried on purpose, and the second look checks that the text
  // is unchanged. Escape then closes the window although it has no Cancel button.
  Plan({Look([&](NControl& dialog) {
          auto& edit = static_cast<NEditDialog&>(dialog);
          work = dialog.GetWorkAreaSize();
          EXPECT_GE(dialog.MinClientSize.Width, work.Width / 4);
          EXPECT_GE(dialog.Size.Width, work.Width / 4);
          EXPECT_TRUE(edit.GetMainEdit().IsReadOnly());
          EXPECT_EQ(edit.GetCancelButton(), nullptr);
        }),
        Type("changed"), Look([](NControl& dialog) {
          EXPECT_EQ(Utf8Of(MainEdit(dialog).GetText()), "Long report");
        }),
        Key(27)});
  NEditDialog::ShowText(*parent, NString("Report"), NString("Long report"));
  // Guards the width checks above: they mean something only if the first look ran and stored a
  // real work area.
  EXPECT_GT(work.Width, 0);
}

TEST_F(EditDialogTest, UnderAControlTheDialogOpensAtThePointer) {
  NControl& inside = *new NControl(parent, NString("Field"));
  parent->RealignTree();
  // The first pass opens over the window itself and keeps the centring, the second over a control
  // inside it and drops it. The dialogs are only constructed, never run.
  for (NControl* over : {parent, &inside}) {
    NEditDialog dialog(*over, NString("EditDialog"), NString("Name"), NString(), true,
                       AnyCharFilter, false, NEditDialog::Layout::OneLine, false);
    // Placed at the pointer, the dialog no longer moves to the screen centre.
    EXPECT_EQ(dialog.movetoscreencenter, over == parent);
    // The owner is the window in both passes, also when the dialog was opened over the inner
    // control.
    EXPECT_EQ(dialog.OwnerWindow, parent);
  }
}

// Notes every acceptance it hears.
struct Accepted : NEventTarget {
  // Records first and raises afterwards, so a failing listener still shows that it was called and
  // with which text.
  void OnAccepted(NTextAcceptedData& data) {
    sources.push_back(data.source);
    texts.push_back(Utf8Of(data.text));
    if (raise) NException::Raise(NString("listener failed"));
  }
  std::vector<void*> sources;
  std::vector<std::string> texts;
  bool raise = false;
};

TEST_F(EditDialogTest, AModelessOkFiresEachCallbackOnceWithTheText) {
  Accepted first, second;
  first.raise = true; // an exception of one listener stops neither the close nor the next
  // Open returns at once and hands over the dialog, so the test can click and inspect it without
  // planned steps.
  auto dialog = NEditDialog::Open(*parent, NString("Value"), NString("1.5"),
                                  NEventCallback::Bind(first, &Accepted::OnAccepted));
  ASSERT_NE(dialog, nullptr);
  dialog->OnTextAccepted.Connect(second, &Accepted::OnAccepted);
  EXPECT_TRUE(system->IsVisible(dialog.get()));
  // Changed after opening, so the listeners must receive the text as it stands at Ok, "2.5", and
  // not the initial "1.5".
  dialog->GetMainEdit().SetText(NString("2.5"));
  dialog->GetOkButton().Click({});
  EXPECT_FALSE(system->IsVisible(dialog.get()));
  EXPECT_EQ(first.texts, std::vector<std::string>{"2.5"});
  EXPECT_EQ(second.texts, std::vector<std::string>{"2.5"});
  EXPECT_EQ(second.sources, std::vector<void*>{dialog.get()});
  // Closing an already closed dialog fires nothing more.
  dialog->Close();
  dialog->Cancel();
  EXPECT_EQ(second.texts.size(), 1u);
  // Destroying the dialog is a further way to end it and must not report the accepted text a
  // second time.
  dialog.reset();
  EXPECT_EQ(second.texts.size(), 1u);
}

TEST_F(EditDialogTest, AModelessDialogClosedOtherwiseFiresNothing) {
  for (const char* how : {"Cancel", "Escape", "close control"}) {
    SCOPED_TRACE(how);
    Accepted heard;
    auto dialog = NEditDialog::Open(*parent, NString("Value"), NString("1.5"),
                                    NEventCallback::Bind(heard, &Accepted::OnAccepted));
    // Copied to a std::string so that the comparisons below compare characters and not pointers.
    const std::string kind = how;
    if (kind == "Cancel") dialog->GetCancelButton()->Click({});
    if (kind == "Escape") {
      // No modal call is running that could play planned keys, so the key messages go straight to
      // the dialog's native window.
      SendMessageW(Native(*dialog), WM_KEYDOWN, 27, 0);
      SendMessageW(Native(*dialog), WM_KEYUP, 27, 0);
    }
    if (kind == "close control") {
      NControlEventData data;
      dialog->OnCloseRequest(data);
    }
    EXPECT_FALSE(system->IsVisible(dialog.get()));
    EXPECT_TRUE(heard.texts.empty());
  }
}

TEST_F(EditDialogTest, AListenerThatGoesFirstIsUnhooked) {
  // Held by pointer so that it can be destroyed while the dialog is still open.
  auto heard = std::make_unique<Accepted>();
  auto dialog = NEditDialog::Open(*parent, NString("Value"), NString("1"),
                                  NEventCallback::Bind(*heard, &Accepted::OnAccepted));
  heard.reset();
  // A callback still bound here would reach a destroyed object. The click must skip it and close
  // the dialog as usual.
  dialog->GetOkButton().Click({});
  EXPECT_FALSE(system->IsVisible(dialog.get()));
}

} // namespace
