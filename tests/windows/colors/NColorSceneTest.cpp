// The colour field and the colour editor painted by their window's painter
// through the software drawer, written as PNGs under the build folder and
// compared with the committed references.

#include <gtest/gtest.h>

#include "controls/PaintedWindowFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/controls/NLayout.h"
#include "windows/colors/NColorEditor.h"
#include "windows/colors/NColorField.h"

// The header below is plain text to the preprocessor, so both names have to be defined ahead of
// its include to be visible in it.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NColorSceneTest = PaintedWindowTest;

TEST_F(NColorSceneTest, TheFieldPaintsAsTheReferenceShows) {
  const NSize size{330, 270};
  NControl& window = MakeWindow(size);
  NColorField& field = *new NColorField(&window, NString("field"));
  field.Pos = {6, 6};
  // From the corner at 6, 6 the field ends at 318 across and 262 down, so it lies wholly inside
  // the 330 by 270 scene.
  field.Size = {312, 256};
  field.Hue = 150, field.Saturation = 180, field.Value = 200;
  // Rendered by explicit calls, and only once hue, saturation and value are all assigned.
  field.RenderStrip();
  field.RenderSquare();
  Layout(window);

  NBitmap scene;
  scene.Create(size.Width, size.Height);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("color-field", scene, 2, 0);
}

TEST_F(NColorSceneTest, TheEditorPaintsAsTheReferenceShows) {
  style->OpenFonts(13);
  const NSize size{720, 620};
  NControl& window = MakeWindow(size);
  NColorEditor& editor = *new NColorEditor(&window, NString("Editor"), NColorReference());
  LastLayoutOf(window).AddChild(editor);
  // The two calls differ in alpha and in the last flag: this colour has alpha 0xC0, 192 of 255,
  // the next one is opaque.
  editor.SetColor(0xC02080C0u, true, true);
  editor.SetColor(0xFFE0A030u, true, false);
  Layout(window);

  NBitmap scene;
  scene.Create(size.Width, size.Height);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("color-editor", scene, 8, 60);
}

} // namespace
