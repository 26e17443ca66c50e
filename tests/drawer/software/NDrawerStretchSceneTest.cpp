// Visual check of a skin: a button picture stretched up, down and out of
// proportion, bars stretched along one axis and repeated along the other, a
// dial turned by several angles and a knob's ring shown between the angles
// of its values, drawn through the software drawer under a few modes and
// clips, written as PNG under the build folder and compared exactly with the
// reference in tests/drawer/data. A scene that differs prints both paths;
// look at them before replacing the reference.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "drawer/SceneReference.h"
#include "graphics/bitmap/ScenePng.h"

namespace drawerstretchscenetest {

constexpr int32_t kCell = 64, kColumns = 6, kRows = 4;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// The squared distance from the centre of a side x side grid, in half pixels.
int32_t Distance2(int32_t x, int32_t y, int32_t side) {
  const int32_t dx = 2 * x - (side - 1), dy = 2 * y - (side - 1);
  return dx * dx + dy * dy;
}

// A 24 x 16 button: a dark frame, a light top half and a coloured dot.
NBitmap Button() {
  NBitmap button(24, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const bool frame = x == 0 || y == 0 || x == 23 || y == 15;
      const bool dot = (x - 17) * (x - 17) + (y - 8) * (y - 8) <= 9;
      *button.Pixel(x, y) = frame   ? Bgra(40, 30, 30, 255)
                            : dot   ? Bgra(40, 200, 250, 255)
                            : y < 8 ? Bgra(230, 220, 210, 255)
                                    : Bgra(160, 150, 140, 200);
    }
  return button;
}

// A 32 x 32 dial: a disc with a pointer from the centre straight up and a
// red mark on the right, transparent outside.
NBitmap Dial() {
  NBitmap dial(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t d2 = Distance2(x, y, 32);
      const bool pointer = (x == 15 || x == 16) && y >= 3 && y < 16;
      const bool mark = y >= 14 && y <= 17 && x >= 25 && x < 30;
      *dial.Pixel(x, y) = d2 > 31 * 31 ? 0x00FFFFFFu
                          : pointer    ? Bgra(20, 20, 20, 255)
                          : mark       ? Bgra(30, 30, 230, 255)
                                       : Bgra(200, 180, uint32_t(120 + x * 3), 255);
    }
  return dial;
}

// A 48 x 48 ring of a knob, blue to yellow around, transparent elsewhere.
NBitmap Ring() {
  NBitmap ring(48, 48);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const int32_t d2 = Distance2(x, y, 48);
      const bool inside = d2 <= 46 * 46 && d2 >= 34 * 34;
      *ring.Pixel(x, y) =
          inside ? Bgra(uint32_t(250 - x * 5), uint32_t(80 + y * 3), uint32_t(x * 5), 255)
                 : 0x00000000u;
    }
  return ring;
}

// Grey cells with a checker, so that transparency and blending show.
void Page(NBitmap& page) {
  page.SetSize(kCell * kColumns, kCell * kRows);
  for (int32_t y = 0; y < page.Height; ++y)
    for (int32_t x = 0; x < page.Width; ++x) {
      const uint32_t grey = (x / 8 + y / 8) % 2 ? 90 : 120;
      *page.Pixel(x, y) = Bgra(grey, grey, grey + 10, 255);
    }
}

NRect CellRect(int32_t column, int32_t row, int32_t inset) {
  const int32_t left = column * kCell, top = row * kCell;
  return {left + inset, top + inset, left + kCell - 1 - inset, top + kCell - 1 - inset};
}

TEST(DrawerStretchScene, ASkinStretchedTurnedAndSectorClipped) {
  const NBitmap button = Button(), dial = Dial(), ring = Ring();
  NBitmap page;
  Page(page);
  NDrawerToNBitmap drawer(&page);
  const NRect whole{0, 0, page.Width - 1, page.Height - 1};
  const NRect buttonRect{0, 0, 23, 15}, dialRect{0, 0, 31, 31}, ringRect{0, 0, 47, 47};

  // Row 0: the button twice as large, half as large, stretched wide, under
  // Copy, under Screen at half alpha, and cut by a clip.
  drawer.StretchBlt(CellRect(0, 0, 8), button, buttonRect, 255, BlendMode::AlphaBlend);
  drawer.StretchBlt(NRect{kCell + 26, 26, kCell + 37, 33}, button, buttonRect, 255,
                    BlendMode::AlphaBlend);
  drawer.StretchBlt(NRect{2 * kCell + 2, 20, 3 * kCell - 3, 43}, button, buttonRect, 255,
                    BlendMode::AlphaBlend);
  drawer.StretchBlt(CellRect(3, 0, 6), button, buttonRect, 255, BlendMode::Copy);
  drawer.StretchBlt(CellRect(4, 0, 6), button, buttonRect, 128, BlendMode::Screen);
  drawer.SetClipRect(CellRect(5, 0, 14));
  drawer.StretchBlt(CellRect(5, 0, 2), button, buttonRect, 255, BlendMode::AlphaBlend);
  drawer.SetClipRect(whole);

  // Row 1: the button's middle row band stretched across and repeated down,
  // its middle columns stretched down and repeated across, and both cut.
  drawer.StretchBltH(CellRect(0, 1, 4), button, {0, 4, 23, 11}, 255, BlendMode::AlphaBlend);
  drawer.StretchBltV(CellRect(1, 1, 4), button, {10, 0, 21, 15}, 255, BlendMode::AlphaBlend);
  drawer.StretchBltH(CellRect(2, 1, 4), button, {0, 0, 23, 15}, 255, BlendMode::Modulate);
  drawer.SetClipRect(CellRect(3, 1, 12));
  drawer.StretchBltH(CellRect(3, 1, 4), button, {0, 0, 23, 15}, 255, BlendMode::Copy);
  drawer.SetClipRect(CellRect(4, 1, 12));
  drawer.StretchBltV(CellRect(4, 1, 4), button, {0, 0, 23, 15}, 255, BlendMode::Copy);
  drawer.SetClipRect(whole);
  drawer.StretchBltV(CellRect(5, 1, 4), button, {6, 2, 17, 13}, 200, BlendMode::Overlay);

  // Row 2: the dial turned by 0, 0.3, an eighth, a quarter (counter-
  // clockwise), 2.5 and under Add by -0.6 with a clip.
  const float angles[] = {0.0f, 0.3f, 0.7853982f, 1.5707964f, 2.5f, -0.6f};
  for (int32_t i = 0; i < 6; ++i) {
    if (i == 5) drawer.SetClipRect(CellRect(5, 2, 14));
    drawer.RotatedBlt(CellRect(i, 2, 8), dial, dialRect, angles[i], 255,
                      i == 5   ? BlendMode::Add
                      : i == 4 ? BlendMode::Copy
                               : BlendMode::AlphaBlend);
  }
  drawer.SetClipRect(whole);

  // Row 3: the knob's ring from its base angle b = 0.6 to the values 0.1,
  // 0.4, 0.7 and 1 (angle b + v (2 pi - 2 b)), between two values, and cut.
  const double base = 0.6, sweep = 2 * M_PI - 2 * base;
  const double values[] = {0.1, 0.4, 0.7, 1.0};
  for (int32_t i = 0; i < 4; ++i)
    drawer.StretchBltArc(CellRect(i, 3, 8), ring, ringRect, base, base + values[i] * sweep, 255,
                         BlendMode::AlphaBlend);
  drawer.StretchBltArc(CellRect(4, 3, 8), ring, ringRect, base + 0.3 * sweep, base + 0.6 * sweep,
                       255, BlendMode::Copy);
  const NRect last = CellRect(5, 3, 2);
  drawer.SetClipRect(NRect{last.Left, last.Top + 10, last.Left + 40, last.Bottom});
  drawer.StretchBltArc(last, ring, ringRect, base, base + 0.8 * sweep, 255, BlendMode::AlphaBlend);
  ExpectSceneMatchesReference("stretches", page);
}

} // namespace drawerstretchscenetest
