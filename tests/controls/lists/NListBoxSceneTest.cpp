// A list box with check boxes in the three states, a multiple selection and
// a disabled item, painted by its window's painter through the software
// drawer, written as a PNG under the build folder and compared with the
// committed reference.

#include <gtest/gtest.h>

#include "tests/controls/ListBoxFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NListBoxSceneTest = ListBoxTest;

TEST_F(NListBoxSceneTest, AListWithChecksPaintsAsTheReferenceShows) {
  NControl& window = MakeWindow({160, 112});
  NListBox& list = *new NListBox(&window, NString("List"));
  list.SetModel(MakeModel(8), true);
  list.Flags |= NListBox::kMultiSelect;
  list.ItemCheckBoxes = true;
  list.Pos = {8, 8};
  list.Size = {144, 96};
  for (int32_t i : {1, 2}) list.GetItem(i)->SetCheck(i);
  list.GetItem(4)->SetCheck(1);
  list.GetItem(3)->SetEnabled(false);
  list.GetItem(5)->SetHasCheckBox(false);
  Layout(window);
  list.SetItemSelected(2, true, false);
  list.SetItemSelected(4, true, false);
  list.SelectItem(4, false);
  window.MarkAllDirty();

  NBitmap scene;
  scene.Create(160, 112);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("list-box-checks", scene, 8, 40);
}

} // namespace
