// A tree with lines, open and closed branches, check boxes in their three
// states, a disabled item and the selection, its open states and selection
// restored from a stored state, painted by its window's painter through the
// software drawer, written as a PNG under the build folder and compared with
// the committed reference.

#include <gtest/gtest.h>

#include "tests/controls/TreeControlFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NTreeControlSceneTest = TreeControlTest;

TEST_F(NTreeControlSceneTest, ATreeWithChecksPaintsAsTheReferenceShows) {
  NTreeControl& tree = MakeTree(R"(<treecontrol checkboxes="1" open="0"><item text="Library">
    <item text="Drums" check="1"><item text="Kick"/><item text="Snare" check="2"/>
      <item text="Hats" enabled="0"/></item>
    <item text="Bass" hascheckbox="0"><item text="Sub"/></item>
    <item text="Keys" check="1"><item text="Piano"/></item>
  </item></treecontrol>)");
  NXmlElement state;
  ParseDescription(state, R"(<Tree open="1"><item id="drums" open="1" check="1">
    <item id="snare" check="2"/></item><item id="keys" check="1"/>
    <selected><item id="Drums"/><item id="Snare"/></selected></Tree>)");
  tree.LoadWindowState(state);
  NControl& window = *tree.Parent;
  window.Size = window.WindowSize = {180, 140};
  window.VisibleRect = window.ClientRect = {0, 0, 179, 139};
  tree.Pos = {8, 8};
  tree.Size = {164, 124};
  Layout(window);
  window.MarkAllDirty();

  NBitmap scene;
  scene.Create(180, 140);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("tree-checks", scene, 8, 40);
}

} // namespace
