// The software drawer's scan-line fill on a large editor window's back
// buffer, through its entries: a rectangle filled under Copy beside memset of
// the same rows (goal: within 2 times), and the five-pointed star and a
// graph of 10,000 points beside cairo's image backend filling the same
// outline by the same winding rule, unsmoothed (goal: within 1.5 times).
// Each outline is filled in two ways that give cairo the same work: an
// opaque colour under Copy beside cairo's OVER of it (both write the colour
// whole), and a translucent colour under AlphaBlend beside cairo's OVER of
// it (both blend every pixel). AlphaBlend of an opaque colour keeps each
// pixel's alpha and so reads what cairo only writes; it is timed as well,
// without a goal. The ratios are printed.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr NRect kArea = {16, 8, kWidth - 17, kHeight - 9};
constexpr double kSpanGoal = 2.0;
constexpr double kCairoGoal = 1.5;
constexpr uint32_t kOpaque = 0xFF3060C0u;
constexpr uint32_t kTranslucent = 0xC03060C0u;

// A colour and the mode it is filled under, and whether the ratio has a goal.
struct NFillCase {
  uint32_t colour;
  BlendMode mode;
  double goal;
};
constexpr NFillCase kCases[] = {{kOpaque, BlendMode::Copy, 1.5},
                                {kTranslucent, BlendMode::AlphaBlend, 1.5},
                                {kOpaque, BlendMode::AlphaBlend, 0}};
constexpr int32_t kGraphPoints = 10000;

int64_t AreaPixels() {
  return int64_t{kArea.Right - kArea.Left + 1} * (kArea.Bottom - kArea.Top + 1);
}

void Done(NBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels.Items());
  benchmark::ClobberMemory();
}

// The star of one stroke over the whole window.
std::vector<NPointD> Star() {
  const NPointD star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  std::vector<NPointD> points;
  for (const NPointD& p : star)
    points.push_back({p.x * 19, p.y * 11.5});
  return points;
}

// A noisy curve across the window, five points per pixel.
std::vector<NDrawPoint> Graph() {
  std::vector<NDrawPoint> points;
  for (int32_t i = 0; i < kGraphPoints; ++i) {
    const double x = 4 + i * (kWidth - 8.0) / (kGraphPoints - 1);
    points.push_back({x, 500 + 300 * std::sin(x * 0.004) + 80 * std::sin(x * 0.19)});
  }
  return points;
}

constexpr double kGraphBase = 1000;

class CairoTarget {
public:
  CairoTarget(NBitmap& bitmap, uint32_t colour)
      : Surface(cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(bitmap.Pixels.Items()), CAIRO_FORMAT_ARGB32,
            bitmap.Width, bitmap.Height, bitmap.Width * 4)),
        Context(cairo_create(Surface)) {
    cairo_set_antialias(Context, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(Context, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(Context, (colour >> 16 & 255) / 255.0, (colour >> 8 & 255) / 255.0,
                          (colour & 255) / 255.0, (colour >> 24) / 255.0);
  }
  ~CairoTarget() {
    cairo_destroy(Context);
    cairo_surface_destroy(Surface);
  }
  template <class Point>
  void Fill(const std::vector<Point>& points) {
    cairo_move_to(Context, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(Context, points[i].x, points[i].y);
    cairo_close_path(Context);
    cairo_fill(Context);
    cairo_surface_flush(Surface);
  }

  cairo_surface_t* Surface;
  cairo_t* Context;
};

void BM_SpanFillCopyBesideMemset(benchmark::State& state) {
  NBitmap target(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  const NPoint rectangle[] = {{kArea.Left, kArea.Top},
                              {kArea.Right, kArea.Top},
                              {kArea.Right, kArea.Bottom},
                              {kArea.Left, kArea.Bottom}};
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.FillPolygon(rectangle, 4, NColor(0x80808080u), BlendMode::Copy, {});
          Done(target);
        },
        [&] {
          for (int32_t y = kArea.Top; y <= kArea.Bottom; ++y)
            std::memset(target.Pixel(kArea.Left, y), 0x80, size_t(kArea.Right - kArea.Left + 1) * 4);
          Done(target);
        });
  pair.Report(state, AreaPixels(), kSpanGoal);
}

void BM_StarBesideCairo(benchmark::State& state) {
  const NFillCase fill = kCases[state.range(0)];
  NBitmap target(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  CairoTarget cairo(target, fill.colour);
  const std::vector<NPointD> star = Star();
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.FillPolygon(star.data(), 5, NColor(fill.colour), fill.mode, {});
          Done(target);
        },
        [&] {
          cairo.Fill(star);
          Done(target);
        });
  pair.Report(state, 1, fill.goal);
}

void BM_Graph10kBesideCairo(benchmark::State& state) {
  const NFillCase fill = kCases[state.range(0)];
  NBitmap target(kWidth, kHeight);
  NDrawerToNBitmap drawer(&target);
  CairoTarget cairo(target, fill.colour);
  const std::vector<NDrawPoint> graph = Graph();
  // Cairo is handed the same closed outline the graph fills.
  std::vector<NDrawPoint> outline = graph;
  outline.push_back({graph.back().x, kGraphBase});
  outline.push_back({graph.front().x, kGraphBase});
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          drawer.PaintHorizontalGraph(graph.data(), kGraphPoints, kGraphBase,
                                      NDrawPen{fill.colour}, fill.mode, {});
          Done(target);
        },
        [&] {
          cairo.Fill(outline);
          Done(target);
        });
  pair.Report(state, 1, fill.goal);
}

BENCHMARK(BM_SpanFillCopyBesideMemset)->Unit(benchmark::kMicrosecond);
// Argument: the index into kCases (opaque Copy, translucent AlphaBlend,
// opaque AlphaBlend).
BENCHMARK(BM_StarBesideCairo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Graph10kBesideCairo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
