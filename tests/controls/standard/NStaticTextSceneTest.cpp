// The static controls' scene: a static text, a label beside a colour box, a
// framed panel holding a static, and a progress bar at 60 %, painted by
// their window's painter through the software drawer, written as a PNG
// under the build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NColorBox.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NProgressBar.h"
#include "controls/standard/NStaticText.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

NCaptionHandle Caption(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

template <class Control>
Control& Place(Control& control, NPoint pos, NSize size) {
  control.Pos = pos;
  control.Size = size;
  return control;
}

using NStaticTextSceneTest = PaintedWindowTest;

TEST_F(NStaticTextSceneTest, StaticControlsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({220, 124});
  style->metrics[0] = 4; // the caption's content spacing
  style->metrics[46] = 255;
  style->shadow = 0;
  Place(*new NStaticText(&window, NString("Text"), Caption("Static text")), {8, 6}, {120, 16});
  Place(*new NLabel(&window, NString("Label"), Caption("Label:")), {8, 28}, {56, 16});
  NColorBox& box = Place(*new NColorBox(&window, NString("ColorBox")), {68, 28}, {40, 16});
  box.ColorIndex = 2;
  box.CornerRadius = 4;
  NColorBox& framedBox = Place(*new NColorBox(&window, NString("ColorBoxPrevious")), {114, 28},
                               {40, 16});
  framedBox.ExplicitColor = 0xFF30A040u;
  framedBox.Inset = 3;
  NPanel& panel = Place(*new NPanel(&window, NString("Panel"), true), {8, 52}, {204, 36});
  Place(*new NStatic(&panel, NString("Inside"), Caption("Inside a panel"), false), {8, 10},
        {140, 16});
  NProgressBar& bar = Place(*new NProgressBar(&window, NString("Progress")), {8, 98}, {204, 18});
  bar.Value = 60;
  Layout(window);

  NBitmap scene;
  scene.Create(220, 124);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("static-controls", scene, 8, 40);
}

} // namespace
