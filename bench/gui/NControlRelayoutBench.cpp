// A window's relayout (the sizing and the placement pass) over 1,000 and
// 2,000 controls: the passes are linear in the tree, so twice the controls
// should cost at most 2.2 times as much.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "gui/controls/NControl.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "windows/FakeStyles.h"

namespace {

// A style whose client area is the whole control, with the default gaps.
class BenchStyle : public FakeStyle {
public:
  explicit BenchStyle(std::vector<std::string>& log) : FakeStyle(log, "Bench") {}
  int32_t GetMetric(int32_t index) const override { return index == 4 ? 1 : index == 5 ? 8 : 0; }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }
};

// A window holding a column of rows of ten controls each (the row and nine
// children), the rows alternately a line and a three-column grid.
struct BenchWindow {
  explicit BenchWindow(int32_t controls) : root(NControl::CreateModuleRoot(nullptr)), style(log) {
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    window->WindowStyle = &style;
    window->autosavestate = false;
    window->movetoscreencenter = false;
    auto& column = *new NLineLayout(*window, NLineLayout::Vertical);
    for (int32_t row = 0; row < controls / 10; ++row) {
      NControl& panel = *new NControl(window.get(), NString("Row"));
      column.AddChild(panel);
      NLayout* layout = row % 2 ? static_cast<NLayout*>(new NGridLayout(panel, 3))
                                : new NLineLayout(panel, NLineLayout::Horizontal);
      for (int32_t i = 0; i < 9; ++i) {
        NControl& child = *new NControl(&panel, NString("Child"));
        child.autodetectminimalsizex = child.autodetectminimalsizey = false;
        child.MinSize = {20 + i, 10 + row % 7};
        child.LayoutRatio = {i % 3 == 0 ? 0 : 100, 0};
        layout->AddChild(child);
      }
    }
  }

  std::vector<std::string> log;
  std::unique_ptr<NControl> root;
  BenchStyle style;
  std::unique_ptr<NControl> window;
};

void BM_RelayoutWindow(benchmark::State& state) {
  BenchWindow bench(static_cast<int32_t>(state.range(0)));
  NControl& window = *bench.window;
  for (auto _ : state) {
    // Forget the sizes so that every relayout runs both passes.
    window.LayoutValid = false;
    window.RelayoutWindow();
    benchmark::DoNotOptimize(window.Size);
  }
  state.counters["controls"] = static_cast<double>(window.CountDescendants());
}
BENCHMARK(BM_RelayoutWindow)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_RelayoutWindow/2000", "BM_RelayoutWindow/1000");
  std::printf("RelayoutWindow 2,000 / 1,000 controls: %.2fx (goal: at most 2.20x) %s\n", ratio,
              GoalVerdict(ratio, 2.2));
  return 0;
}
