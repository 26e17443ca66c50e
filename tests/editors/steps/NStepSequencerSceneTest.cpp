// The scene of the step sequencer window over a generator's sequence: the
// type buttons with their icons, the rendered cycle with its step marks and
// quantization levels, the knobs, the random buttons and the dialog row,
// painted by the window's painter through the software drawer and compared
// with the committed reference.

#include <gtest/gtest.h>

#include "controls/PaintedWindowFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/steps/NStepSequencerEditor.h"
#include "graphics/bitmap/NBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using StepSequencerSceneTest = PaintedWindowTest;

TEST_F(StepSequencerSceneTest, TheWindowWithAGeneratorPaintsAsTheReferenceShows) {
  // Labels, major and minor grid lines.
  style->metrics[38] = 110;
  style->metrics[39] = 45;
  style->metrics[40] = 230;
  NControl& caller = MakeWindow({100, 100});
  NSignalGenerator generator;
  generator.StepCount = 8;
  generator.StepBaseLowest = 0;
  generator.StepQuantization = 5;
  const double levels[8] = {1, 0.5, -0.5, 0, -1, 0.5, 1, -0.5};
  const int32_t types[8] = {0, 1, 11, 0, 17, 21, 6, 0};
  for (int32_t i = 0; i < 8; ++i) {
    generator.EditShape.StepValues[i] = levels[i];
    generator.StepTypes[i] = types[i];
  }
  NStepSequencerEditor editor(caller, NString("SignalGenerator_StepSequencer"),
                              NString("Step sequencer"), &generator.StepCount,
                              generator.EditShape.StepValues, &generator);
  editor.Layer.selectedType = 11;
  editor.ResizableFromContent = false;
  editor.movetoscreencenter = editor.autosavestate = false;
  editor.Size = editor.WindowSize = {520, 420};
  editor.visible = editor.LayoutActive = true;
  Layout(editor);

  NBitmap scene;
  scene.Create(520, 420);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(editor, drawer);
  ExpectSceneMatchesReference("step-editor", scene, 8, 60);
}

} // namespace
