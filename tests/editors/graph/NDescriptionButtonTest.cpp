// The envelope menu's pieces: a curvature icon drawn into an alpha mask and
// shown by a mask caption above its text, and the two description buttons
// with their bold title over a line of explanation, painted through the
// software drawer and compared with the committed reference.

#include <gtest/gtest.h>

#include "controls/standard/NButton.h"
#include "controls/standard/NWindowPainter.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NDescriptionButton.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "markup/NMarkupCaption.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// A curvature icon as the menu draws one: a bent line of segments ending
// in two dots.
void DrawCurveIcon(NAlphaMask& icon) {
  icon.Create(24, 16);
  icon.Fill(0);
  icon.ClipToWhole();
  NPointD last{2, 13};
  for (int32_t i = 1; i <= 10; ++i) {
    const double t = i / 10.0;
    const NPointD next{2 + 20 * t, 13 - 10 * t * t};
    icon.DrawLine(last, next, 255);
    last = next;
  }
  icon.FillCircle({2, 13}, 2, 255);
  icon.FillCircle({22, 3}, 2, 255);
}

class DescriptionButtonTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    InstallMarkupCaptions();
  }
};

TEST_F(DescriptionButtonTest, TheMaskCaptionShowsItsMaskInTheStyleColour) {
  NAlphaMask icon;
  DrawCurveIcon(icon);
  const NCaptionHandle caption = MakeMaskCaption("Curve", icon, 1, NCaption::kImageLeft);
  ASSERT_NE(caption.Get(), nullptr);
  EXPECT_EQ(caption.UseCount(), 1);
  EXPECT_EQ(caption.GetText(), NString("Curve"));
  EXPECT_EQ(caption.Get()->ImageKind, NCaption::kImageAlphaMask);
  EXPECT_EQ(caption.Get()->Image, &icon);
  EXPECT_EQ(caption.Get()->MaskColorIndex, 1);
  EXPECT_EQ(caption.Get()->ImagePosition, NCaption::kImageLeft);
  EXPECT_TRUE(caption.Get()->Flags & NCaption::HasText);
  EXPECT_TRUE(caption.Get()->Flags & NCaption::HasImage);
}

TEST_F(DescriptionButtonTest, TheButtonsShowTheirTitleAndDescription) {
  NControl& window = MakeWindow({372, 150});
  NAlphaMask icon;
  DrawCurveIcon(icon);
  NCaptionHandle curve = MakeMaskCaption("Curve", icon, 1, NCaption::kImageLeft);
  curve.Edit().ImagePosition = NCaption::kImageAbove;
  NButton& iconButton = *new NButton(&window, NString("Curve"), curve);
  iconButton.Pos = {6, 6};
  iconButton.Size = {60, 40};

  NButton* clearCurvature =
      CreateDescriptionButton(&window, NString("Clear"), "Clear curvature",
                              "Sets the curvature to the default value, a straight line.");
  NButton* clearSmoothing =
      CreateDescriptionButton(&window, NString("Clear"), "Clear smoothing",
                              "Sets the smoothing length to zero, thus smoothing is disabled.");
  ASSERT_EQ(clearCurvature->Parent, &window);
  EXPECT_TRUE(clearCurvature->CaptionHandle.IsMarkup());
  EXPECT_EQ(clearCurvature->CaptionHandle.UseCount(), 1) << "a caption of its own";
  clearCurvature->Pos = {6, 52};
  clearCurvature->Size = {100, 44};
  clearSmoothing->Pos = {6, 100};
  clearSmoothing->Size = {100, 44};

  // The layout widens each button to its whole face.
  Layout(window);
  NMeasuringDrawer measuring(*clearSmoothing);
  int32_t width = 0, height = 0;
  clearSmoothing->CaptionHandle.Get()->GetSize(clearSmoothing->CaptionHandle, measuring.Get(),
                                               width, height);
  EXPECT_GE(clearSmoothing->ClientRect.Right - clearSmoothing->ClientRect.Left + 1, width);
  EXPECT_GE(clearSmoothing->ClientRect.Bottom - clearSmoothing->ClientRect.Top + 1, height);
  NBitmap scene;
  scene.Create(window.Size.Width, window.Size.Height);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("description-buttons", scene, 8, 40);
}

} // namespace
