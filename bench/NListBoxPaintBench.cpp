// A list box's paint over 1,000, 10,000 and 100,000 text items scrolled to
// the middle: only the rows from the first visible one to the client bottom
// are painted, so the cost must not grow with the count (goal: 100,000 items
// at most 1.5 times 1,000).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "controls/NListBox.h"
#include "controls/NScrollBar.h"
#include "drawer/software/NControlDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "gui/NCaptionLayout.h"
#include "io/NFileStream.h"
#include "windows/FakeStyles.h"

namespace {

constexpr NSize kClient = {200, 320};

// Text in an 11-pixel DejaVu face; rows 16 pixels high, check boxes 12.
class BenchStyle : public FakeStyle {
public:
  // FONT_SOURCE_FOLDER must be a string literal, since it is joined to the file name at compile
  // time.
  explicit BenchStyle(std::vector<std::string>& log) : FakeStyle(log, "Bench") {
    NFileStream stream(NString(FONT_SOURCE_FOLDER "/DejaVuSans.ttf"), NFileStream::kRead);
    font.SetFromStream(stream, false, false, -11, 0);
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl*, uint8_t) override {
    colour = index == 0 ? 0xFF202830u : 0xFF3070C0u;
  }
  int32_t GetMetric(int32_t index) const override {
    return index == NListBox::kMetricItemHeight ? 16 : index == NListBox::kMetricCheckBoxSize ? 12 : 0;
  }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    // Right and bottom edges are inclusive: a control 200 wide spans 0 to 199.
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }

  NFont font;
};

// Member order matters: log is built before the style that takes it, and on destruction window
// goes before the style it points to and the root it was made under.
struct BenchList {
  explicit BenchList(int32_t count) : root(NControl::CreateModuleRoot(nullptr)), style(log) {
    NCaptionLayout::Install();
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    window->WindowStyle = &style;
    window->autosavestate = false;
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
    list->FixedItemHeight = 16;
    list->Size = kClient;
    list->VisibleRect = list->InnerRect = list->ClientRect = {0, 0, kClient.Width - 1,
                                                              kClient.Height - 1};
    // Size, rectangles and row height are all in place before the list is actualised and scrolled.
    // The middle item is 500 of 1,000 or 50,000 of 100,000, so rows lie both above and below the
    // client area.
    list->Actualise();
    list->ScrollToItem(count / 2);
    scene.Create(kClient.Width, kClient.Height);
  }
  std::vector<std::string> log;
  std::unique_ptr<NControl> root;
  BenchStyle style;
  std::unique_ptr<NControl> window;
  NListBox* list = nullptr;
  NBitmap scene;
};

// Filling the list, loading the font and making the drawers happen before the loop, so the time
// that grows with the item count stays out of the measurement.
void BM_PaintList(benchmark::State& state) {
  BenchList bench(static_cast<int32_t>(state.range(0)));
  NDrawerToNBitmap target(&bench.scene);
  NControlDrawerOffset drawer(&target, {0, 0}, kClient.Width, kClient.Height, bench.list,
                              &bench.style);
  drawer.SetClipRect(NRect{0, 0, kClient.Width - 1, kClient.Height - 1});
  for (auto _ : state) {
    bench.list->Paint(drawer);
    benchmark::ClobberMemory();
  }
  // Worked out as 320 / 16 = 20 rows, not counted from the paint.
  state.counters["rows"] = static_cast<double>(kClient.Height / 16);
}
BENCHMARK(BM_PaintList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  // Each case loads its font in BenchList, so the library must be up before the benchmarks run. It
  // is shut down only after them, when every BenchList, local to its case, is gone.
  NFont::InitializeLibrary();
  RunBenchmarks(argc, argv, reporter);
  NFont::ShutdownLibrary();
  // These names must match the registered cases exactly. If a command-line filter leaves either
  // out, the ratio is 0 and the verdict reads "not measured"; 1.8 against 1.5 microseconds gives
  // 1.20 and meets the goal.
  const double ratio = reporter.Ratio("BM_PaintList/100000", "BM_PaintList/1000");
  std::printf("PaintList 100,000 / 1,000 items: %.2fx (goal: at most 1.50x) %s\n", ratio,
              GoalVerdict(ratio, 1.5));
  return 0;
}
