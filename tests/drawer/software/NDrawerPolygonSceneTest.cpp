// Visual check: filled triangles and polygons, poly-lines and the horizontal
// graphs drawn through the software drawer, by kind, clipped and under every
// blend mode, written as PNG files under the build folder and compared with
// the references in tests/drawer/data. A pixel differs when a channel is off
// by more than the tolerance; a few may, since the graphs' curves come from
// the C library's sine, whose last bit can move a truncated corner. A scene
// that differs prints both paths; look at them before replacing a reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "drawer/SceneReference.h"
#include "graphics/bitmap/ScenePng.h"

namespace drawerpolygonscenetest {

constexpr int32_t kCell = 64, kColumns = 7, kKindRows = 2, kModeRows = 4;
constexpr int32_t kSceneWidth = kCell * kColumns;
constexpr int32_t kChannelTolerance = 2;
constexpr int64_t kAllowedDiffering = 40;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// Dark cells in the kind rows; in the mode rows red across and blue down,
// with a transparent strip at the bottom for the modes that write alpha.
void Page(NBitmap& page, int32_t modeRows) {
  page.SetSize(kSceneWidth, kCell * (kKindRows + modeRows));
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

NPoint Corner(const NRect& cell) {
  return {cell.Left, cell.Top};
}

// The star of the filled-polygon examples, scaled into a cell.
std::vector<NPointD> Star(double scale, double dx, double dy) {
  const NPointD star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  std::vector<NPointD> points;
  for (const NPointD& p : star)
    points.push_back({dx + p.x * scale, dy + p.y * scale});
  return points;
}

void Fills(NDrawerToNBitmap& drawer) {
  // Triangles of every orientation, the last two slivers.
  const NPoint t = Corner(CellRect(0));
  drawer.FillTriangle({2, 2}, {40, 6}, {8, 30}, NColor(Bgra(60, 120, 255, 255)),
                      BlendMode::AlphaBlend);
  drawer.FillTriangle({t.X + 60, t.Y + 4}, {t.X + 30, t.Y + 40}, {t.X + 58, t.Y + 60},
                      NColor(Bgra(255, 200, 60, 180)), BlendMode::AlphaBlend);
  drawer.FillTriangle({t.X + 4, t.Y + 40}, {t.X + 7, t.Y + 62}, {t.X + 5, t.Y + 62},
                      NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  drawer.FillTriangle({t.X + 12, t.Y + 61}, {t.X + 40, t.Y + 58}, {t.X + 12, t.Y + 61},
                      NColor(Bgra(255, 255, 255, 255)), BlendMode::AlphaBlend);
  // The star filled by the winding rule, with its outline drawn over it.
  const NRect starCell = CellRect(1);
  std::vector<NPointD> star = Star(0.6, starCell.Left + 2, starCell.Top + 4);
  drawer.FillPolygon(star.data(), 5, NColor(Bgra(40, 200, 255, 255)), BlendMode::AlphaBlend, {});
  star.push_back(star[0]);
  drawer.PolyLineF(star.data(), 6, NPen{NColor(Bgra(255, 255, 255, 255)), 1, BlendMode::AlphaBlend},
                   {});
  // The notch, and a comb of integer points moved by an offset.
  const NRect notch = CellRect(2);
  const NPoint notchPoints[] = {{0, 40}, {0, 0}, {20, 20}, {40, 0}, {40, 40}};
  drawer.FillPolygon(notchPoints, 5, NColor(Bgra(120, 255, 120, 220)), BlendMode::AlphaBlend,
                     {notch.Left + 4, notch.Top + 4});
  std::vector<NPoint> comb{{0, 12}, {0, 0}};
  for (int32_t i = 0; i < 6; ++i)
    comb.insert(comb.end(), {{8 * i + 4, 10}, {8 * i + 8, 0}});
  comb.push_back({48, 12});
  drawer.FillPolygon(comb.data(), int32_t(comb.size()), NColor(Bgra(255, 120, 200, 255)),
                     BlendMode::AlphaBlend, {notch.Left + 8, notch.Top + 48});
  // Overlapping translucent polygons of doubles: a ring of triangles.
  const NRect ring = CellRect(3);
  for (int32_t i = 0; i < 8; ++i) {
    const double a = i * 0.785398, b = a + 1.1;
    const double cx = ring.Left + 32, cy = ring.Top + 32;
    const NPointD wedge[] = {{cx + 4 * std::cos(a), cy + 4 * std::sin(a)},
                             {cx + 29 * std::cos(a), cy + 29 * std::sin(a)},
                             {cx + 29 * std::cos(b), cy + 29 * std::sin(b)}};
    drawer.FillPolygon(wedge, 3, NColor(Bgra(255 - 30 * i, 80 + 20 * i, 200, 120)),
                       BlendMode::AlphaBlend, {});
  }
}

// The same shapes cut by clips, and outlines far outside the page.
void Clipped(NDrawerToNBitmap& drawer) {
  const NRect cell = CellRect(4);
  drawer.SetClipRect(NRect{cell.Left + 8, cell.Top + 10, cell.Right - 12, cell.Bottom - 6});
  std::vector<NPointD> star = Star(0.75, cell.Left - 6, cell.Top - 4);
  drawer.FillPolygon(star.data(), 5, NColor(Bgra(255, 90, 90, 255)), BlendMode::AlphaBlend, {});
  drawer.FillTriangle({cell.Left - 100, cell.Bottom + 50}, {cell.Right + 200, cell.Bottom - 20},
                      {cell.Left + 20, cell.Top - 300}, NColor(Bgra(60, 255, 60, 100)),
                      BlendMode::AlphaBlend);
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
  // Edges from the ends of the int32 range through the next cell.
  const NRect far = CellRect(5);
  drawer.SetClipRect(far);
  drawer.FillTriangle({far.Left + 10, INT32_MIN}, {far.Left + 40, INT32_MIN},
                      {far.Left + 20, INT32_MAX}, NColor(Bgra(0, 255, 255, 255)),
                      BlendMode::AlphaBlend);
  drawer.FillTriangle({INT32_MIN, far.Top + 40}, {INT32_MAX, far.Top + 30},
                      {INT32_MAX, far.Top + 60}, NColor(Bgra(255, 0, 255, 200)),
                      BlendMode::AlphaBlend);
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
}

void PolyLines(NDrawerToNBitmap& drawer) {
  // A zigzag of integer points under a translucent pen: its joints darker.
  const NRect zig = CellRect(6);
  std::vector<NPoint> zigzag;
  for (int32_t i = 0; i < 8; ++i)
    zigzag.push_back({zig.Left + 4 + 8 * i, zig.Top + (i % 2 ? 8 : 28)});
  drawer.PolyLine(zigzag.data(), 8, NPen{NColor(Bgra(255, 255, 255, 140)), 1, BlendMode::AlphaBlend},
                  {});
  drawer.PolyLine(zigzag.data(), 8, NPen{NColor(Bgra(60, 60, 255, 255)), 5, BlendMode::Add},
                  {0, 30});
  // A spiral of doubles.
  const NRect spiralCell = CellRect(7);
  std::vector<NPointD> spiral;
  for (int32_t i = 0; i < 120; ++i) {
    const double r = 2 + i * 0.24, a = i * 0.21;
    spiral.push_back({spiralCell.Left + 32 + r * std::cos(a), spiralCell.Top + 32 + r * std::sin(a)});
  }
  drawer.PolyLineF(spiral.data(), 120,
                   NPen{NColor(Bgra(120, 255, 255, 255)), 1, BlendMode::AlphaBlend}, {});
}

// One cell per mode: a triangle, the star, and a poly-line of each kind
// over the coloured page and its transparent strip.
void Modes(NDrawerToNBitmap& drawer) {
  const NColor colour(Bgra(40, 200, 250, 230));
  for (int32_t mode = 1; mode < kBlendModeCount; ++mode) {
    const NRect cell = CellRect(kKindRows * kColumns + mode - 1);
    const BlendMode m = BlendMode(mode);
    drawer.SetClipRect(cell);
    drawer.FillTriangle({cell.Left + 2, cell.Top + 2}, {cell.Left + 30, cell.Top + 2},
                        {cell.Left + 2, cell.Bottom - 2}, colour, m);
    const std::vector<NPointD> star = Star(0.45, cell.Left + 20, cell.Top + 14);
    drawer.FillPolygon(star.data(), 5, colour, m, {});
    const NPoint steps[] = {{4, 44}, {20, 36}, {36, 44}, {60, 36}};
    drawer.PolyLine(steps, 4, NPen{colour, 1, m}, Corner(cell));
    const NPointD wave[] = {{3.5, 8.25}, {20.25, 3.5}, {40.75, 12.5}, {61.5, 4.25}};
    drawer.PolyLineF(wave, 4, NPen{colour, 1, m}, Corner(cell));
  }
}

TEST(DrawerPolygonScene, PolygonsAndPolyLinesByKindClippedAndUnderEveryMode) {
  NBitmap page;
  Page(page, kModeRows);
  NDrawerToNBitmap drawer(&page);
  Fills(drawer);
  Clipped(drawer);
  PolyLines(drawer);
  Modes(drawer);
  ExpectSceneMatchesReference("polygons", page, kChannelTolerance, kAllowedDiffering);
}

// A curve across a cell: count points from x = left to right.
std::vector<NDrawPoint> Curve(const NRect& cell, int32_t count, double middle, double height,
                              double turns) {
  std::vector<NDrawPoint> points;
  for (int32_t i = 0; i < count; ++i) {
    const double t = double(i) / (count - 1);
    points.push_back({cell.Left + 2 + t * (kCell - 5),
                      middle + height * std::sin(t * turns * 6.2831853)});
  }
  return points;
}

TEST(DrawerPolygonScene, GraphsByKindAndUnderEveryMode) {
  NBitmap page;
  Page(page, kModeRows);
  NDrawerToNBitmap drawer(&page);
  // A graph over its baseline with its outline, as the graph layers paint.
  const NRect filled = CellRect(0);
  const std::vector<NDrawPoint> hill = Curve(filled, 62, filled.Top + 30, 14, 1.5);
  drawer.PaintHorizontalGraph(hill.data(), 62, filled.Bottom - 4, NDrawPen{Bgra(255, 140, 40, 110)});
  drawer.PaintHorizontalPolyLine(hill.data(), 62, NDrawPen{Bgra(255, 200, 120, 255), 2});
  // A graph crossing its baseline: both sides filled.
  const NRect crossing = CellRect(1);
  const std::vector<NDrawPoint> wave = Curve(crossing, 40, crossing.Top + 32, 24, 2);
  drawer.PaintHorizontalGraph(wave.data(), 40, crossing.Top + 32, NDrawPen{Bgra(80, 255, 120, 160)});
  drawer.PaintHorizontalPolyLine(wave.data(), 40, NDrawPen{Bgra(255, 255, 255, 255)});
  // A band between two curves.
  const NRect band = CellRect(2);
  const std::vector<NDrawPoint> upper = Curve(band, 50, band.Top + 20, 10, 1);
  std::vector<NDrawPoint> lower = Curve(band, 50, band.Top + 44, 6, 3);
  drawer.PaintHorizontalIntervalGraph(upper.data(), lower.data(), 50,
                                      NDrawPen{Bgra(200, 80, 255, 170)});
  drawer.PaintHorizontalPolyLine(upper.data(), 50, NDrawPen{Bgra(255, 255, 255, 255)});
  drawer.PaintHorizontalPolyLine(lower.data(), 50, NDrawPen{Bgra(255, 255, 255, 255)});
  // A dense graph, several points per pixel, clipped to the cell's middle.
  const NRect dense = CellRect(3);
  const std::vector<NDrawPoint> noise = Curve(dense, 600, dense.Top + 30, 20, 17);
  drawer.SetClipRect(NRect{dense.Left + 4, dense.Top + 8, dense.Right - 4, dense.Bottom - 8});
  drawer.PaintHorizontalGraph(noise.data(), 600, dense.Bottom, NDrawPen{Bgra(60, 200, 255, 200)});
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
  // Graphs moved by an offset into the next cells.
  drawer.PaintHorizontalGraph(hill.data(), 62, filled.Top + 30, NDrawPen{Bgra(255, 255, 0, 255)},
                              BlendMode::Screen, {4 * kCell, 0});
  drawer.PaintHorizontalIntervalGraph(upper.data(), lower.data(), 50,
                                      NDrawPen{Bgra(255, 255, 255, 255)}, BlendMode::Invert,
                                      {3 * kCell, 0});
  for (int32_t mode = 1; mode < kBlendModeCount; ++mode) {
    const NRect cell = CellRect(kKindRows * kColumns + mode - 1);
    const BlendMode m = BlendMode(mode);
    const NPoint offset{cell.Left, cell.Top - filled.Top};
    drawer.SetClipRect(cell);
    drawer.PaintHorizontalGraph(hill.data(), 62, 40, NDrawPen{Bgra(40, 200, 250, 230)}, m, offset);
    drawer.PaintHorizontalIntervalGraph(upper.data(), lower.data(), 50,
                                        NDrawPen{Bgra(250, 120, 40, 200)}, m,
                                        {cell.Left - band.Left, cell.Top - band.Top + 8});
    drawer.PaintHorizontalPolyLine(hill.data(), 62, NDrawPen{Bgra(255, 255, 255, 255)}, m, offset);
  }
  drawer.SetClipRect(NRect{0, 0, kSceneWidth - 1, 10000});
  ExpectSceneMatchesReference("graphs", page, kChannelTolerance, kAllowedDiffering);
}

} // namespace drawerpolygonscenetest
