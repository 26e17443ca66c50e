/*
 * Runs the preset file dialog with scripted answers. One NPresetFileSelection carries both the
 * request and the result: the test fills in the title, filter and names, and Ok writes the chosen
 * name and extra text back into it.
 */
#include "editor/files/NPresetFileSelectionWindow.h"

#include "FileTestFixture.h"
#include "presets/presetable/NPresetDialogs.h"

namespace {

using NPresetFileSelectionWindowTest = FileTest;

TEST_F(NPresetFileSelectionWindowTest, OkAnswersTheFolderTheNameAndTheExtraText) {
  NControl& host = MakeHost();
  NPresetFileSelection selection;
  selection.identifier = NString("ExportPresets");
  selection.saveMode = true;
  selection.title = NString("Export presets");
  selection.filterName = NString("Preset files");
  selection.filterExtension = NString("npresets");
  selection.fileName = NString("mine.npresets");
  selection.options = 0x3E;
  selection.extraName = NString("Info");
  selection.extraCaption = NString("Add text to information");
  // The second list sets the field named by extraName before Ok is pressed, so "notes" comes back
  // as extraText.
  ModalAnswers answers(host, {"Ok"}, {"Info=notes"});
  // The call returns 1 for Ok and 2 for Cancel.
  EXPECT_EQ(RunPresetFileSelection(host, selection), 1);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].find("Export presets"), 0u);
  EXPECT_NE(answers.shown[0].find("Add text to information"), std::string::npos);
  EXPECT_EQ(Utf8Of(selection.chosenName), "mine.npresets");
  EXPECT_EQ(Utf8Of(selection.extraText), "notes");
}

TEST_F(NPresetFileSelectionWindowTest, CancelAnswersNothing) {
  NControl& host = MakeHost();
  NPresetFileSelection selection;
  selection.identifier = NString("BackupPresets");
  selection.filterName = NString("Preset backup files");
  selection.filterExtension = NString("presetbackup");
  // A value set beforehand shows that Cancel leaves the field alone; an empty one could not be
  // told from a cleared one.
  selection.chosenName = NString("kept");
  ModalAnswers answers(host, {"Cancel"});
  EXPECT_EQ(RunPresetFileSelection(host, selection), 2);
  EXPECT_EQ(Utf8Of(selection.chosenName), "kept");
}

} // namespace
