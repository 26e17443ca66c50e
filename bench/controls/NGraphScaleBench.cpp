// The layout of the 20 Hz to 20 kHz logarithmic frequency scale on a
// 1,000-pixel axis, beside a plain loop over the same marks that computes
// every mark's pixel and measures the captions an unzoomed layout measures
// (the major ones). What the layout adds is the placement and its result.
// Goal: at most 20 times the loop. The same pair without measuring shows the
// placement against the bare pixel loop.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "NullDrawer.h"
#include "controls/scales/NGraphScale.h"
#include "graphics/fonts/NFont.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/streams/NFileStream.h"

namespace {

constexpr double kGoal = 20;
constexpr NRect kAxis{0, 0, 999, 15};

class BenchDrawer : public NullDrawer {
public:
  BenchDrawer() {
    NFont::InitializeLibrary();
    NCaptionLayout::Install();
    NFileStream file(NString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                     NFileStream::kRead);
    mFont.SetFromStream(file, false, false, 11, 0);
  }
  NFont* GetFont(int32_t) const override { return &mFont; }
  int32_t GetMetric(int32_t) const override { return 0; }

private:
  mutable NFont mFont;
};

BenchDrawer& Drawer() {
  static BenchDrawer drawer;
  return drawer;
}

NLogFrequencyScale& Scale() {
  static NLogFrequencyScale scale(20, 20000);
  return scale;
}

void Layout(benchmark::State& state, bool measure) {
  NLogFrequencyScale& scale = Scale();
  const NGraphScaleLayoutOptions options{4, measure};
  for (auto _ : state) {
    NGraphScaleLayout result;
    benchmark::DoNotOptimize(
        scale.Layout(Drawer(), kAxis, NGraphScale::kHorizontal, result, options));
    benchmark::DoNotOptimize(result.captions.data());
  }
}

void PlainLoop(benchmark::State& state, bool measure) {
  std::vector<NGraphScale::Mark> marks;
  for (int32_t i = 0; i < Scale().GetMarkCount(); ++i)
    marks.push_back(Scale().GetMark(i));
  for (auto _ : state) {
    double sum = 0;
    for (const NGraphScale::Mark& mark : marks) {
      sum += mark.position * (kAxis.Right - kAxis.Left) + kAxis.Left;
      if (measure && mark.level == 0) {
        int32_t width = 0, height = 0;
        mark.caption.Get()->GetSize(mark.caption, Drawer(), width, height);
        sum += width;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

void LogScaleLayout(benchmark::State& state) {
  Layout(state, true);
}
void LogScalePlainLoop(benchmark::State& state) {
  PlainLoop(state, true);
}
void LogScaleLayoutUnmeasured(benchmark::State& state) {
  Layout(state, false);
}
void LogScalePlainLoopUnmeasured(benchmark::State& state) {
  PlainLoop(state, false);
}

} // namespace

BENCHMARK(LogScaleLayout);
BENCHMARK(LogScalePlainLoop);
BENCHMARK(LogScaleLayoutUnmeasured);
BENCHMARK(LogScalePlainLoopUnmeasured);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("LogScaleLayout", "LogScalePlainLoop");
  std::printf("log scale layout on 1,000 px / plain loop over its marks: %.2fx "
              "(goal: within %.0fx) %s\n",
              ratio, kGoal, GoalVerdict(ratio, kGoal));
  std::printf("the same without measuring captions: %.2fx\n",
              reporter.Ratio("LogScaleLayoutUnmeasured", "LogScalePlainLoopUnmeasured"));
  return 0;
}
