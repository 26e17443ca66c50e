// The bitmap's block copy and rectangle fill beside memcpy and memset of the
// same rows, and its stretched copy beside pixman's scaled source copy of the
// same pictures (nearest and bilinear, enlarging and shrinking). The copy and
// the fill are to run at 0.8 times the speed of their references or better:
// their time ratio is printed beside a goal of 1.25.

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bench/BenchRatioReporter.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

// A back buffer of a large editor window, and a rectangle inside it that
// leaves a margin on every side, so that rows are cut as the drawer cuts them.
constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr NRect kArea = {16, 8, kWidth - 17, kHeight - 9};
constexpr double kBlockGoal = 1.25;

int32_t AreaWidth() {
  return kArea.Right - kArea.Left + 1;
}
int32_t AreaHeight() {
  return kArea.Bottom - kArea.Top + 1;
}

NBitmap Pattern(int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int64_t i = 0; i < bitmap.Area(); ++i)
    bitmap.Pixels[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
  return bitmap;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * int64_t{AreaWidth()} * AreaHeight() * 4);
}

void BM_CopyRect(benchmark::State& state) {
  const NBitmap source = Pattern(kWidth, kHeight);
  NBitmap target(kWidth, kHeight);
  for (auto _ : state) {
    NRect r = kArea;
    NPoint p = {kArea.Left, kArea.Top};
    target.CopyRect(r, source, p);
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_MemcpyRows(benchmark::State& state) {
  const NBitmap source = Pattern(kWidth, kHeight);
  NBitmap target(kWidth, kHeight);
  for (auto _ : state) {
    for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
      std::memcpy(target.Pixel(kArea.Left, y), source.Pixel(kArea.Left, y), AreaWidth() * 4);
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_FillRect(benchmark::State& state) {
  NBitmap target(kWidth, kHeight);
  uint32_t colour = 0xFF102030u;
  for (auto _ : state) {
    NRect r = kArea;
    target.FillRect(r, colour++);
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

void BM_MemsetRows(benchmark::State& state) {
  NBitmap target(kWidth, kHeight);
  uint8_t value = 0x10;
  for (auto _ : state) {
    for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
      std::memset(target.Pixel(kArea.Left, y), value, AreaWidth() * 4);
    ++value;
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}

// Stretch cases: {source width, source height, target width, target height}.
struct Stretch {
  int32_t sw, sh, tw, th;
};
constexpr Stretch kStretches[] = {{256, 192, 640, 480}, {640, 480, 256, 192}};

void BM_StretchCopy(benchmark::State& state) {
  const Stretch s = kStretches[state.range(0)];
  const int32_t filter = int32_t(state.range(1));
  const NBitmap source = Pattern(s.sw, s.sh);
  NBitmap target(s.tw, s.th);
  for (auto _ : state) {
    NRect r = {0, 0, s.tw - 1, s.th - 1};
    target.StretchCopy(r, source, 0, 0, float(s.sw - 1), float(s.sh - 1), 0xFFFFFFFFu, filter);
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{s.tw} * s.th);
}

// pixman's source copy of the same pictures through the transform that maps
// the same corner pixels onto each other.
void BM_PixmanScaled(benchmark::State& state) {
  const Stretch s = kStretches[state.range(0)];
  const bool bilinear = state.range(1) != 0;
  NBitmap source = Pattern(s.sw, s.sh);
  NBitmap target(s.tw, s.th);
  pixman_image_t* from =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, s.sw, s.sh, source.Pixels.Items(), s.sw * 4);
  pixman_image_t* to =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, s.tw, s.th, target.Pixels.Items(), s.tw * 4);
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform,
                              pixman_double_to_fixed(double(s.sw - 1) / double(s.tw - 1)),
                              pixman_double_to_fixed(double(s.sh - 1) / double(s.th - 1)));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                          0);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, s.tw, s.th);
    benchmark::DoNotOptimize(target.Pixels.Items());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  state.SetItemsProcessed(state.iterations() * int64_t{s.tw} * s.th);
}

BENCHMARK(BM_CopyRect);
BENCHMARK(BM_MemcpyRows);
BENCHMARK(BM_FillRect);
BENCHMARK(BM_MemsetRows);
BENCHMARK(BM_StretchCopy)->ArgsProduct({{0, 1}, {kFilterNearest, kFilterBilinear}});
BENCHMARK(BM_PixmanScaled)->ArgsProduct({{0, 1}, {0, 1}});

void PrintBlockRatio(BenchRatioReporter& reporter, const char* ours, const char* reference) {
  const double ratio = reporter.Ratio(ours, reference);
  if (ratio > 0)
    std::printf("%s / %s: %.2fx (goal: within %.2fx, 0.8 times the speed) %s\n", ours, reference,
                ratio, kBlockGoal, GoalVerdict(ratio, kBlockGoal));
}

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  PrintBlockRatio(reporter, "BM_CopyRect", "BM_MemcpyRows");
  PrintBlockRatio(reporter, "BM_FillRect", "BM_MemsetRows");
  const char* cases[] = {"enlarging", "shrinking"};
  const char* filters[] = {"nearest", "bilinear"};
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t f = 0; f < 2; ++f) {
      char ours[64], reference[64];
      std::snprintf(ours, sizeof ours, "BM_StretchCopy/%d/%d", c, f);
      std::snprintf(reference, sizeof reference, "BM_PixmanScaled/%d/%d", c, f);
      const double ratio = reporter.Ratio(ours, reference);
      if (ratio > 0)
        std::printf("StretchCopy / pixman, %s %s: %.2fx\n", cases[c], filters[f], ratio);
    }
  return 0;
}
