// The software drawer's fills, lines and circles on a large editor window's
// back buffer, through its entries, each beside a plain loop of the same
// work: FillRectangle under Copy beside std::fill_n of the same rows; 10 000
// integer lines under Copy beside a plain Bresenham loop that stores one
// pixel per step (the drawer's lines are smoothed, two pixels a step with
// one division); FillCircle under AlphaBlend beside a loop that grades every
// pixel of the bounding square by its distance and blends it by the same
// rule; and Circle of radius 10^6 around a 64 x 64 clip, with its centre in
// the clip and with its outline through it, beside a circle of radius 31
// that fills the same clip. The ratios are printed; none has a goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NBlendModes.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr NRect kArea = {16, 8, kWidth - 17, kHeight - 9};
constexpr int32_t kLines = 10000;
constexpr int32_t kDiscRadius = 200;
constexpr NPoint kDiscCentre = {kWidth / 2, kHeight / 2};
constexpr NRect kSmallClip = {400, 300, 463, 363};
constexpr NPoint kClipCentre = {432, 332};
constexpr int32_t kHugeRadius = 1000000;

NBitmap Picture() {
  NBitmap bitmap(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      *bitmap.Pixel(x, y) = uint32_t(x * 2654435761u + y * 40503u) | 0xFF000000u;
  return bitmap;
}

void Done(NBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels.Items());
  benchmark::ClobberMemory();
}

// Ends spread over a 640 x 480 part of the buffer, of every slope.
std::vector<std::pair<NPoint, NPoint>> RandomLines() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> x(100, 739), y(100, 579);
  std::vector<std::pair<NPoint, NPoint>> lines(kLines);
  for (auto& [a, b] : lines)
    a = {x(random), y(random)}, b = {x(random), y(random)};
  return lines;
}

// One pixel a step, the error term deciding each minor step; both ends
// inside the bitmap.
void PlainBresenham(NBitmap& target, NPoint a, NPoint b, uint32_t colour) {
  const int32_t dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int32_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int32_t error = dx + dy, x = a.X, y = a.Y;
  for (;;) {
    *target.Pixel(x, y) = colour;
    if (x == b.X && y == b.Y) return;
    const int32_t twice = 2 * error;
    if (twice >= dy) error += dy, x += sx;
    if (twice <= dx) error += dx, y += sy;
  }
}

// Every pixel of the square around the disc graded by its distance from the
// centre, 255 within the radius falling to 0 one pixel beyond it.
void PerPixelDisc(NBitmap& target, NPoint centre, int32_t radius, uint32_t colour) {
  for (int32_t dy = -radius - 1; dy <= radius + 1; ++dy) {
    uint32_t* row = target.Pixel(centre.X, centre.Y + dy);
    for (int32_t dx = -radius - 1; dx <= radius + 1; ++dx) {
      const float distance = std::sqrt(float(dx * dx + dy * dy));
      const float t = std::min(float(radius) - distance + 1.0f, 1.0f);
      if (t <= 0.0f) continue;
      BlendPixel<BlendMode::AlphaBlend>(colour, row[dx], uint32_t(std::nearbyint(t * 255.0f)));
    }
  }
}

void BM_FillRectangleCopyBesideFillN(benchmark::State& state) {
  NBitmap target(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  const uint32_t colour = 0xFF336699u;
  const int32_t width = kArea.Right - kArea.Left + 1;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.FillRectangle(kArea, NColor(colour), BlendMode::Copy);
          Done(target);
        },
        [&] {
          for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
            std::fill_n(target.Pixel(kArea.Left, y), width, colour);
          Done(target);
        });
  pair.Report(state, int64_t{width} * (kArea.Bottom - kArea.Top + 1), 0);
}

void BM_LinesCopyBesidePlainBresenham(benchmark::State& state) {
  const auto lines = RandomLines();
  NBitmap target = Picture();
  NDrawerToNBitmap drawer(&target);
  NPen pen;
  pen.Color = NColor(0xFFFFFFFFu);
  pen.Mode = BlendMode::Copy;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (const auto& [a, b] : lines)
            drawer.Line(a, b, pen);
          Done(target);
        },
        [&] {
          for (const auto& [a, b] : lines)
            PlainBresenham(target, a, b, 0xFFFFFFFFu);
          Done(target);
        });
  pair.Report(state, kLines, 0);
}

void BM_FillCircleBesidePerPixelCoverage(benchmark::State& state) {
  NBitmap target = Picture();
  NDrawerToNBitmap drawer(&target);
  const uint32_t colour = 0xC0E08040u;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.FillCircle(kDiscCentre, kDiscRadius, NColor(colour), BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          PerPixelDisc(target, kDiscCentre, kDiscRadius, colour);
          Done(target);
        });
  pair.Report(state, 1, 0);
}

// range(0): 0 puts the huge circle's centre in the clip, 1 its top through
// the clip's middle row.
void BM_HugeCircleBesideSmallInClip(benchmark::State& state) {
  NBitmap target = Picture();
  target.SetClipRect(kSmallClip);
  NDrawerToNBitmap drawer(&target);
  const NPoint centre = {kClipCentre.X, kClipCentre.Y + int32_t(state.range(0)) * kHugeRadius};
  const NColor colour(0xFFFFFFFFu);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.Circle(centre, kHugeRadius, colour, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          drawer.Circle(kClipCentre, 31, colour, BlendMode::AlphaBlend);
          Done(target);
        });
  pair.Report(state, 1, 0);
}

BENCHMARK(BM_FillRectangleCopyBesideFillN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesCopyBesidePlainBresenham)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillCircleBesidePerPixelCoverage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeCircleBesideSmallInClip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
