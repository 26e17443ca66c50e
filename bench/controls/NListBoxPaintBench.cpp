// A list box's paint over 1,000, 10,000 and 100,000 text items scrolled to
// the middle: only the rows from the first visible one to the client bottom
// are painted, so the cost must not grow with the count (goal: 100,000 items
// at most 1.5 times 1,000).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchRatioReporter.h"
#include "bench/BenchRowPaint.h"
#include "controls/lists/NListBox.h"

namespace {

struct BenchList : BenchRowWindow {
  explicit BenchList(int32_t count)
      : BenchRowWindow(NListBox::kMetricItemHeight, NListBox::kMetricCheckBoxSize) {
    list = new NListBox(window.get(), NString("List"));
    auto* model = new NItemArrayModel(true);
    for (int32_t i = 0; i < count; ++i) {
      // Six digits for every count, so that every row paints as many glyphs.
      char text[32];
      std::snprintf(text, sizeof text, "Preset number %06d", i);
      model->Add(new NListTextItem(NCaptionHandle(NString::FromAnsi(text),
                                                  NCaptionHandle::kCentred)));
    }
    list->SetModel(model, true);
    list->ItemCheckBoxes = true;
    list->FixedItemHeight = kRowPaintHeight;
    FillClient(*list);
    list->Actualise();
    list->ScrollToItem(count / 2);
  }
  NListBox* list = nullptr;
};

void BM_PaintList(benchmark::State& state) {
  BenchList bench(static_cast<int32_t>(state.range(0)));
  bench.Paint(state, *bench.list);
}
BENCHMARK(BM_PaintList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  NFont::InitializeLibrary();
  RunBenchmarks(argc, argv, reporter);
  NFont::ShutdownLibrary();
  const double ratio = reporter.Ratio("BM_PaintList/100000", "BM_PaintList/1000");
  std::printf("PaintList 100,000 / 1,000 items: %.2fx (goal: at most 1.50x) %s\n", ratio,
              GoalVerdict(ratio, 1.5));
  return 0;
}
