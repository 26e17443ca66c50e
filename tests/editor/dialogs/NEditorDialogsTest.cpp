// The dialogs behind the preset system's and the control base's dialog
// interfaces: which parents they open over, what they answer, the value
// entry shown without waiting, and what is left after the last module goes.

#include "editor/dialogs/NEditorDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "DialogFixture.h"
#include "controls/editing/NEdit.h"
#include "controls/standard/NPanel.h"
#include "editor/dialogs/NEditDialog.h"
#include "editor/dialogs/NMessageBox.h"
#include "gui/controls/NControlServices.h"
#include "params/units/NValueFrequency.h"
#include "params/values/NValueTypeInfo.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "presets/presetable/NPresetDialogs.h"

namespace {

// A window that is also the plug-in's editor window, with that side first,
// so its two addresses differ.
class EditorWindow : public NPluginEditorWindow, public NControl {
public:
  EditorWindow(NControl* root, const NString& name) : NControl(root, name) {}
};

// Installs the editor's dialogs for the root before each test and takes them out afterwards. The
// tests then reach them through NPresetDialogs::Get() and ControlServices(), the way callers
// elsewhere do, and use the plan of steps to answer whatever opens.
class EditorDialogsTest : public DialogTest {
protected:
  void SetUp() override {
    // The base goes first because the next line already dereferences root.
    DialogTest::SetUp();
    InstallEditorDialogs(*root);
  }
  void TearDown() override {
    // Runs before the base tears down, while root can still be dereferenced.
    UninstallEditorDialogs(*root);
    DialogTest::TearDown();
  }
};

TEST_F(EditorDialogsTest, APresetDialogOpensOverAParentFoundInARegisteredModule) {
  EditorWindow& editor = MakeWindow<EditorWindow>("Editor");
  NControl& field = *new NControl(&editor, NString("Field"));
  NPluginEditorWindow* editorSide = &editor;
  // The premise of the next check: compared as plain addresses, the editor side is not where the
  // NControl begins. FindDialogParent must still lead from it to the control.
  ASSERT_NE(static_cast<void*>(editorSide), static_cast<void*>(static_cast<NControl*>(&editor)));
  EXPECT_EQ(FindDialogParent(editorSide), &editor);
  EXPECT_EQ(FindDialogParent(&field), &field);
  EXPECT_EQ(FindDialogParent(root), root);
  EXPECT_EQ(FindDialogParent(nullptr), nullptr);
  int unrelated = 0;
  // The parent arrives as an untyped address, so one that belongs to no known control has to be
  // answered with null.
  EXPECT_EQ(FindDialogParent(&unrelated), nullptr);

  NPresetDialogs& dialogs = NPresetDialogs::Get();
  NString name("Old");
  NControl* owner = nullptr;
  // The owner is noted while the dialog runs, since it is gone once Edit returns.
  Plan({Look([&](NControl& dialog) { owner = dialog.OwnerWindow; }), Type("New"), Press("Ok")});
  EXPECT_TRUE(dialogs.Edit(editorSide, NString("Rename"), name));
  EXPECT_EQ(Utf8Of(name), "New");
  EXPECT_EQ(owner, &editor);

  // An unknown parent gets the headless answer: nothing is shown.
  Plan({});
  EXPECT_FALSE(dialogs.Edit(&unrelated, NString("Rename"), name));
  EXPECT_EQ(Utf8Of(name), "New");
}

TEST_F(EditorDialogsTest, TheQuestionsAndChoicesAnswerThroughTheBoxes) {
  NPresetDialogs& dialogs = NPresetDialogs::Get();
  // Button0 is Yes. The false passed below makes No the default, which is why Enter in the next
  // plan answers false.
  Plan({Press("Button0")});
  EXPECT_TRUE(dialogs.AskQuestion(parent, NString("Delete <b>all</b>?"), false));
  Plan({Key(13)});
  EXPECT_FALSE(dialogs.AskQuestion(parent, NString("Delete?"), false));
  // A choice closed without a button reads as none of the answers.
  Plan({Key(27)});
  EXPECT_EQ(dialogs.Choose(parent, NString("Add or replace?"), NString("Add"), NString("Replace"),
                           NString("Cancel"), 2),
            0);
  // Answers count from 1 while the default index counts from 0: Button1 answers 2, and the default
  // 2 passed below stands for the third button, "Cancel".
  Plan({Press("Button1")});
  EXPECT_EQ(dialogs.Choose(parent, NString("Add or replace?"), NString("Add"), NString("Replace"),
                           NString("Cancel"), 2),
            2);
  std::string title;
  Plan({Look([&](NControl& box) { title = Utf8Of(box.Caption); }), Key(13)});
  dialogs.ShowError(parent, NString("Could not read <file>."));
  EXPECT_EQ(title, "Error");
  Plan({Look([&](NControl& box) { title = Utf8Of(box.Caption); }), Key(13)});
  dialogs.ShowInformation(parent, NString("3 presets added."));
  EXPECT_EQ(title, "Information");

  NControlServices& services = ControlServices();
  // Checked before the calls below, because the entries are empty while no dialogs are installed.
  ASSERT_TRUE(services.question && services.information && services.error);
  Plan({Key(13)});
  // Enter answers true here, so this question opens with Yes as its default, unlike the
  // AskQuestion calls above that pass false.
  EXPECT_TRUE(services.question(*parent, NString("Reset?")));
  Plan({Look([&](NControl& box) { title = Utf8Of(box.Caption); }), Key(13)});
  services.information(*parent, NString("About"), NString("<b>Version</b> 1"));
  EXPECT_EQ(title, "About");
}

// Notes the confirmed texts of a value entry.
struct Confirmed {
  std::vector<std::string> texts;
};

TEST_F(EditorDialogsTest, AValueEntryShowsWithoutWaitingAndConfirmsOnOk) {
  NControl& knob = *new NControl(parent, NString("Knob"));
  parent->RealignTree();
  Confirmed confirmed;
  NValueEditRequest request;
  request.windowName = NString("ValueByText");
  request.prompt = NString("Enter new value");
  request.text = NString("12");
  // The type picks the character filter of the edit: an integer value gets IntegerCharFilter, as
  // checked below.
  request.type = &NValueTypeInfo::Integer();
  request.atCursor = true;
  // The returned object keeps the entry alive and must be held while it is shown. The callback
  // refers to confirmed, which therefore has to outlive the entry.
  std::unique_ptr<NShownDialog> shown = NPresetDialogs::Get().EditValue(
      &knob, request, [&](const NString& text) { confirmed.texts.push_back(Utf8Of(text)); });
  ASSERT_NE(shown, nullptr);
  auto* dialog = dynamic_cast<NEditDialog*>(ShownModeless());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Utf8Of(dialog->Name), "ValueByText");
  EXPECT_EQ(Utf8Of(dialog->Caption), "Enter new value");
  EXPECT_EQ(dialog->GetMainEdit().Filter, &IntegerCharFilter);
  // Also the entry panels' dialog: their content goes below the edit.
  NEntryPanelDialog* panels = FindEntryPanelDialog(dialog);
  ASSERT_EQ(panels, dialog);
  // Written through the panels' interface, yet it must reach the same edit that Ok reads: the
  // confirmed text is "440" and not the request's "12".
  panels->SetEditText(NString("440"));
  EXPECT_EQ(Utf8Of(panels->GetEditText()), "440");
  EXPECT_EQ(&panels->GetContentControl(), static_cast<NControl*>(&dialog->GetPanel()));
  dialog->GetOkButton().Click({});
  EXPECT_EQ(confirmed.texts, std::vector<std::string>{"440"});

  // Destroyed before Ok, the entry never confirms.
  Confirmed late;
  // The second entry is created before the assignment lets go of the first, which has already
  // confirmed.
  shown = NPresetDialogs::Get().EditValue(
      &knob, request, [&](const NString& text) { late.texts.push_back(Utf8Of(text)); });
  ASSERT_NE(ShownModeless(), nullptr);
  // Dropping the handle takes the dialog off the screen without calling the callback.
  shown.reset();
  EXPECT_EQ(ShownModeless(), nullptr);
  EXPECT_TRUE(late.texts.empty());
}

// A frequency's entry offers the piano below the edit field.
TEST_F(EditorDialogsTest, AValueEntryOffersTheToolsOfItsValue) {
  NControl& knob = *new NControl(parent, NString("Knob"));
  parent->RealignTree();
  double hertz = 440;
  // Bound to hertz by reference, so hertz is declared first and outlives it.
  NValueFrequency frequency(NValueRef<double>::Bind(hertz), 20, 20000);
  NValueEditRequest request;
  request.windowName = NString("ValueByText");
  request.text = NString("440");
  // The request names no type here; the tool below the edit comes from this value alone.
  request.toolValue = &frequency;
  std::unique_ptr<NShownDialog> shown =
      NPresetDialogs::Get().EditValue(&knob, request, [](const NString&) {});
  auto* dialog = dynamic_cast<NEditDialog*>(ShownModeless());
  ASSERT_NE(dialog, nullptr);
  int panels = 0;
  // Counts the matches instead of stopping at the first, so a panel added twice fails as well as a
  // missing one.
  for (NControl* child : dialog->GetPanel().Children)
    panels += Utf8Of(child->Name) == "NoteToFrequency" ? 1 : 0;
  EXPECT_EQ(panels, 1);
}

TEST_F(EditorDialogsTest, TheLastModuleGoneRestoresWhatWasInstalled) {
  // Installed twice for one module, once for another: one answerer.
  NPresetDialogs& installed = NPresetDialogs::Get();
  // Installs are not counted per module: the single uninstall of root further down undoes both
  // this one and the one in SetUp.
  InstallEditorDialogs(*root);
  NControl other(root, NString("Other"));
  InstallEditorDialogs(other);
  EXPECT_EQ(&NPresetDialogs::Get(), &installed);
  // root is still registered, so the answerer has to stay.
  UninstallEditorDialogs(other);
  EXPECT_EQ(&NPresetDialogs::Get(), &installed);
  UninstallEditorDialogs(*root);
  // From here on installed serves only as an address to compare with; it is not called.
  EXPECT_NE(&NPresetDialogs::Get(), &installed);
  EXPECT_FALSE(ControlServices().question);
  NString text("kept");
  // With nothing installed the edit is declined at once, and the text stays as it was.
  EXPECT_FALSE(NPresetDialogs::Get().Edit(parent, NString("Rename"), text));
  // Puts back the state SetUp left, so that the uninstall in TearDown has an install to match.
  InstallEditorDialogs(*root);
}

} // namespace
