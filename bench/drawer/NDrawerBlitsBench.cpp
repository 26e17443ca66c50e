// The software drawer's block transfers on a large editor window's back
// buffer, through its entries: BitBlt under Copy beside memcpy of the same rows (goal: within 1.5
// times), and BitBlt and PatBlt under AlphaBlend beside a plain scalar loop
// of the same rule and beside pixman's OVER of the same pictures (pixman
// blends premultiplied colour, so its pixels differ; it shows what a
// well-known compositor spends on the same block); and AlphaMask under
// AlphaBlend of a mask with its span index beside the same mask without one,
// which the drawer walks whole. The ratios are printed; only Copy has a goal.

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
// A block that leaves a margin on every side, so rows are cut as the drawer
// cuts them.
constexpr NRect kArea = {16, 8, kWidth - 17, kHeight - 9};
constexpr int32_t kTile = 64;
constexpr double kCopyGoal = 1.5;

int64_t AreaPixels() {
  return int64_t{kArea.Right - kArea.Left + 1} * (kArea.Bottom - kArea.Top + 1);
}

// Colours of a hash; alpha a ramp across each row, so that every weight
// occurs, with transparent and opaque runs at the ends.
NBitmap Picture(int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t ramp = (x * 320 / width) - 32;
      const uint32_t alpha = uint32_t(ramp < 0 ? 0 : ramp > 255 ? 255 : ramp);
      *bitmap.Pixel(x, y) = (uint32_t(x * 2654435761u + y * 40503u) & 0xFFFFFFu) | alpha << 24;
    }
  return bitmap;
}

// The AlphaBlend rule as a plain loop, one pixel and one channel at a time.
void ScalarAlphaBlend(uint32_t* destination, const uint32_t* source, int32_t count,
                      uint32_t alpha) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t w = ((source[i] >> 24) + 1) * alpha >> 8;
    if (w == 0) continue;
    uint32_t result = destination[i] & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t s = source[i] >> shift & 255, d = destination[i] >> shift & 255;
      result |= (w == 255 ? s : (d * (255 - w) + s * w) >> 8) << shift;
    }
    destination[i] = result;
  }
}

pixman_image_t* PixmanImage(NBitmap& bitmap) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.Width, bitmap.Height,
                                  bitmap.Pixels.Items(), bitmap.Width * 4);
}

void Done(NBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels.Items());
  benchmark::ClobberMemory();
}

void BM_BitBltCopyBesideMemcpy(benchmark::State& state) {
  const NBitmap source = Picture(kWidth, kHeight);
  NBitmap target(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.BitBlt(kArea, source, {kArea.Left, kArea.Top}, 255, BlendMode::Copy);
          Done(target);
        },
        [&] {
          for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
            std::memcpy(target.Pixel(kArea.Left, y), source.Pixel(kArea.Left, y),
                        size_t(kArea.Right - kArea.Left + 1) * 4);
          Done(target);
        });
  pair.Report(state, AreaPixels(), kCopyGoal);
}

// The rule's cost does not depend on the destination's pixels, so both sides
// blend again and again into the same target.
void BM_BitBltAlphaBlendBesideScalar(benchmark::State& state) {
  const NBitmap source = Picture(kWidth, kHeight);
  NBitmap target = Picture(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.BitBlt(kArea, source, {kArea.Left, kArea.Top}, 0xC0, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
            ScalarAlphaBlend(target.Pixel(kArea.Left, y), source.Pixel(kArea.Left, y),
                             kArea.Right - kArea.Left + 1, 0xC0);
          Done(target);
        });
  pair.Report(state, AreaPixels(), 0);
}

void BM_BitBltAlphaBlendBesidePixman(benchmark::State& state) {
  NBitmap source = Picture(kWidth, kHeight);
  NBitmap target = Picture(kWidth, kHeight);
  pixman_image_t* from = PixmanImage(source);
  pixman_image_t* to = PixmanImage(target);
  pixman_color_t grey = {0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0};
  pixman_image_t* globalAlpha = pixman_image_create_solid_fill(&grey);
  const int32_t width = kArea.Right - kArea.Left + 1, height = kArea.Bottom - kArea.Top + 1;
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.BitBlt(kArea, source, {kArea.Left, kArea.Top}, 0xC0, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          pixman_image_composite32(PIXMAN_OP_OVER, from, globalAlpha, to, kArea.Left, kArea.Top, 0,
                                   0, kArea.Left, kArea.Top, width, height);
          Done(target);
        });
  pixman_image_unref(globalAlpha);
  pixman_image_unref(from);
  pixman_image_unref(to);
  pair.Report(state, AreaPixels(), 0);
}

void BM_PatBltAlphaBlendBesideScalar(benchmark::State& state) {
  const NBitmap tile = Picture(kTile, kTile);
  NBitmap target = Picture(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.PatBlt(kArea, tile, {0, 0, kTile - 1, kTile - 1}, 0xC0, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y) {
            const uint32_t* row = tile.Pixel(0, (y - kArea.Top) % kTile);
            for (int32_t x = kArea.Left; x <= kArea.Right; x += kTile)
              ScalarAlphaBlend(target.Pixel(x, y), row, std::min(kTile, kArea.Right - x + 1), 0xC0);
          }
          Done(target);
        });
  pair.Report(state, AreaPixels(), 0);
}

void BM_PatBltAlphaBlendBesidePixman(benchmark::State& state) {
  NBitmap tile = Picture(kTile, kTile);
  NBitmap target = Picture(kWidth, kHeight);
  pixman_image_t* from = PixmanImage(tile);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_NORMAL);
  pixman_image_t* to = PixmanImage(target);
  pixman_color_t grey = {0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0};
  pixman_image_t* globalAlpha = pixman_image_create_solid_fill(&grey);
  const int32_t width = kArea.Right - kArea.Left + 1, height = kArea.Bottom - kArea.Top + 1;
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.PatBlt(kArea, tile, {0, 0, kTile - 1, kTile - 1}, 0xC0, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          pixman_image_composite32(PIXMAN_OP_OVER, from, globalAlpha, to, 0, 0, 0, 0, kArea.Left,
                                   kArea.Top, width, height);
          Done(target);
        });
  pixman_image_unref(globalAlpha);
  pixman_image_unref(from);
  pixman_image_unref(to);
  pair.Report(state, AreaPixels(), 0);
}

// A ring of the given thickness in pixels around the mask's centre, its
// outer radius touching the mask's shorter side: thin rings are the sparse
// masks the span index is for, a thickness of the radius a full disc.
void Ring(NAlphaMask& mask, int32_t width, int32_t height, int32_t thickness) {
  mask.Create(width, height);
  const int64_t outer = std::min(width, height) / 2 - 1,
                inner = std::max<int64_t>(outer - thickness, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int64_t dx = x - width / 2, dy = y - height / 2, d2 = dx * dx + dy * dy;
      mask.Row(y)[x] =
          d2 <= outer * outer && d2 >= inner * inner ? uint8_t(128 + (x + y) % 128) : 0;
    }
}

void BM_AlphaMaskSpansBesideFullWalk(benchmark::State& state) {
  const int32_t width = kArea.Right - kArea.Left + 1, height = kArea.Bottom - kArea.Top + 1;
  NAlphaMask indexed, plain;
  Ring(indexed, width, height, int32_t(state.range(0)));
  Ring(plain, width, height, int32_t(state.range(0)));
  indexed.BuildSpanIndex();
  NBitmap target = Picture(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  const NColor colour(0xC03060C0u);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.AlphaMask(kArea, indexed, {0, 0}, colour, BlendMode::AlphaBlend);
          Done(target);
        },
        [&] {
          drawer.AlphaMask(kArea, plain, {0, 0}, colour, BlendMode::AlphaBlend);
          Done(target);
        });
  pair.Report(state, AreaPixels(), 0);
  state.counters["spans"] = double(indexed.SpanIndex()->Count());
}

BENCHMARK(BM_BitBltCopyBesideMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBltAlphaBlendBesideScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBltAlphaBlendBesidePixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatBltAlphaBlendBesideScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatBltAlphaBlendBesidePixman)->Unit(benchmark::kMicrosecond);
// A ring 4 pixels thick, one 64 thick, and a full disc.
BENCHMARK(BM_AlphaMaskSpansBesideFullWalk)
    ->Arg(4)
    ->Arg(64)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
