// The product's editor rendered headless at its default size.

#include "ProductEditorFixture.h"

#include <string>

// The scenes of the editor's tests and their references.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITOR_TEST_DATA
#include "drawer/SceneReference.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

TEST_F(ProductEditorTest, HeadlessPng) {
  NAudioPluginEditor& editor = OpenEditor();
  editor.UpdateNow();
  NBitmap shot;
  editor.TakeWindowScreenshot(shot);
  std::string error;
  const std::string output = std::string(CONTROLS_SCENE_OUTPUT) + "/product-editor.png";
  std::filesystem::create_directories(CONTROLS_SCENE_OUTPUT);
  ASSERT_TRUE(WriteScenePng(output, shot, error)) << error;
  std::cout << "editor: " << output << " " << shot.Width << "x" << shot.Height << "\n";
}

} // namespace
