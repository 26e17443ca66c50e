#include "drawer/software/NDrawerToNBitmap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawer/FakeStyle.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NControlDrawer.h"
#include "drawer/software/SoftwarePrimitives.h"
#include "graphics/bitmap/NBitmap.h"

namespace drawertonbitmaptest {

using Calls = std::vector<std::string>;

using SoftwareDrawer = WithPrimitives<NDrawerToNBitmap>;
using ControlDrawer = WithPrimitives<NControlDrawer>;

TEST(NDrawerToNBitmapTest, ReportsTheTargetsSizeAndKeepsItsClipInsideIt) {
  NBitmap target(100, 50);
  SoftwareDrawer drawer(&target);
  EXPECT_EQ(drawer.GetWidth(), 100);
  EXPECT_EQ(drawer.GetHeight(), 50);
  drawer.SetClipRect(NRect{-10, -10, 10000, 10000});
  NRect clip;
  drawer.GetClipRect(clip);
  EXPECT_EQ(clip, (NRect{0, 0, 99, 49}));
  EXPECT_EQ(target.Clip, clip);
  // A reversed rectangle is kept as it is and clips away everything.
  drawer.SetClipRect(NRect{10, 10, 5, 20});
  drawer.GetClipRect(clip);
  EXPECT_EQ(clip, (NRect{10, 10, 5, 20}));
  drawer.SetPixel({10, 10}, NColor(0x12345678u));
  EXPECT_EQ(*target.Pixel(10, 10), 0xffffffffu);
}

TEST(NDrawerToNBitmapTest, SetPixelWritesUnblendedInsideTheClipOnly) {
  NBitmap target(8, 8);
  target.Fill(0xff808080u);
  SoftwareDrawer drawer(&target);
  drawer.SetClipRect(NRect{2, 2, 5, 5});
  const NPoint outside[] = {{1, 3}, {6, 3}, {3, 1}, {3, 6}, {-1, -1}, {100, 2}};
  for (NPoint p : outside)
    drawer.SetPixel(p, NColor(0x00ff0000u));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(*target.Pixel(x, y), 0xff808080u) << x << "," << y;
  drawer.SetPixel({2, 5}, NColor(0x00ff0000u));
  drawer.SetPixel({5, 2}, NColor(0x7f010203u));
  EXPECT_EQ(*target.Pixel(2, 5), 0x00ff0000u);
  EXPECT_EQ(*target.Pixel(5, 2), 0x7f010203u);
}

TEST(NDrawerToNBitmapTest, EndLineToClosesThePolyLine) {
  NBitmap target(4, 4);
  SoftwareDrawer drawer(&target);
  drawer.LineTo({1, 1}, {});
  drawer.LineToF({2, 2}, {});
  EXPECT_EQ(drawer.LineCount, 2);
  drawer.EndLineTo();
  EXPECT_EQ(drawer.LineCount, 0);
}

TEST(NDrawerToNBitmapTest, TheHorizontalPolyLineIsAPolyLineWithTheBrushsColourAndWidth) {
  NBitmap target(4, 4);
  SoftwareDrawer drawer(&target);
  const NDrawPoint points[] = {{0, 1}, {2, 3}};
  drawer.PaintHorizontalPolyLine(points, 2, NDrawPen{0x80ff0000u, 3}, BlendMode::Screen, {4, 5});
  drawer.PaintHorizontalPolyLine(points, 1, NDrawPen{0xff000000u, 1});
  EXPECT_EQ(drawer.recorder.calls, (Calls{"PolyLineF [(0,1)(2,3)] pen 80ff0000 3 m4 (4,5)",
                                          "PolyLineF [(0,1)] pen ff000000 1 m1 (0,0)"}));
}

TEST(NDrawerToNBitmapTest, StyleQueriesGoToTheParent) {
  RecordingDrawer parent;
  SoftwareDrawer drawer(nullptr);
  drawer.Parent = &parent;
  EXPECT_EQ(drawer.GetColor(2), 0x11223344u);
  EXPECT_EQ(drawer.GetFont(-1), nullptr);
  EXPECT_EQ(parent.calls, (Calls{"GetColor 2", "GetFont -1"}));
}

TEST(NBlendDispatchTest, CallsTheKernelOfModes1To26OnceAndNothingElse) {
  for (int32_t mode = -1; mode <= 27; ++mode) {
    std::vector<int32_t> called;
    DispatchBlendMode("test", static_cast<BlendMode>(mode),
                      [&]<BlendMode M>() { called.push_back(static_cast<int32_t>(M)); });
    if (mode >= 1 && mode <= 26)
      EXPECT_EQ(called, std::vector<int32_t>{mode});
    else
      EXPECT_TRUE(called.empty()) << mode;
  }
  std::vector<int32_t> called;
  DispatchBlendMode("test", static_cast<BlendMode>(1000),
                    [&]<BlendMode M>() { called.push_back(static_cast<int32_t>(M)); });
  EXPECT_TRUE(called.empty());
}

std::vector<std::string> gLogged;

TEST(NBlendDispatchTest, AKernelsExceptionStaysInsideUnderThePrimitivesLabel) {
  gLogged.clear();
  const NSystemExceptionObserver previous =
      SetSystemExceptionObserver([](const NString& text) { gLogged.push_back(Printable(text)); });
  DispatchBlendMode("NDrawerToNBitmap::BitBlt", BlendMode::Copy,
                    [&]<BlendMode>() { NException::Raise(NString("swallowed")); });
  EXPECT_TRUE(gLogged.empty());
  DispatchBlendMode("NDrawerToNBitmap::BitBlt", BlendMode::Copy,
                    [&]<BlendMode>() { throw std::runtime_error("kernel"); });
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(gLogged, std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerToNBitmap::BitBlt"});
}

TEST(NDrawerToNBitmapTest, TheModulationColourIsWhiteWithTheGlobalAlpha) {
  EXPECT_EQ(ModulationColor(0).Value(), 0x00ffffffu);
  EXPECT_EQ(ModulationColor(0x80).Value(), 0x80ffffffu);
}

TEST(NControlDrawerTest, AnswersTheStyleQueriesFromTheControlsStyleWithItsStateAndFont) {
  FakeStyle style;
  FakeStyle windowStyle;
  style.forWindow = &windowStyle;
  StatefulControl window;
  StatefulControl control;
  control.window = &window;
  control.state = 3;
  control.font = 1; // a bold control: its captions' font -1
  NBitmap target(10, 10);
  ControlDrawer drawer(&target, &control, &style);
  EXPECT_EQ(style.window_, &window);
  EXPECT_EQ(drawer.GetState(), 3);
  EXPECT_EQ(drawer.ElementAlpha, 0);

  EXPECT_EQ(drawer.GetColor(4), 0xff000004u);
  EXPECT_EQ(windowStyle.control_, &control);
  drawer.SetState(9);
  EXPECT_EQ(drawer.AdjustColor(0x80402010u), 0x804020efu);
  EXPECT_EQ(drawer.GetIcon(7), &windowStyle.icon);
  EXPECT_EQ(drawer.GetBitmap(2), &windowStyle.bitmap);
  EXPECT_EQ(drawer.GetFont(-1), &windowStyle.font);
  EXPECT_EQ(drawer.GetMetric(5), 45);
  EXPECT_EQ(drawer.ScaleX(4), 8);
  EXPECT_EQ(drawer.ScaleY(4), 12);
  EXPECT_EQ(windowStyle.calls,
            (Calls{"GetColor 4 3", "AdjustColor 2151686160 9", "GetIcon 7", "GetBitmap 2",
                   "GetFont 1", "GetMetric 5", "ScaleX 4", "ScaleY 4"}));
  // A parent, had it one, is never asked.
  RecordingDrawer parent;
  drawer.Parent = &parent;
  drawer.GetColor(1);
  EXPECT_TRUE(parent.calls.empty());
}

TEST(NControlDrawerTest, WithoutAControlTheStateIs1AndFontMinus1IsFont0) {
  FakeStyle style;
  ControlDrawer drawer(nullptr, nullptr, &style, true);
  EXPECT_EQ(drawer.GetState(), 1);
  EXPECT_EQ(drawer.ElementAlpha, 90);
  drawer.GetFont(-1);
  EXPECT_EQ(style.calls.back(), "GetFont 0");
  EXPECT_EQ(style.control_, nullptr);
}

TEST(NControlDrawerTest, WithoutAStyleEveryQueryAnswersNeutrally) {
  StatefulControl control;
  ControlDrawer drawer(nullptr, &control, nullptr, true);
  EXPECT_EQ(drawer.ElementAlpha, 0);
  EXPECT_EQ(drawer.GetIcon(0), nullptr);
  EXPECT_EQ(drawer.GetBitmap(0), nullptr);
  EXPECT_EQ(drawer.GetFont(-1), nullptr);
  EXPECT_EQ(drawer.GetColor(0), 0u);
  EXPECT_EQ(drawer.AdjustColor(0x12345678u), 0x12345678u);
  EXPECT_EQ(drawer.GetMetric(3), 0);
  EXPECT_EQ(drawer.ScaleX(6), 6);
  EXPECT_EQ(drawer.ScaleY(6), 6);
  EXPECT_EQ(drawer.GetState(), 3);
}

} // namespace drawertonbitmaptest
