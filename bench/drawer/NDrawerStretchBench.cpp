// The software drawer's bilinear StretchBlt through its entry, enlarging
// twice and shrinking to half, beside pixman's bilinear scaling transform of
// the same pictures: Copy beside pixman's SRC and AlphaBlend under a global
// alpha beside pixman's OVER through a solid mask. pixman samples at pixel
// centres and blends premultiplied colour, so its pixels differ; it shows
// what a well-known compositor spends on the same scaling. The ratios are
// printed; there is no goal.

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

struct Scale {
  int32_t sourceWidth, sourceHeight, width, height;
};
// Twice as large and half as large, the target a large editor's back buffer.
constexpr Scale kScales[] = {{960, 540, 1920, 1080}, {1920, 1080, 960, 540}};

// Colours of a hash, alpha a ramp across each row with transparent and
// opaque runs at its ends.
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

pixman_image_t* PixmanImage(NBitmap& bitmap) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.Width, bitmap.Height,
                                  bitmap.Pixels.Items(), bitmap.Width * 4);
}

// The source scaled so that its corner pixels meet the target's.
pixman_image_t* ScaledSource(NBitmap& source, const Scale& s) {
  pixman_image_t* image = PixmanImage(source);
  pixman_transform_t transform;
  pixman_transform_init_scale(
      &transform, pixman_double_to_fixed(double(s.sourceWidth - 1) / double(s.width - 1)),
      pixman_double_to_fixed(double(s.sourceHeight - 1) / double(s.height - 1)));
  pixman_image_set_transform(image, &transform);
  pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
  return image;
}

void Done(NBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels.Items());
  benchmark::ClobberMemory();
}

// range(0): 0 twice as large, 1 half as large; range(1): 0 Copy beside SRC, 1 AlphaBlend beside
// OVER.
void BM_StretchBltBesidePixman(benchmark::State& state) {
  const Scale s = kScales[state.range(0)];
  const bool blend = state.range(1) != 0;
  NBitmap source = Picture(s.sourceWidth, s.sourceHeight);
  NBitmap target = Picture(s.width, s.height);
  pixman_image_t* from = ScaledSource(source, s);
  pixman_image_t* to = PixmanImage(target);
  pixman_color_t grey = {0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0};
  pixman_image_t* globalAlpha = pixman_image_create_solid_fill(&grey);
  const NRect destination{0, 0, s.width - 1, s.height - 1};
  const NRect sourceRect{0, 0, s.sourceWidth - 1, s.sourceHeight - 1};
  NDrawerToNBitmap drawer(&target);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.StretchBlt(destination, source, sourceRect, blend ? 0xC0 : 255,
                            blend ? BlendMode::AlphaBlend : BlendMode::Copy);
          Done(target);
        },
        [&] {
          pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, from,
                                   blend ? globalAlpha : nullptr, to, 0, 0, 0, 0, 0, 0, s.width,
                                   s.height);
          Done(target);
        });
  pixman_image_unref(globalAlpha);
  pixman_image_unref(from);
  pixman_image_unref(to);
  pair.Report(state, int64_t{s.width} * s.height, 0);
}

BENCHMARK(BM_StretchBltBesidePixman)
    ->ArgNames({"shrink", "blend"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
