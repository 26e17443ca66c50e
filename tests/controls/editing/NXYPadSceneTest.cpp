// The XY pad's scene: a square pad with its axes, grid, axis names and value
// text, a square pad with an origin and corner captions, and a circular pad
// of five corners, painted by their window's painter through the software
// drawer, written as a PNG under the build folder and compared with the
// committed reference.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/editing/NXYPad.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/fonts/NFontFace.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using NXYPadSceneTest = PaintedWindowTest;

NValueDouble* Value(double position) {
  auto* value = new NValueDouble(NValueRef<double>(0.0), 0, 1);
  value->SetNormalized(position);
  return value;
}

NXYPad& Pad(NControl& window, const char* name, double x, double y, int32_t corners, NPoint pos,
            NSize size) {
  NXYPad& pad = *new NXYPad(&window, NString::FromAnsi(name), NString("X"), Value(x), NString("Y"),
                            Value(y), true, true, corners);
  pad.Pos = pos;
  pad.Size = size;
  return pad;
}

TEST_F(NXYPadSceneTest, PadsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({400, 140});
  style->shadow = 0;
  Pad(window, "Plain", 0.3, 0.7, 4, {6, 6}, {128, 128});

  NXYPad& captions = Pad(window, "Captions", 0.75, 0.25, 4, {138, 6}, {128, 128});
  captions.SetCornerCountWithCaptions(4);
  captions.GeometryFlags |= NXYPad::kAxes;
  captions.OriginX = captions.OriginY = 0.5;
  const char* const names[] = {"A", "B", "C", "D"};
  for (int32_t i = 0; i < 4; ++i)
    captions.CornerCaptions[i] =
        NCaptionHandle(NString::FromAnsi(names[i]), NCaptionHandle::kCentred);

  // Corner captions show only on four corners: these stay unseen.
  NXYPad& circle = Pad(window, "Circle", 0.8, 0.9, 5, {270, 6}, {124, 128});
  circle.DisplayFlags |= NXYPad::kCornerCaptions;
  for (NCaptionHandle& caption : circle.CornerCaptions)
    caption = NCaptionHandle(NString("corner"), NCaptionHandle::kCentred);
  Layout(window);

  NBitmap scene;
  scene.Create(400, 140);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("xy-pads", scene, 8, 40);
}

// Names outside the pad take the font's height and one pixel beside and
// below it; the Y name's mask is rendered on first use and again after the
// style resources were released.
TEST_F(NXYPadSceneTest, AxisNamesOutsideTakeTheirRoomAndTheMaskFollowsTheStyle) {
  NControl& window = MakeWindow({150, 100});
  NXYPad& pad = Pad(window, "Pad", 0.5, 0.5, 4, {0, 0}, {150, 100});
  Layout(window);
  const NRect client = pad.ClientRect;
  const int32_t d = style->normal.face->lineHeight + 1;
  ASSERT_GT(d, 1);
  EXPECT_EQ(pad.GetPadRect(), client); // inside by default
  pad.DisplayFlags |= NXYPad::kAxisNamesOutside;
  EXPECT_EQ(pad.GetPadRect(),
            (NRect{client.Left + d, client.Top, client.Right, client.Bottom - d}));
  pad.YName = NString();
  EXPECT_EQ(pad.GetPadRect(), (NRect{client.Left, client.Top, client.Right, client.Bottom - d}));
  pad.YName = NString("Gain");

  NBitmap scene;
  scene.Create(150, 100);
  NDrawerToNBitmap drawer(&scene);
  EXPECT_EQ(pad.YLabelMask.Area(), 0);
  window.MarkAllDirty();
  Paint(window, drawer);
  EXPECT_GT(pad.YLabelMask.Area(), 0);
  EXPECT_GT(pad.YLabelMask.Height, pad.YLabelMask.Width); // it reads upwards
  pad.ReleaseStyleResources();
  EXPECT_EQ(pad.YLabelMask.Area(), 0);
}

} // namespace
