// A rich directory tree as a user sees it: the root row, folders in natural
// order with the priority folder last, a bold row chosen by ".dirsettings",
// folder icons and the open boxes of folders with sub-folders, painted by
// its window's painter through the software drawer and compared with the
// committed reference.

#include <gtest/gtest.h>

#include "DirectoryTreeFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "modular/product/ProductImages.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITOR_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class NDirectoryTreeSceneTest : public DirectoryTreeTest {};

TEST_F(NDirectoryTreeSceneTest, RichTreePaintsAsTheReferenceShows) {
  RegisterProductImages();
  FolderTree disk({"Kit 10", "Kit 2/Snares", "Loops"});
  disk.Settings("Drums", "font=\"bold\"");
  disk.Settings("Favourite Kits", "priority=\"1\"");
  style->metrics[0] = 4;
  NDirectoryTree& tree = MakeDirectoryTree(disk.Text(), true);
  tree.SelectPath(NString("Kit 2"), false);
  Layout(*tree.Parent);

  NBitmap scene;
  scene.Create(260, 220);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(*tree.Parent, drawer);
  ExpectSceneMatchesReference("directory-tree", scene, 8, 40);
}

} // namespace
