/*
 * Opens the file selection window in open and save mode and checks how the typed name, the current
 * file, the filter and the folder work together. Open creates and shows a window, and the tests
 * then call its handlers directly or through its controls. Choices end up in ModalResult, which
 * stays 0 while the window is to remain open. Events go through a queue, so RunPending must run
 * before their effects can be seen. Dialogs are answered by ModalAnswers, and the last tests carry
 * the state from one window to the next.
 */
#include "editor/files/NFileSelectionWindow.h"

#include "FileTestFixture.h"
#include "controls/menus/NPopupMenu.h"
#include "core/events/NEventQueue.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "editor/files/NFileSelector.h"
#include "io/xml/NXmlElement.h"

namespace fileselectionwindowtest {

// Stands in for the message loop, which doesn't run here.
void RunPending() {
  NEventQueue::ProcessQueue().ExecutePending();
}

class NFileSelectionWindowTest : public FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    wav.Add(NString("Audio"), NString("wav"));
    twoFilters.Add(NString("Text"), NString("txt"));
    twoFilters.Add(NString("Audio"), NString("wav"));
  }
  // The window goes before the fixture's module and root.
  void TearDown() override {
    made.reset();
    FileTest::TearDown();
  }
  // The new window takes the place of the one in made, which is destroyed, so a reference from an
  // earlier call is no longer valid. Saving the state is switched off to keep tests from reading
  // each other's windows.
  NFileSelectionWindow& Open(int32_t mode, const NFileFilterList* filters,
                             uint16_t options = NFileSelector::kWindowOptions,
                             const char* key = "Test") {
    made = NFileSelectionWindow::Create(*root, NString::FromAnsi(key), mode, NString("Choose"),
                                        filters, Root(), options);
    made->autosavestate = false;
    made->ShowWindow();
    RunPending();
    return *made;
  }
  // The handler is called by hand because the file is set without notify. In save mode it is what
  // copies the name into the box.
  static void SelectFile(NFileSelectionWindow& window, const char* name) {
    window.SetFileName(NString::FromAnsi(name), false);
    window.OnFileSelected();
  }
  static std::string Current(NFileSelectionWindow& window) {
    const NFileListItem* item = window.Selector->GetList().GetCurrentFile();
    return item ? Utf8Of(item->Name) : "<none>";
  }
  // Relative to the window's root, so the root itself gives an empty string.
  static std::string Directory(NFileSelectionWindow& window) {
    const NDirectoryTreeItem* item = window.Selector->GetTree().GetSelectedItem();
    return item ? Utf8Of(item->GetRelativePath()) : "<none>";
  }

  NFileFilterList wav;
  NFileFilterList twoFilters;
  std::unique_ptr<NFileSelectionWindow> made;
};

TEST_F(NFileSelectionWindowTest, TheNameBoxHidesTheSingleExtensionAndTheFileNameAddsIt) {
  MakeTree({"beat.wav", "loop.WAV"});
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, &wav);
  SelectFile(window, "beat.wav");
  EXPECT_EQ(Utf8Of(window.FileNameBox->GetText()), "beat");
  EXPECT_EQ(Utf8Of(window.GetFileName()), "beat.wav");
  SelectFile(window, "loop.WAV");
  EXPECT_EQ(Utf8Of(window.FileNameBox->GetText()), "loop");
  window.SetFileName(NString("sub/take.wav"), false);
  EXPECT_EQ(Utf8Of(window.FileNameBox->GetText()), "sub/take") << "a folder part stays";
  struct Case {
    const char* typed;
    // The extension is added unless the name already ends in it, in either case. "beat.aif" ends
    // in another one and becomes "beat.aif.wav". An empty box gives ".wav", so a missing name
    // can't be recognised by an empty GetFileName.
    const char* name;
  } const cases[] = {{"beat", "beat.wav"},
                     {"beat.wav", "beat.wav"},
                     {"beat.WAV", "beat.WAV"},
                     {"beat.aif", "beat.aif.wav"},
                     {"", ".wav"}};
  for (const Case& c : cases) {
    window.FileNameBox->SetText(NString::FromAnsi(c.typed));
    EXPECT_EQ(Utf8Of(window.GetFileName()), c.name) << c.typed;
  }
}

TEST_F(NFileSelectionWindowTest, OpenModeNamesTheCurrentFileOnly) {
  MakeTree({"a.txt", "b.wav"});
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, nullptr);
  // The box exists in save mode only, so shared code has to allow for null.
  EXPECT_EQ(window.FileNameBox, nullptr);
  SelectFile(window, "b.wav");
  EXPECT_EQ(Utf8Of(window.GetFileName()), "b.wav");
  EXPECT_EQ(Utf8Of(window.GetChosenPath()), folder / "root/b.wav");
}

TEST_F(NFileSelectionWindowTest, OkWithoutAFileAsksForOneAndStaysOpen) {
  // The root holds just a folder, so no file is current in open mode. In save mode the box is
  // empty, and ".wav" must not pass as a chosen name.
  MakeTree({"sub/"});
  for (int32_t mode : {NFileSelectionWindow::kOpen, NFileSelectionWindow::kSave}) {
    SCOPED_TRACE(mode);
    NFileSelectionWindow& window = Open(mode, &wav);
    ModalAnswers answers(window, {"Close"});
    window.OnOk();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].find("You have to select a file."), std::string::npos);
    EXPECT_EQ(window.ModalResult, 0);
    EXPECT_TRUE(window.visible);
  }
}

TEST_F(NFileSelectionWindowTest, SavingOverAFileAsksWithItsPathAndNoKeepsTheWindow) {
  MakeTree({"beat.wav"});
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, &wav);
  window.FileNameBox->SetText(NString("beat"));
  {
    ModalAnswers answers(window, {"No"});
    window.OnOk();
    ASSERT_EQ(answers.shown.size(), 1u);
    // The slash binds tighter than the plus, so the path is joined before the tags go around it.
    // The question names "beat.wav" although "beat" was typed, so the test for an existing file
    // uses the completed name.
    const std::string expected = "<cred>" + folder / "root/beat.wav" + "</cred>";
    EXPECT_NE(answers.shown[0].find(expected), std::string::npos) << answers.shown[0];
    EXPECT_EQ(window.ModalResult, 0);
  }
  {
    // The same window takes a second OK, so answering No must leave nothing behind that blocks it.
    ModalAnswers answers(window, {"Yes"});
    window.OnOk();
    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(window.ModalResult, NControl::kResultOk);
  }
}

TEST_F(NFileSelectionWindowTest, ANewNameEndsTheWindowAtOnce) {
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, &wav);
  window.FileNameBox->SetText(NString("fresh"));
  // An answer is ready but must stay unused: with no such file on the disk there is nothing to
  // ask.
  ModalAnswers answers(window, {"Yes"});
  window.OnOk();
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(window.ModalResult, NControl::kResultOk);
}

TEST_F(NFileSelectionWindowTest, ATypedNameThatLeavesTheFolderIsRefused) {
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, nullptr);
  // Without filters no extension is added, so the name reaches the check as typed. The one dialog
  // is the refusal, and the window stays open.
  window.FileNameBox->SetText(NString("../escape"));
  ModalAnswers answers(window, {"Close"});
  window.OnOk();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(window.ModalResult, 0);
}

TEST_F(NFileSelectionWindowTest, ActivatingAFileEndsTheWindow) {
  MakeTree({"a.wav"});
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, &wav);
  SelectFile(window, "a.wav");
  NControlEventData data;
  window.Selector->OnFileActivated.ExecuteImmediately(data);
  EXPECT_EQ(window.ModalResult, NControl::kResultOk);
}

TEST_F(NFileSelectionWindowTest, TheFilterButtonShowsTheFilterAndItsMenuSwitchesIt) {
  MakeTree({"a.txt", "b.wav", "c.wav"});
  EXPECT_EQ(Open(NFileSelectionWindow::kOpen, &NFileFilterList::AudioFiles()).FilterButton,
            nullptr);
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, &twoFilters);
  ASSERT_NE(window.FilterButton, nullptr);
  EXPECT_EQ(Utf8Of(window.FilterButton->GetCaptionHandle()->GetText()), "Text (txt)");
  // Filter 0 is the text filter, and it matches "a.txt" alone. After the switch to filter 1 the
  // count becomes 2, for "b.wav" and "c.wav".
  EXPECT_EQ(window.Selector->GetList().GetCount(), 1);

  NControlEventData data;
  window.FilterButton->OnClicked.ExecuteImmediately(data);
  // The menu is there once the queued events have run, and the choice below needs another run to
  // take effect.
  RunPending();
  ASSERT_NE(window.FilterMenu, nullptr);
  window.FilterMenu->SelectItem(1, false);
  window.FilterMenu->ActivateHotItem();
  RunPending();
  EXPECT_EQ(window.FilterIndex, 1);
  EXPECT_EQ(Utf8Of(window.FilterButton->GetCaptionHandle()->GetText()), "Audio (wav)");
  EXPECT_EQ(window.Selector->GetList().GetCount(), 2);

  // The module may destroy the menu window first; the window then forgets it.
  delete window.FilterMenu;
  EXPECT_EQ(window.FilterMenu, nullptr);
}

TEST_F(NFileSelectionWindowTest, FilterCaptionsNameTheirExtensions) {
  NFileFilterList filters;
  filters.Add(NString("Any"), NString());
  // The extensions come back sorted, so "wav;aif" is shown as "aif;wav". A filter without
  // extensions shows its name and no brackets.
  filters.Add(NString("Audio"), NString("wav;aif"));
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, &filters);
  EXPECT_EQ(Utf8Of(window.GetFilterCaption(0)), "Any");
  EXPECT_EQ(Utf8Of(window.GetFilterCaption(1)), "Audio (aif;wav)");
}

TEST_F(NFileSelectionWindowTest, WithoutATreeThereIsNoPathRow) {
  NFileSelectionWindow& window =
      Open(NFileSelectionWindow::kOpen, nullptr, NFileSelector::kWindowOptions | 0x40);
  // The box is hidden, not left out, so code can use PathBox in either layout.
  EXPECT_FALSE(window.PathBox->visible);
  // The Locate button has no name, so any nameless button among the children counts as one.
  for (NControl* child : window.Children)
    EXPECT_FALSE(dynamic_cast<NButton*>(child) && child->Name.IsEmpty()) << "a Locate button";
  NFileSelectionWindow& full = Open(NFileSelectionWindow::kOpen, nullptr);
  EXPECT_TRUE(full.PathBox->visible);
}

TEST_F(NFileSelectionWindowTest, GoToPathTakesRelativeAndAbsoluteFolders) {
  MakeTree({"sub/deep/"});
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, nullptr);
  struct Case {
    // The cases run in order on one window. The absolute path is turned into one relative to the
    // root, and "missing" leaves the folder at "sub/deep" and puts that text back in the box.
    NString path;
    const char* directory;
  } const cases[] = {{NString("sub"), "sub"},
                     {PathOf("root/sub/deep"), "sub/deep"},
                     {NString("missing"), "sub/deep"}};
  for (const Case& c : cases) {
    window.GoToPath(c.path, false);
    EXPECT_EQ(Directory(window), c.directory) << Utf8Of(c.path);
    EXPECT_EQ(Utf8Of(window.PathBox->GetText()), c.directory);
  }
}

TEST_F(NFileSelectionWindowTest, AReopenedWindowReturnsToItsFolderFileAndFilter) {
  MakeTree({"sub/beat.wav", "sub/kick.wav", "sub/notes.txt", "other/"});
  {
    NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, &twoFilters);
    // FilterIndex alone doesn't refill the list; ApplyFilter does. It has to come before the
    // selection, as the text filter at index 0 would not list "kick.wav".
    window.FilterIndex = 1;
    window.ApplyFilter();
    window.GoToPath(NString("sub"), false);
    SelectFile(window, "kick.wav");
    ASSERT_EQ(Utf8Of(window.FileNameBox->GetText()), "kick");
    ASSERT_EQ(window.SaveStateFile(), 0);
  }
  // The same key is used again, so this window looks for the state just saved.
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kSave, &twoFilters);
  // Shows that opening didn't restore the folder, so what follows comes from the load.
  ASSERT_NE(Directory(window), "sub");
  // Open switched this off, and loading the state depends on it.
  window.autosavestate = true;
  window.LoadStateFileOnce();
  EXPECT_EQ(window.FilterIndex, 1);
  EXPECT_EQ(Directory(window), "sub");
  EXPECT_EQ(Utf8Of(window.PathBox->GetText()), "sub");
  EXPECT_EQ(Current(window), "kick.wav");
  EXPECT_EQ(Utf8Of(window.FileNameBox->GetText()), "kick");
  EXPECT_EQ(Utf8Of(window.GetFileName()), "kick.wav");
}

TEST_F(NFileSelectionWindowTest, AStoredFilterIndexOutsideTheListIsIgnored) {
  NFileSelectionWindow& window = Open(NFileSelectionWindow::kOpen, &twoFilters);
  // With two filters the valid indexes are 0 and 1, so 2 is the first one too high. The text "x"
  // is no number at all. The real state is saved first so that just this attribute is wrong.
  for (const char* index : {"2", "-1", "x"}) {
    NXmlElement state(NString("state"));
    window.SaveWindowState(state);
    state.SetAttribute("filterindex", NVariant(NString::FromAnsi(index)));
    window.LoadWindowState(state);
    EXPECT_EQ(window.FilterIndex, 0) << index;
  }
}

TEST_F(NFileSelectionWindowTest, AnEmptyRootIsStoredAndNamedWhenRead) {
  MakeTree({"sub/"});
  NXmlElement state(NString("state"));
  {
    made =
        NFileSelectionWindow::Create(*root, NString("Empty"), NFileSelectionWindow::kOpen,
                                     NString(), nullptr, NString(), NFileSelector::kWindowOptions);
    // The window was created without a root, so this one is known to the state alone and has to be
    // stored with it.
    made->Selector->SetRootPath(Root(), true);
    made->GoToPath(NString("sub"), false);
    made->SaveWindowState(state);
  }
  EXPECT_EQ(Utf8Of(state.GetAttributeText("RootPath", NString())), folder / "root");
  made = NFileSelectionWindow::Create(*root, NString("Empty"), NFileSelectionWindow::kOpen,
                                      NString(), nullptr, NString(), NFileSelector::kWindowOptions);
  // The second window also starts without a root. It must take the root from the state before the
  // folder, because "sub" is relative to it.
  made->LoadWindowState(state);
  EXPECT_EQ(Utf8Of(made->Selector->GetTree().GetItemPath(nullptr)), folder / "root");
  EXPECT_EQ(Directory(*made), "sub");
}

} // namespace fileselectionwindowtest
