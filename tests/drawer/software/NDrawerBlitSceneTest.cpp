// Visual checks: a picture blitted and a coverage mask painted under every
// blend mode, with negative source points, clips and tiles, drawn through the
// software drawer, written as PNG files under the build folder and compared
// exactly with the references in tests/drawer/data (the drawing is integer
// arithmetic throughout). A scene that differs prints both paths; look at
// them before replacing a reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "drawer/SceneReference.h"
#include "graphics/bitmap/ScenePng.h"

namespace drawerblitscenetest {

constexpr int32_t kCell = 56, kColumns = 7, kModeRows = 4;
constexpr int32_t kSceneWidth = kCell * kColumns;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// The squared distance from the centre of a side x side grid, in half pixels.
int32_t Distance2(int32_t x, int32_t y, int32_t side) {
  const int32_t dx = 2 * x - (side - 1), dy = 2 * y - (side - 1);
  return dx * dx + dy * dy;
}

// 0 beyond outer, 255 within inner, a linear fade between (half pixels).
uint32_t Fade(int32_t distance2, int32_t inner, int32_t outer) {
  if (distance2 <= inner * inner) return 255;
  if (distance2 >= outer * outer) return 0;
  return uint32_t(255 * (outer * outer - distance2) / (outer * outer - inner * inner));
}

// A 40 x 40 badge: red across, blue down, green stripes, in a disc whose
// edge fades out; an opaque bar at the top left shows its corner.
void Badge(NBitmap& badge) {
  badge.SetSize(40, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t green = (x + y) / 4 % 2 ? 40 : 220;
      const uint32_t alpha = Fade(Distance2(x, y, 40), 32, 39);
      *badge.Pixel(x, y) =
          y < 6 && x < 20 ? 0xFFF0F0F0u : Bgra(255 * y / 39, green, 255 * x / 39, alpha);
    }
}

// A 40 x 40 coverage ring with soft edges and a full bar at the left.
void Ring(NAlphaMask& mask) {
  mask.Create(40, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const int32_t d2 = Distance2(x, y, 40);
      const uint32_t ring = Fade(d2, 32, 37) * (255 - Fade(d2, 18, 23)) / 255;
      mask.Row(y)[x] = uint8_t(x >= 2 && x < 6 ? 255 : ring);
    }
}

// The page: opaque cells, red across and blue down, each with a transparent
// strip at its bottom, so that the modes that write alpha show it.
void Page(NBitmap& page, int32_t height) {
  page.SetSize(kSceneWidth, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < kSceneWidth; ++x) {
      const int32_t cx = x % kCell, cy = y % kCell;
      *page.Pixel(x, y) = cy >= 44 ? 0x00808080u : Bgra(cy * 4, 96, cx * 4, 255);
    }
}

NRect CellRect(int32_t index) {
  const int32_t left = index % kColumns * kCell, top = index / kColumns * kCell;
  return {left, top, left + kCell - 1, top + kCell - 1};
}

TEST(DrawerBlitScene, BitmapsUnderEveryModeWithNegativePointsAndTiles) {
  NBitmap badge, page;
  Badge(badge);
  const int32_t stripTop = kModeRows * kCell;
  Page(page, stripTop + 64);
  NDrawerToNBitmap drawer(&page);
  for (int32_t mode = 1; mode < kBlendModeCount; ++mode) {
    const NRect cell = CellRect(mode - 1);
    drawer.SetClipRect(cell);
    drawer.BitBlt({cell.Left + 8, cell.Top + 8, cell.Right, cell.Bottom}, badge, {0, 0}, 255,
                  BlendMode(mode));
  }
  // A negative source point leaves the rectangle's first columns and rows
  // out: the badge starts 12 right and 8 down.
  NRect cell = CellRect(26);
  drawer.SetClipRect(cell);
  drawer.BitBlt({cell.Left + 8, cell.Top + 8, cell.Right, cell.Bottom}, badge, {-12, -8}, 255,
                BlendMode::AlphaBlend);
  // A rectangle reaching left of and above the clip shows the badge from
  // (14, 14), at half the global alpha.
  cell = CellRect(27);
  drawer.SetClipRect(cell);
  drawer.BitBlt({cell.Left - 14, cell.Top - 14, cell.Right, cell.Bottom}, badge, {0, 0}, 128,
                BlendMode::AlphaBlend);

  // Tiles of the badge's middle, unclipped at the left; the same rectangle
  // at the right under a clip that cuts into the first tiles, which keeps
  // their phase.
  const NRect tile{4, 10, 23, 25};
  // Four cells apart, over the same background.
  const int32_t apart = 4 * kCell;
  const NRect left{4, stripTop + 4, 163, stripTop + 59};
  const NRect right{left.Left + apart, left.Top, left.Right + apart, left.Bottom};
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, page.Height - 1});
  drawer.PatBlt(left, badge, tile, 255, BlendMode::AlphaBlend);
  drawer.SetClipRect(NRect{right.Left + 13, right.Top + 7, right.Right, right.Bottom});
  drawer.PatBlt(right, badge, tile, 255, BlendMode::AlphaBlend);
  for (int32_t y = right.Top + 7; y <= right.Bottom; ++y)
    for (int32_t x = right.Left + 13; x <= right.Right; ++x)
      ASSERT_EQ(*page.Pixel(x, y), *page.Pixel(x - apart, y)) << "phase at " << x << ", " << y;
  ExpectSceneMatchesReference("blits", page);
}

TEST(DrawerBlitScene, MasksUnderEveryModeWithNegativePoints) {
  NAlphaMask ring;
  Ring(ring);
  NBitmap page;
  Page(page, kModeRows * kCell);
  NDrawerToNBitmap drawer(&page);
  const NColor colour(Bgra(40, 200, 250, 230));
  for (int32_t mode = 1; mode < kBlendModeCount; ++mode) {
    const NRect cell = CellRect(mode - 1);
    drawer.SetClipRect(cell);
    drawer.AlphaMask({cell.Left + 8, cell.Top + 8, cell.Right, cell.Bottom}, ring, {0, 0}, colour,
                     BlendMode(mode));
  }
  // The mask from (6, 10) on: the bar at its left is gone.
  NRect cell = CellRect(26);
  drawer.SetClipRect(cell);
  drawer.AlphaMask({cell.Left + 8, cell.Top + 8, cell.Right, cell.Bottom}, ring, {-6, -10}, colour,
                   BlendMode::AlphaBlend);
  // Copy replaces the whole clipped box, uncovered pixels with alpha 0.
  cell = CellRect(27);
  drawer.SetClipRect(NRect{cell.Left + 4, cell.Top + 4, cell.Right - 4, cell.Bottom - 4});
  drawer.AlphaMask({cell.Left, cell.Top, cell.Right, cell.Bottom}, ring, {0, 0},
                   NColor(Bgra(250, 250, 40, 255)), BlendMode::Copy);
  ExpectSceneMatchesReference("masks", page);
}

} // namespace drawerblitscenetest
