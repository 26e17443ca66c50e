// A tree's paint over 100 and 10,000 rows (groups of a hundred items with
// lines and check boxes) scrolled to the middle: only the rows from the
// first visible one to the client bottom are painted, so the cost must not
// grow with the count (goal: 10,000 rows at most 1.5 times 100).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "controls/NScrollBar.h"
#include "controls/NTreeControl.h"
#include "drawer/software/NControlDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "gui/NCaptionLayout.h"
#include "io/NFileStream.h"
#include "windows/FakeStyles.h"

namespace {

constexpr NSize kClient = {200, 320};
constexpr int32_t kGroupRows = 100;

// Text in an 11-pixel DejaVu face; rows 16 pixels high, check boxes 12.
class BenchStyle : public FakeStyle {
public:
  explicit BenchStyle(std::vector<std::string>& log) : FakeStyle(log, "Bench") {
    NFileStream stream(NString(FONT_SOURCE_FOLDER "/DejaVuSans.ttf"), NFileStream::kRead);
    font.SetFromStream(stream, false, false, -11, 0);
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl*, uint8_t) override {
    colour = index == 0 ? 0xFF202830u : 0xFF3070C0u;
  }
  int32_t GetMetric(int32_t index) const override {
    return index == NTreeControl::kMetricItemHeight      ? 16
           : index == NTreeControl::kMetricCheckBoxSize ? 12
                                                         : 0;
  }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }

  NFont font;
};

// Six digits for every count, so that every row paints as many glyphs.
void SetText(NTreeItem& item, int32_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "Preset number %06d", number);
  item.Caption = NCaptionHandle(NString::FromAnsi(text), 0);
}

// A hidden root over rows / 100 open groups of one group row and 99 items.
struct BenchTree {
  explicit BenchTree(int32_t rows) : root(NControl::CreateModuleRoot(nullptr)), style(log) {
    NCaptionLayout::Install();
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    window->WindowStyle = &style;
    window->autosavestate = false;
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
    tree->Size = kClient;
    tree->VisibleRect = tree->InnerRect = tree->ClientRect = {0, 0, kClient.Width - 1,
                                                              kClient.Height - 1};
    tree->RebuildRows();
    tree->ScrollToRow(tree->GetRowCount() / 2);
    scene.Create(kClient.Width, kClient.Height);
  }
  std::vector<std::string> log;
  std::unique_ptr<NControl> root;
  BenchStyle style;
  std::unique_ptr<NControl> window;
  NTreeControl* tree = nullptr;
  NBitmap scene;
};

void BM_PaintTree(benchmark::State& state) {
  BenchTree bench(static_cast<int32_t>(state.range(0)));
  if (bench.tree->GetRowCount() != state.range(0) || bench.tree->RowHeight != 16) {
    state.SkipWithError("the tree does not have the rows asked for");
    return;
  }
  NDrawerToNBitmap target(&bench.scene);
  NControlDrawerOffset drawer(&target, {0, 0}, kClient.Width, kClient.Height, bench.tree,
                              &bench.style);
  drawer.SetClipRect(NRect{0, 0, kClient.Width - 1, kClient.Height - 1});
  for (auto _ : state) {
    bench.tree->Paint(drawer);
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = static_cast<double>(kClient.Height / 16);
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
