// A question box as the user sees it under the built-in style: painted on
// the headless window system while it runs, written as a PNG under the
// build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "editor/dialogs/NMessageBox.h"
#include "graphics/bitmap/NBitmap.h"
#include "text/format/NFormat.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITOR_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using MessageBoxSceneTest = DialogTest;

TEST_F(MessageBoxSceneTest, AQuestionOverAFileName) {
  const NString question =
      NFormat(
          NString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
          .Arg(NString("Bass &amp; Drums.preset"))
          .GetText();
  NBitmap scene;
  // The box paints first: the steps' keys wait ahead of its paint message.
  Plan({Look([&](NControl& box) {
          // The native paint takes the window's size from WindowSize, which
          // nothing sets for a control window: given here as the painted
          // windows' fixture gives it.
          box.WindowSize = box.Size;
          box.MarkAllDirty();
          ::InvalidateRect(Native(box), nullptr, 0);
          UpdateWindow(Native(box));
          ASSERT_TRUE(system->GetScreenShot(&box, scene));
        }),
        Press("Button1")});
  EXPECT_FALSE(NMessageBox::Question(*parent, question, false));
  ASSERT_GT(scene.Width, 0);
  ExpectSceneMatchesReference("message-box-question", scene, 8, 40);
}

} // namespace
