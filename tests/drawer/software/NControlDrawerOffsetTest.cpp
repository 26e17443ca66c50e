/*
 * Checks a control's drawer that works over a window's drawer: painting and clipping go to the
 * parent moved by the control's position, while colours, fonts and metrics come from a style asked
 * on the control's behalf. The fakes log their calls as text, so a test can tell who was asked,
 * with what and in which order.
 */
#include "drawer/software/NControlDrawerOffset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/FakeStyle.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/SoftwarePrimitives.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

using Calls = std::vector<std::string>;

TEST(NControlDrawerOffsetTest, PaintsIntoTheWindowsDrawerInTheControlsCoordinates) {
  NBitmap window(100, 50);
  WithPrimitives<NDrawerToNBitmap> windowDrawer(&window);
  StatefulControl control;
  FakeStyle style;
  NControlDrawerOffset drawer(&windowDrawer, {10, 20}, 30, 0, &control, &style);
  EXPECT_EQ(drawer.GetWidth(), 30);
  EXPECT_EQ(drawer.GetHeight(), 30);
  drawer.SetClipRect(NRect{-10, -20, 4, 4});
  // The offset (10, 20) is added to both corners: (-10, -20) becomes (0, 0) and (4, 4) becomes
  // (14, 24).
  EXPECT_EQ(window.Clip, (NRect{0, 0, 14, 24}));
  NRect clip;
  drawer.GetClipRect(clip);
  EXPECT_EQ(clip, (NRect{-10, -20, 4, 4}));
  drawer.SetPixel({-10, -20}, NColor(0x11223344u));
  drawer.SetPixel({4, 4}, NColor(0x55667788u));
  // Clip edges are inclusive, so (4, 4) is the last pixel painted; (5, 5) lands on (15, 25),
  // outside, and the window keeps its initial 0xffffffff there.
  drawer.SetPixel({5, 5}, NColor(0));
  EXPECT_EQ(*window.Pixel(0, 0), 0x11223344u);
  EXPECT_EQ(*window.Pixel(14, 24), 0x55667788u);
  EXPECT_EQ(*window.Pixel(15, 25), 0xffffffffu);
}

TEST(NControlDrawerOffsetTest, AnswersStyleQueriesFromItsOwnContextNeverTheParent) {
  RecordingDrawer parent;
  StatefulControl control;
  control.state = 2;
  FakeStyle style;
  NControlDrawerOffset drawer(&parent, {10, 20}, 0, 0, &control, &style, true);
  EXPECT_EQ(drawer.ElementAlpha, 90);
  EXPECT_EQ(drawer.GetColor(3), 0xff000003u);
  EXPECT_EQ(style.control_, &control);
  EXPECT_EQ(drawer.GetFont(-1), &style.font);
  EXPECT_EQ(drawer.GetMetric(1), 41);
  EXPECT_EQ(drawer.ScaleY(5), 15);
  drawer.SetState(6);
  EXPECT_EQ(drawer.GetState(), 6);
  EXPECT_EQ(drawer.AdjustColor(0x10u), 0xefu);
  EXPECT_TRUE(parent.calls.empty());
  // The list fixes the order too: two style calls come before the first query, the colour is asked
  // for with the control's state 2, and AdjustColor with the 6 set later.
  EXPECT_EQ(style.calls, (Calls{"GetForWindow", "GetTextShadowAlpha", "GetColor 3 2", "GetFont 0",
                                "GetMetric 1", "ScaleY 5", "AdjustColor 16 6"}));
}

TEST(NControlDrawerOffsetTest, AMeasuringDrawerAnswersTheStyleAndDrawsNothing) {
  FakeStyle style;
  auto* drawer = new NControlDrawerOffset(nullptr, {}, 0, 0, nullptr, &style);
  EXPECT_EQ(drawer->GetState(), 1);
  EXPECT_EQ(drawer->GetFont(-1), &style.font);
  EXPECT_EQ(style.calls.back(), "GetFont 0");
  EXPECT_EQ(style.control_, nullptr);
  drawer->FillRectangle({0, 0, 9, 9}, NColor(0xff000000u), BlendMode::Copy);
  drawer->SetPixel({0, 0}, NColor(0xff000000u));
  // Given back to the paint service, which deletes it through the interface.
  delete static_cast<NDrawer*>(drawer);
}

} // namespace
