// The settings files' question in the framework's file selection window:
// titled by direction, cancelled to an empty path, and one remembered
// window state for saving and loading.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/NAudioPluginEditor.h"
#include "files/FileTestFixture.h"

namespace {

using SettingsWindowTest = FileTest;

TEST_F(SettingsWindowTest, BothDirectionsShareOneRememberedWindow) {
  NControl& host = MakeHost();
  const std::string state = FakeHomeEnvironment::gUser + "/Window_File_SaveSettings.winstate";
  std::filesystem::remove(state);
  for (const bool save : {true, false}) {
    const char* title = save ? "Save settings" : "Load settings";
    ModalAnswers answers(host, {"Cancel"});
    const NString path = NAudioPluginEditor::AskSettingsFile(
        host, save, NString("SaveSettings"), NString::FromAnsi(title), NString("Settings files"),
        NString("settings"));
    EXPECT_EQ(Utf8Of(path), "");
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].find(title), 0u) << answers.shown[0];
    EXPECT_TRUE(std::filesystem::exists(state)) << title;
    std::filesystem::remove(state);
  }
}

} // namespace
