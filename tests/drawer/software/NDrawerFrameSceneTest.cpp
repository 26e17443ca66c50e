// Visual check: a skin drawn through the software drawer's composite
// operations: bitmaps by layout and as nine-part borders, the named and
// double gradients, clipped gradients, and a bevel frame of every corner
// type; the last row stretches: layouts, scaled corners, a centred bitmap
// and width fits. Written as a PNG file under the build folder and compared
// exactly with the reference in tests/drawer/data. A scene that differs
// prints both paths; look at them before replacing the reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "drawer/SceneReference.h"
#include "graphics/bitmap/ScenePng.h"

namespace drawerframescenetest {

using FrameDrawer = NDrawerToNBitmap;

constexpr int32_t kCell = 64, kColumns = 6, kRows = 6;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// A grey checkerboard, so that translucent drawing shows.
void Page(NBitmap& page) {
  page.SetSize(kCell * kColumns, kCell * kRows);
  for (int32_t y = 0; y < page.Height; ++y)
    for (int32_t x = 0; x < page.Width; ++x)
      *page.Pixel(x, y) = (x / 8 + y / 8) % 2 ? Bgra(70, 70, 70, 255) : Bgra(100, 100, 100, 255);
}

NRect CellRect(int32_t index) {
  const int32_t left = index % kColumns * kCell, top = index / kColumns * kCell;
  return {left, top, left + kCell - 1, top + kCell - 1};
}

NRect Inset(const NRect& r, int32_t by) {
  return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

// A 24 x 24 button skin: a dark rim two pixels wide with corners cut round
// and see-through outside them, a light bevel inside, and a blue face whose
// middle rows carry a stripe, so that tiles and edges show where they repeat.
void Button(NBitmap& skin) {
  skin.SetSize(24, 24);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const int32_t dx = std::min(x, 23 - x), dy = std::min(y, 23 - y);
      const int32_t cx = std::max(0, 6 - dx), cy = std::max(0, 6 - dy);
      const int32_t d2 = cx * cx + cy * cy;
      uint32_t pixel = Bgra(200, 110, 40, 255);
      if (d2 > 36)
        pixel = 0;
      else if (d2 > 20 || dx < 2 || dy < 2)
        pixel = Bgra(30, 20, 10, 255);
      else if (dx < 4 || dy < 4)
        pixel = Bgra(255, 230, 200, 255);
      else if (y % 4 == 0)
        pixel = Bgra(255, 180, 90, 255);
      *skin.Pixel(x, y) = pixel;
    }
}

// A 10 x 10 tile: a diagonal over two colours, half see-through.
void Tile(NBitmap& tile) {
  tile.SetSize(10, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x)
      *tile.Pixel(x, y) = x == y  ? Bgra(255, 255, 255, 255)
                          : x > y ? Bgra(40, 200, 240, 255)
                                  : Bgra(240, 80, 40, 128);
}

void Layouts(FrameDrawer& drawer, const NBitmap& skin, const NBitmap& tile) {
  // A tile repeated two and a half times across, from the cell's corner.
  const NRect tiled = Inset(CellRect(0), 4);
  drawer.PaintBitmap({tiled.Left, tiled.Top, tiled.Left + 24, tiled.Top + 9}, tile, {0, 0, 9, 9},
                     BitmapLayout::Pattern, 255, BlendMode::AlphaBlend);
  drawer.PaintBitmap({tiled.Left, tiled.Top + 14, tiled.Right, tiled.Bottom}, tile, {2, 2, 7, 7},
                     BitmapLayout::Pattern, 200, BlendMode::AlphaBlend);
  // Nine parts: wide, tall and large, the edges and the face tiled; the
  // same size as the skin is one blit.
  const NRect wide = CellRect(1), tall = CellRect(2), large = CellRect(3), same = CellRect(4);
  const auto border = [&](const NRect& destination, NPoint corner) {
    drawer.PaintBitmapBorder(destination, skin, {0, 0, 23, 23}, corner, BitmapLayout::Pattern,
                             BitmapLayout::Pattern, BitmapLayout::Pattern, 255,
                             BlendMode::AlphaBlend, 1.0);
  };
  border({wide.Left + 2, wide.Top + 4, wide.Right - 2, wide.Top + 27}, {8, 8});
  border({wide.Left + 2, wide.Top + 32, wide.Right - 2, wide.Top + 59}, {8, 4});
  border({tall.Left + 4, tall.Top + 2, tall.Left + 27, tall.Bottom - 2}, {8, 8});
  border({tall.Left + 32, tall.Top + 2, tall.Left + 59, tall.Bottom - 2}, {0, 8});
  border(Inset(large, 2), {8, 8});
  border({same.Left + 20, same.Top + 20, same.Left + 43, same.Top + 43}, {8, 8});
  // Disabled layouts draw nothing.
  drawer.PaintBitmap(Inset(CellRect(5), 4), tile, {0, 0, 9, 9}, BitmapLayout::Disabled, 255,
                     BlendMode::AlphaBlend);
}

const NColor kBlue(Bgra(255, 90, 20, 255)), kAmber(Bgra(20, 190, 255, 160));

void Gradients(FrameDrawer& drawer) {
  for (int32_t type = 0; type < 8; ++type)
    drawer.FillGradient(Inset(CellRect(kColumns + type), 4), kBlue, kAmber, GradientType(type),
                        BlendMode::AlphaBlend);
  // Double gradients by direction, and a gradient cut by a clip through
  // its middle, each line in the colour of its place in the whole.
  drawer.FillDoubleGradient(Inset(CellRect(kColumns + 8), 4), kBlue, kAmber, 2,
                            BlendMode::AlphaBlend);
  drawer.FillDoubleGradient(Inset(CellRect(kColumns + 9), 4), kBlue, kAmber, 1,
                            BlendMode::AlphaBlend);
  const NRect cut = Inset(CellRect(kColumns + 10), 4);
  drawer.SetClipRect(NRect{cut.Left + 10, cut.Top + 10, cut.Right - 10, cut.Bottom - 10});
  drawer.FillRectangleGradient(cut, kBlue, kAmber, 1, BlendMode::AlphaBlend);
  drawer.SetClipRect(NRect{0, 0, 10000, 10000});
  // Corners given reversed are put in order.
  const NRect reversed = Inset(CellRect(kColumns + 11), 4);
  drawer.FillRectangleGradient({reversed.Right, reversed.Bottom, reversed.Left, reversed.Top},
                               NColor(Bgra(255, 255, 255, 255)), NColor(Bgra(0, 0, 0, 255)), 2,
                               BlendMode::AlphaBlend);
}

void BevelFrames(FrameDrawer& drawer) {
  for (int32_t type = 0; type < 11; ++type) {
    NRectangleStyle style;
    style.Rect = Inset(CellRect(3 * kColumns + type), 5);
    style.BorderWidth = 4;
    style.CornerSize = 9;
    style.BorderColor = NColor(Bgra(240, 240, 255, 255));
    style.FillColor = NColor(Bgra(200, 60, 30, 255));
    style.SecondFillColor = NColor(Bgra(60, 220, 255, 200));
    style.Gradient = GradientType::VerticalDouble;
    style.Corner = CornerType(type);
    drawer.PaintBevelFrame(style);
  }
  // A flat fill with a thin outline, and a border over nothing.
  NRectangleStyle thin;
  thin.Rect = Inset(CellRect(4 * kColumns + 5), 8);
  thin.BorderWidth = 1;
  thin.BorderColor = NColor(Bgra(0, 255, 255, 255));
  thin.FillColor = thin.SecondFillColor = NColor(Bgra(120, 40, 90, 255));
  drawer.PaintBevelFrame(thin);
  thin.Rect = Inset(thin.Rect, 12);
  thin.BorderWidth = 3;
  thin.FillColor = thin.SecondFillColor = NColor();
  drawer.PaintBevelFrame(thin);
}

void Stretches(FrameDrawer& drawer, const NBitmap& skin) {
  const int32_t row = 5 * kColumns;
  const NRect whole{0, 0, 23, 23};
  // The skin scaled both ways, then stretched down and repeated across, and
  // stretched across and repeated down.
  drawer.PaintBitmap(Inset(CellRect(row), 4), skin, whole, BitmapLayout::Stretch, 255,
                     BlendMode::AlphaBlend);
  const NRect oneAxis = CellRect(row + 1);
  drawer.PaintBitmap({oneAxis.Left + 2, oneAxis.Top + 2, oneAxis.Right - 2, oneAxis.Top + 29}, skin,
                     {0, 0, 11, 23}, BitmapLayout::HPattern, 255, BlendMode::AlphaBlend);
  drawer.PaintBitmap({oneAxis.Left + 2, oneAxis.Top + 34, oneAxis.Right - 2, oneAxis.Bottom - 2},
                     skin, {0, 0, 23, 11}, BitmapLayout::VPattern, 255, BlendMode::AlphaBlend);
  // Nine parts whose corners do not fit (scaled to 0.7 and less), and
  // corners scaled up twice over; the edges and the face stretch.
  const auto border = [&](const NRect& destination, double scale) {
    drawer.PaintBitmapBorder(destination, skin, whole, {8, 8}, BitmapLayout::Stretch,
                             BitmapLayout::Stretch, BitmapLayout::Stretch, 255,
                             BlendMode::AlphaBlend, scale);
  };
  const NRect small = CellRect(row + 2), large = CellRect(row + 3);
  border({small.Left + 4, small.Top + 4, small.Left + 15, small.Bottom - 4}, 1.0);
  border({small.Left + 22, small.Top + 4, small.Right - 4, small.Top + 13}, 1.0);
  border({small.Left + 22, small.Top + 20, small.Right - 4, small.Bottom - 4}, 1.0);
  border(Inset(large, 2), 2.0);
  // A centred stretch, half size and enlarged.
  const NRect centred = CellRect(row + 4);
  drawer.StretchBltCentred({centred.Left + 16, centred.Top + 16}, skin, {12, 12}, 255,
                           BlendMode::AlphaBlend);
  drawer.StretchBltCentred({centred.Left + 36, centred.Top + 36}, skin, {44, 40}, 160,
                           BlendMode::AlphaBlend);
  // Fitted to a width: the rest filled, or the last rows stretched down.
  const NRect fit = CellRect(row + 5);
  drawer.PaintBitmapFitWidth({fit.Left + 2, fit.Top + 2, fit.Left + 29, fit.Bottom - 2}, skin, 0,
                             NColor(Bgra(40, 160, 60, 255)), 200, BlendMode::AlphaBlend);
  drawer.PaintBitmapFitWidth({fit.Left + 34, fit.Top + 2, fit.Right - 2, fit.Bottom - 2}, skin, 6,
                             NColor(Bgra(40, 160, 60, 255)), 255, BlendMode::AlphaBlend);
}

TEST(DrawerFrameScene, LayoutsBordersGradientsBevelFramesAndStretches) {
  NBitmap page, skin, tile;
  Page(page);
  Button(skin);
  Tile(tile);
  FrameDrawer drawer(&page);
  Layouts(drawer, skin, tile);
  Gradients(drawer);
  BevelFrames(drawer);
  Stretches(drawer, skin);
  ExpectSceneMatchesReference("frames", page);
}

} // namespace drawerframescenetest
