/*
 * Checks the folder selection window without running it modally: its name, its saved state and its
 * buttons. State is written by one window and read by another made with a different root, so the
 * values that come back can only be from the saved element.
 */
#include "editor/files/NDirectorySelectionWindow.h"

#include "FileTestFixture.h"
#include "editor/files/NDirectoryTree.h"
#include "io/xml/NXmlElement.h"

namespace {

using NDirectorySelectionWindowTest = FileTest;

TEST_F(NDirectorySelectionWindowTest, TheStateKeepsTheRootAndTheChosenFolder) {
  MakeTree({"presets/a/", "presets/b/deep/", "elsewhere/"});
  NControl& host = MakeHost();
  // Declared outside the block, so it outlives the window that writes it.
  NXmlElement state(NString("state"));
  {
    NDirectorySelectionWindow window(host, NString("Import"), NString("Import all files"),
                                     PathOf("root/presets"), true);
    EXPECT_EQ(Utf8Of(window.Name), "Directory_Import");
    EXPECT_EQ(Utf8Of(window.GetSelectedPath()), folder / "root/presets");
    window.Tree->SelectPath(NString("b/deep"), false);
    window.SaveWindowState(state);
  }
  EXPECT_EQ(Utf8Of(state.GetAttributeText("Root", NString())), folder / "root/presets");
  EXPECT_EQ(Utf8Of(state.GetAttributeText("Path", NString())), folder / "root/presets/b/deep");

  // Opened on root/elsewhere, so finding root/presets afterwards proves that LoadWindowState
  // replaced the root as well as the selection.
  NDirectorySelectionWindow window(host, NString("Import"), NString(), PathOf("root/elsewhere"),
                                   false);
  window.LoadWindowState(state);
  EXPECT_EQ(Utf8Of(window.Tree->GetItemPath(nullptr)), folder / "root/presets");
  EXPECT_EQ(Utf8Of(window.GetSelectedPath()), folder / "root/presets/b/deep");
  EXPECT_FALSE(window.Tree->enablesavestate) << "the tree's own state is not read again";
}

TEST_F(NDirectorySelectionWindowTest, OkAndCancelOnlyWhenAsked) {
  NControl& host = MakeHost();
  for (bool okCancel : {true, false}) {
    NDirectorySelectionWindow window(host, NString("Pick"), NString(), Root(), okCancel);
    int32_t buttons = 0;
    // Counts only unnamed buttons directly in the window; a named button or one nested deeper does
    // not count.
    for (NControl* child : window.Children)
      if (child->Name.IsEmpty() && dynamic_cast<NButton*>(child)) ++buttons;
    EXPECT_EQ(buttons, okCancel ? 2 : 0);
  }
}

} // namespace
