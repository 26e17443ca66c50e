// A tree's paint over 100 and 10,000 rows (groups of a hundred items with
// lines and check boxes) scrolled to the middle: only the rows from the
// first visible one to the client bottom are painted, so the cost must not
// grow with the count (goal: 10,000 rows at most 1.5 times 100).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchRatioReporter.h"
#include "bench/BenchRowPaint.h"
#include "controls/trees/NTreeControl.h"

namespace {

constexpr int32_t kGroupRows = 100;

// Six digits for every count, so that every row paints as many glyphs.
void SetText(NTreeItem& item, int32_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "Preset number %06d", number);
  item.Caption = NCaptionHandle(NString::FromAnsi(text), 0);
}

// A hidden root over rows / 100 open groups of one group row and 99 items.
struct BenchTree : BenchRowWindow {
  explicit BenchTree(int32_t rows)
      : BenchRowWindow(NTreeControl::kMetricItemHeight, NTreeControl::kMetricCheckBoxSize) {
    tree = new NTreeControl(window.get(), NString("Tree"));
    tree->ShowRoot = false;
    tree->ItemCheckBoxes = true;
    NTreeItem& top = tree->NewRoot();
    int32_t number = 0;
    for (int32_t g = 0; g < rows / kGroupRows; ++g) {
      NTreeItem& group = top.AddChild();
      SetText(group, number++);
      for (int32_t i = 1; i < kGroupRows; ++i) SetText(group.AddChild(), number++);
    }
    FillClient(*tree);
    tree->RebuildRows();
    tree->ScrollToRow(tree->GetRowCount() / 2);
  }
  NTreeControl* tree = nullptr;
};

void BM_PaintTree(benchmark::State& state) {
  BenchTree bench(static_cast<int32_t>(state.range(0)));
  if (bench.tree->GetRowCount() != state.range(0) || bench.tree->RowHeight != kRowPaintHeight) {
    state.SkipWithError("the tree does not have the rows asked for");
    return;
  }
  bench.Paint(state, *bench.tree);
}
BENCHMARK(BM_PaintTree)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  NFont::InitializeLibrary();
  RunBenchmarks(argc, argv, reporter);
  NFont::ShutdownLibrary();
  const double ratio = reporter.Ratio("BM_PaintTree/10000", "BM_PaintTree/100");
  std::printf("PaintTree 10,000 / 100 rows: %.2fx (goal: at most 1.50x) %s\n", ratio,
              GoalVerdict(ratio, 1.5));
  return 0;
}
