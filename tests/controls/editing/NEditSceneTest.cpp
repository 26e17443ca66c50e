// The edit's scene: a single-line edit with a selection and its caret, and a
// wrapped multi-line edit with a selection across a line end and the caret on
// its second line, painted by their window's painter through the software
// drawer, written as a PNG under the build folder and compared with the
// committed reference.

#include <gtest/gtest.h>

#include "tests/controls/EditFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NEditSceneTest = EditTest;

TEST_F(NEditSceneTest, SelectionAndCaretPaintAsTheReferenceShows) {
  window->LayoutActive = true;
  NEdit& single = MakeEdit("Selected text here", false, {150, 18});
  single.SetSelection(0, 8);
  single.SetCursorPos(13);
  NEdit& multi = MakeEdit("A wrapped text box that holds a few lines", true, {110, 48});
  multi.Pos = {10, 36};
  multi.ComputeTotalPos();
  multi.SetSelection(5, 20);
  multi.SetCursorPos(20);
  Layout(*window);
  single.CaretPhase = multi.CaretPhase = true;

  NBitmap scene;
  scene.Create(170, 94);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(*window, drawer);
  ExpectSceneMatchesReference("edit-selection-caret", scene, 8, 40);
}

} // namespace
