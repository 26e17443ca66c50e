// Visual check: lines, rectangles, gradients, round rectangles, circles and
// discs drawn through the software drawer, first by kind, clipped and
// unclipped, then one cell per blend mode, written as a PNG file under the
// build folder and compared exactly with the reference in tests/drawer/data
// (the coverages are exact to the bit). A scene that differs prints both
// paths; look at them before replacing the reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "drawer/SceneReference.h"
#include "graphics/bitmap/ScenePng.h"

namespace drawershapescenetest {

constexpr int32_t kCell = 64, kColumns = 7, kKindRows = 2, kModeRows = 4;
constexpr int32_t kSceneWidth = kCell * kColumns;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// Dark cells in the first rows; in the mode rows red across and blue down,
// with a transparent strip at the bottom for the modes that write alpha.
void Page(NBitmap& page) {
  page.SetSize(kSceneWidth, kCell * (kKindRows + kModeRows));
  for (int32_t y = 0; y < page.Height; ++y)
    for (int32_t x = 0; x < kSceneWidth; ++x) {
      const int32_t cx = x % kCell, cy = y % kCell;
      if (y < kKindRows * kCell)
        *page.Pixel(x, y) =
            (x / kCell + y / kCell) % 2 ? Bgra(40, 30, 30, 255) : Bgra(30, 30, 40, 255);
      else
        *page.Pixel(x, y) = cy >= 52 ? 0x00808080u : Bgra(cy * 4, 96, cx * 4, 255);
    }
}

NRect CellRect(int32_t index) {
  const int32_t left = index % kColumns * kCell, top = index / kColumns * kCell;
  return {left, top, left + kCell - 1, top + kCell - 1};
}

NPoint Centre(const NRect& cell) {
  return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
}

// The i-th of 28 points round a square of half side 28, clockwise from the
// top left corner.
NPoint AroundSquare(int32_t i) {
  const int32_t side = i / 7, step = i % 7 * 8;
  const NPoint at[] = {{-28 + step, -28}, {28, -28 + step}, {28 - step, 28}, {-28, 28 - step}};
  return at[side];
}

// Lines from the centre to points round it, integer ends and fractional.
void Fans(NDrawerToNBitmap& drawer) {
  const NPoint c = Centre(CellRect(0)), f = Centre(CellRect(1));
  for (int32_t i = 0; i < 28; ++i) {
    const NPoint d = AroundSquare(i);
    const NPen pen{NColor(Bgra(120 + 4 * i, 255 - 4 * i, 255, 255)), 1, BlendMode::AlphaBlend};
    drawer.Line(c, NPoint{c.X + d.X, c.Y + d.Y}, pen);
    drawer.Line(NPointD{f.X + 0.5, f.Y + 0.25}, NPointD{f.X + d.X * 0.93, f.Y + d.Y * 0.97}, pen);
  }
  // A closed five-pointed star of each kind, the second translucent.
  const NPoint s = Centre(CellRect(2));
  const NPoint star[] = {{0, -27}, {16, 22}, {-26, -8}, {26, -8}, {-16, 22}, {0, -27}};
  const NPen gold{NColor(Bgra(40, 200, 255, 255)), 1, BlendMode::AlphaBlend};
  const NPen mint{NColor(Bgra(180, 255, 120, 160)), 1, BlendMode::AlphaBlend};
  for (const NPoint& p : star)
    drawer.LineTo({s.X + p.X, s.Y + p.Y}, gold);
  drawer.EndLineTo();
  for (const NPoint& p : star)
    drawer.LineToF({s.X + p.X * 0.55, s.Y + p.Y * 0.55 + 0.5}, mint);
  drawer.EndLineTo();
}

void Rectangles(NDrawerToNBitmap& drawer) {
  // Nested outlines, one pixel high and wide among them.
  const NRect outlines = CellRect(3);
  for (int32_t i = 0; i < 7; ++i)
    drawer.Rectangle({outlines.Right - 4 - 4 * i, outlines.Bottom - 4 - 4 * i,
                      outlines.Left + 4 + 4 * i, outlines.Top + 4 + 4 * i},
                     NColor(Bgra(255, 160, 60 + 30 * i, 200)), BlendMode::AlphaBlend);
  drawer.Rectangle({outlines.Left + 31, outlines.Top + 2, outlines.Left + 31, outlines.Bottom - 2},
                   NColor(Bgra(255, 255, 255, 128)), BlendMode::AlphaBlend);
  // Overlapping translucent fills, and a gradient each way.
  const NRect fills = CellRect(4);
  drawer.FillRectangle({fills.Left + 4, fills.Top + 4, fills.Left + 40, fills.Top + 40},
                       NColor(Bgra(40, 40, 255, 160)), BlendMode::AlphaBlend);
  drawer.FillRectangle({fills.Left + 22, fills.Top + 22, fills.Right - 4, fills.Bottom - 4},
                       NColor(Bgra(255, 120, 40, 160)), BlendMode::AlphaBlend);
  const NRect gradients = CellRect(5);
  drawer.FillRectangleGradient(
      {gradients.Left + 2, gradients.Top + 2, gradients.Right - 2, gradients.Top + 29},
      NColor(Bgra(255, 0, 0, 255)), NColor(Bgra(0, 220, 255, 255)), 1, BlendMode::AlphaBlend);
  drawer.FillRectangleGradient(
      {gradients.Left + 2, gradients.Top + 33, gradients.Right - 2, gradients.Bottom - 2},
      NColor(Bgra(255, 255, 255, 255)), NColor(Bgra(0, 0, 255, 60)), 2, BlendMode::AlphaBlend);
}

void RoundShapes(NDrawerToNBitmap& drawer) {
  // Round outlines of growing radius, then filled ones inside outlines.
  const NRect outlines = CellRect(6);
  for (int32_t i = 0; i < 6; ++i)
    drawer.RoundRectangle({outlines.Left + 2 + 5 * i, outlines.Top + 2 + 5 * i,
                           outlines.Right - 2 - 5 * i, outlines.Bottom - 2 - 5 * i},
                          2 * i, NColor(Bgra(120, 255, 180, 255)), BlendMode::AlphaBlend);
  const NRect filled = CellRect(7);
  drawer.FillRoundRectangle({filled.Left + 3, filled.Top + 3, filled.Right - 3, filled.Top + 28}, 9,
                            NColor(Bgra(60, 140, 255, 255)), BlendMode::AlphaBlend);
  drawer.FillRoundRectangle({filled.Left + 3, filled.Top + 34, filled.Right - 3, filled.Bottom - 3},
                            4, NColor(Bgra(255, 200, 80, 190)), BlendMode::AlphaBlend);
  drawer.RoundRectangle({filled.Left + 3, filled.Top + 34, filled.Right - 3, filled.Bottom - 3}, 4,
                        NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  // Concentric circles, and discs under their outlines as a style's round
  // marks draw them.
  const NRect rings = CellRect(8);
  for (int32_t r = 2; r <= 30; r += 4)
    drawer.Circle(Centre(rings), r, NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  const NRect discs = CellRect(9);
  const NPoint d = Centre(discs);
  const int32_t radii[] = {3, 6, 10, 14};
  const NPoint at[] = {
      {d.X - 20, d.Y - 20}, {d.X + 15, d.Y - 15}, {d.X - 12, d.Y + 13}, {d.X + 12, d.Y + 12}};
  for (int32_t i = 0; i < 4; ++i) {
    drawer.FillCircle(at[i], radii[i], NColor(Bgra(80, 60 * i, 255, 220)), BlendMode::AlphaBlend);
    drawer.Circle(at[i], radii[i], NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  }
}

// The same shapes cut by a clip that runs through them.
void Clipped(NDrawerToNBitmap& drawer) {
  const NRect cell = CellRect(10);
  const NPoint c = Centre(cell);
  drawer.SetClipRect(NRect{cell.Left + 8, cell.Top + 12, cell.Right - 14, cell.Bottom - 6});
  drawer.FillCircle(c, 26, NColor(Bgra(255, 90, 90, 255)), BlendMode::AlphaBlend);
  drawer.Circle(c, 28, NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  drawer.FillRoundRectangle({c.X - 40, c.Y - 10, c.X + 10, c.Y + 40}, 12,
                            NColor(Bgra(60, 255, 60, 150)), BlendMode::AlphaBlend);
  drawer.Line(NPointD{cell.Left - 20.0, cell.Top + 3.5},
              NPointD{cell.Right + 30.0, cell.Bottom - 0.7},
              NPen{NColor(0xFFFFFFFFu), 1, BlendMode::AlphaBlend});
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
  // A huge circle through the next cell, and one around it that misses.
  const NRect far = CellRect(11);
  drawer.SetClipRect(far);
  drawer.Circle({far.Left + 10, far.Top + 50 - 1000000}, 1000000, NColor(Bgra(0, 255, 255, 255)),
                BlendMode::AlphaBlend);
  drawer.Circle(Centre(far), 1000000000, NColor(Bgra(0, 255, 255, 255)), BlendMode::AlphaBlend);
  drawer.FillCircle({far.Left + 32, far.Top + 20 - 100000}, 100000, NColor(Bgra(255, 0, 255, 200)),
                    BlendMode::AlphaBlend);
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
}

// One cell per mode: a filled round rectangle, a disc, a circle, a line and
// an anti-aliased line over the coloured page and its transparent strip.
void Modes(NDrawerToNBitmap& drawer) {
  const NColor colour(Bgra(40, 200, 250, 230));
  for (int32_t mode = 1; mode < kBlendModeCount; ++mode) {
    const NRect cell = CellRect(kKindRows * kColumns + mode - 1);
    const BlendMode m = BlendMode(mode);
    drawer.SetClipRect(cell);
    drawer.FillRoundRectangle({cell.Left + 4, cell.Top + 4, cell.Left + 36, cell.Bottom - 4}, 7,
                              colour, m);
    drawer.FillCircle({cell.Left + 44, cell.Top + 18}, 13, colour, m);
    drawer.Circle({cell.Left + 44, cell.Top + 46}, 12, colour, m);
    drawer.Line(NPoint{cell.Left + 2, cell.Top + 60}, NPoint{cell.Right - 2, cell.Top + 40},
                NPen{colour, 1, m});
    drawer.Line(NPointD{cell.Left + 2.5, cell.Top + 2.25},
                NPointD{cell.Right - 3.0, cell.Top + 30.5}, NPen{colour, 1, m});
    drawer.Rectangle({cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1}, colour, m);
  }
}

TEST(DrawerShapeScene, ShapesByKindClippedAndUnderEveryMode) {
  NBitmap page;
  Page(page);
  NDrawerToNBitmap drawer(&page);
  Fans(drawer);
  Rectangles(drawer);
  RoundShapes(drawer);
  Clipped(drawer);
  Modes(drawer);
  ExpectSceneMatchesReference("shapes", page);
}

} // namespace drawershapescenetest
