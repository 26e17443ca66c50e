/*
 * Drives a file list over real folders: it fills the list, selects a row by file name, and runs
 * rename and delete through their dialogs. ModalAnswers supplies the button and the text for each
 * dialog in turn and records what was shown, so the tests can check both the questions and their
 * number. MakeTree has to run before Fill, because the rows come from the disk at that moment.
 */
#include "editor/files/NFileList.h"

#include "FileTestFixture.h"
#include "core/events/NKeyEvent.h"
#include "text/files/NFileFilter.h"
#include "windows/NInputEvent.h"

namespace {

class NFileListTest : public FileTest {
protected:
  NFileList& MakeList(bool icons = false) {
    NControl& host = MakeHost();
    auto* list = new NFileList(&host, NString("FileList"), false, icons);
    host.SetClientControl(list);
    host.ComputeLayout();
    return *list;
  }
  // Gives the text as displayed, which may lack the extension; Current gives the full file name.
  static std::vector<std::string> Rows(NFileList& list) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetCount(); ++i)
      rows.push_back(Utf8Of(static_cast<NFileListItem*>(list.GetItem(i))->Display));
    return rows;
  }
  static std::string Current(NFileList& list) {
    const NFileListItem* item = list.GetCurrentFile();
    return item ? Utf8Of(item->Name) : "<none>";
  }
  // The comparison uses the full file name even when the row hides the extension. A name that
  // isn't listed leaves the selection as it was.
  static void Select(NFileList& list, const char* name) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetItem(i)->CompareText(NString::FromAnsi(name)) == 0) list.SelectItem(i, false);
  }
};

TEST_F(NFileListTest, RowsFollowTheFiltersExtensionsInNaturalOrder) {
  MakeTree({"take 10.wav", "take 2.wav", "Take 1.WAV", "notes.txt", "sub/"});
  // With a single extension in the filters the rows leave it out, since it is the same for each
  // file. Two extensions stay visible, as "take 2" alone would not tell a text from a sound.
  // Numbers sort by value, so 2 comes before 10, and the folder "sub" gives no row.
  NFileFilterList oneExtension;
  oneExtension.Add(NString("Audio"), NString("wav"));
  NFileFilterList twoExtensions;
  twoExtensions.Add(NString("Audio"), NString("wav"));
  twoExtensions.Add(NString("Text"), NString("txt"));
  struct Case {
    const NFileFilterList* filters;
    std::vector<std::string> rows;
  } const cases[] = {
      {nullptr, {"notes.txt", "Take 1.WAV", "take 2.wav", "take 10.wav"}},
      {&oneExtension, {"Take 1", "take 2", "take 10"}},
      {&twoExtensions, {"notes.txt", "Take 1.WAV", "take 2.wav", "take 10.wav"}},
  };
  NFileList& list = MakeList();
  for (const Case& c : cases) {
    list.Fill(Root(), c.filters);
    EXPECT_EQ(Rows(list), c.rows);
  }
  list.Fill(Root(), &oneExtension);
  Select(list, "take 10.wav");
  EXPECT_EQ(Utf8Of(list.GetSelectedPath()), folder / "root/take 10.wav");
}

TEST_F(NFileListTest, AFolderThatCannotBeListedGivesAnEmptyList) {
  MakeTree({"a.wav"});
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  ASSERT_EQ(list.GetCount(), 1);
  // The failed listing must also clear the earlier row, or "a.wav" would stay on show for the
  // wrong folder.
  list.Fill(PathOf("root/missing"), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Utf8Of(list.GetSelectedPath()), "");
}

TEST_F(NFileListTest, IconListsHaveRowsOfAtLeastEighteenPixels) {
  EXPECT_EQ(MakeList(true).FixedItemHeight, NFileList::kIconRowHeight);
  EXPECT_EQ(MakeList(false).FixedItemHeight, 0);
}

TEST_F(NFileListTest, DeletingAsksAndTheNextFileBecomesCurrent) {
  MakeTree({"a.wav", "b.wav", "c.wav"});
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  Select(list, "b.wav");
  {
    ModalAnswers answers(list, {"No"});
    list.Delete();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].find("<cred>b.wav</cred>"), std::string::npos) << answers.shown[0];
  }
  EXPECT_TRUE(Exists("root/b.wav"));
  EXPECT_EQ(list.GetCount(), 3);
  {
    ModalAnswers answers(list, {"Yes"});
    list.Delete();
  }
  EXPECT_FALSE(Exists("root/b.wav"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"a.wav", "c.wav"}));
  // "b.wav" was at index 1, and "c.wav" has moved up into that place.
  EXPECT_EQ(Current(list), "c.wav");
  {
    ModalAnswers answers(list, {"Yes"});
    list.Delete();
  }
  EXPECT_EQ(Current(list), "a.wav") << "deleting the last file makes the one before current";
}

TEST_F(NFileListTest, TheDeleteKeyAsksTheButtonsQuestion) {
  MakeTree({"a&b.wav"});
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  ModalAnswers answers(list, {"No"});
  NInputEvent key;
  key.type = NInputEvent::kKeyDown;
  key.key = kKeyDelete;
  // A result other than 0 tells the caller that the key was used.
  EXPECT_NE(list.OnMouse(key), 0);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_NE(answers.shown[0].find("Are you sure you want to delete the file?"), std::string::npos);
  EXPECT_NE(answers.shown[0].find("<cred>a&amp;b.wav</cred>"), std::string::npos)
      << "the name is markup-safe: " << answers.shown[0];
}

TEST_F(NFileListTest, AFailedDeleteShowsTheErrorAndKeepsTheItem) {
  MakeTree({"a.wav"});
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  // The file goes behind the list's back, so deleting it fails after the question is answered.
  // That makes two dialogs, the question and then the error.
  std::filesystem::remove(folder / "root/a.wav");
  ModalAnswers answers(list, {"Yes", "Close"});
  list.Delete();
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_NE(answers.shown[1].find("Could not delete file"), std::string::npos) << answers.shown[1];
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(NFileListTest, RenamingGivesBackTheHiddenExtensionAndKeepsTheFileCurrent) {
  MakeTree({"beat.wav", "kick.wav", "alpha.wav"});
  NFileFilterList wav;
  wav.Add(NString("Audio"), NString("wav"));
  NFileList& list = MakeList();
  list.Fill(Root(), &wav);
  Select(list, "kick.wav");
  {
    // The typed name is trimmed and, as "wav" is hidden, gets it back: "  zulu  " becomes
    // "zulu.wav". The refilled list sorts it last, so the current file must be found again by
    // name, not by index.
    ModalAnswers answers(list, {"Ok"}, {"  zulu  "});
    list.Rename();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].find("Rename file \"kick\" to"), std::string::npos);
  }
  EXPECT_TRUE(Exists("root/zulu.wav"));
  EXPECT_FALSE(Exists("root/kick.wav"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"alpha", "beat", "zulu"}));
  EXPECT_EQ(Current(list), "zulu.wav");
  {
    ModalAnswers answers(list, {"Ok"}, {"Zulu"});
    list.Rename();
  }
  EXPECT_EQ(Current(list), "Zulu.wav") << "a change of case keeps the file current";
}

TEST_F(NFileListTest, ARefusedRenameShowsTheErrorAndKeepsTheList) {
  MakeTree({"a.txt", "b.txt"});
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  Select(list, "a.txt");
  // The first refusal leaves "a.txt" current, so the second name is tried on the same file. One
  // name is taken and the other would leave the folder.
  for (const char* name : {"b.txt", "../outside.txt"}) {
    SCOPED_TRACE(name);
    ModalAnswers answers(list, {"Ok", "Close"}, {name});
    list.Rename();
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(Exists("root/a.txt"));
  }
  EXPECT_FALSE(Exists("outside.txt"));
}

TEST_F(NFileListTest, RenameAndDeleteWithoutAFileAskNothing) {
  NFileList& list = MakeList();
  list.Fill(Root(), nullptr);
  // Two answers are ready, so a dialog shown by mistake would be recorded in shown.
  ModalAnswers answers(list, {"Yes", "Yes"});
  list.Rename();
  list.Delete();
  EXPECT_TRUE(answers.shown.empty());
}

TEST_F(NFileListTest, TheButtonsRenameAndDelete) {
  NFileList& list = MakeList();
  list.CreateButtons(nullptr, false);
  std::vector<std::string> names;
  for (NControl* child : list.Children)
    if (auto* button = dynamic_cast<NButton*>(child)) {
      names.push_back(Utf8Of(button->Name) + ":" + Utf8Of(button->GetCaptionHandle()->GetText()));
      EXPECT_FALSE(button->tabstop);
      EXPECT_EQ(button->StyleElement, NButton::kElementButton);
    }
  EXPECT_EQ(names, (std::vector<std::string>{"rename:Rename", "delete:Delete"}));
}

} // namespace
