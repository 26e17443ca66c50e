// A pop-up menu of 300 markup rows (icon, text, a help line on every third)
// sized as showing it sizes it: every row measured for the work area, the
// row height and the columns found. Each run sizes a menu whose rows were
// never measured. Goal: under 50 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/streams/NFileStream.h"
#include "markup/NMarkupCaption.h"
#include "windows/FakeStyles.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kItems = 300;
constexpr double kGoalMilliseconds = 50;

// Text in an 11-pixel DejaVu face, rows at least 18 pixels high, a 16-pixel
// icon cell and a 16 by 16 disc as every icon.
class BenchStyle : public FakeStyle {
public:
  explicit BenchStyle(std::vector<std::string>& log) : FakeStyle(log, "Bench") {
    NFileStream stream(NString(FONT_SOURCE_FOLDER "/DejaVuSans.ttf"), NFileStream::kRead);
    font.SetFromStream(stream, false, false, -11, 0);
    icon.Create(16, 16);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        icon.Row(y)[x] = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15) <= 225 ? 255 : 0;
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  NAlphaMask& GetIcon(int32_t) override { return icon; }
  int32_t GetMetric(int32_t index) const override {
    return index == NListBox::kMetricItemHeight ? 18 : index == kMaxIconWidthMetric ? 16 : 0;
  }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }

  static constexpr int32_t kMaxIconWidthMetric = 18;
  NFont font;
  NAlphaMask icon;
};

// A headless GUI module over a home folder of its own, with the menu's owner
// window.
struct BenchGui {
  BenchGui() {
    char folder[] = "/tmp/popup-menu-bench.XXXXXX";
    home = mkdtemp(folder);
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
      setenv(variable, home.c_str(), 1);
    NCaptionLayout::Install();
    InstallMarkupCaptions();
    module = std::make_unique<NWindowsModule>();
    style = new BenchStyle(log);
    module->InitializeGui(nullptr, style, nullptr);
    owner = std::make_unique<NControl>(static_cast<NControl*>(module->GetRootControl()),
                                       NString("Owner"));
    owner->autosavestate = owner->movetoscreencenter = false;
    owner->CreateWindow(nullptr, NString("Owner"), true, {100, 100}, {400, 300}, false);
  }
  ~BenchGui() {
    owner.reset();
    module.reset();
    std::filesystem::remove_all(home);
  }

  std::unique_ptr<NPopupMenu> MakeMenu() const {
    auto menu = std::make_unique<NPopupMenu>(owner.get(), NString());
    menu->SetStyle(style);
    for (int32_t i = 0; i < kItems; ++i) {
      const NString text = NString::FromAnsi(("Preset number " + std::to_string(i)).c_str());
      if (i % 3 == 0)
        menu->AddItem(new NMenuItem(text, NString("Loads the <b>stored</b> preset"), i % 20, i));
      else
        menu->AddItem(new NMenuItem(text, i % 20, i, i % 7 == 0));
    }
    return menu;
  }

  std::string home;
  std::vector<std::string> log;
  std::unique_ptr<NWindowsModule> module;
  BenchStyle* style = nullptr;
  std::unique_ptr<NControl> owner;
};

void BM_MenuSized(benchmark::State& state) {
  static BenchGui gui;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<NPopupMenu> menu = gui.MakeMenu();
    state.ResumeTiming();
    menu->ComputeLayout();
    benchmark::DoNotOptimize(menu->Size);
    state.PauseTiming();
    state.counters["columns"] = menu->ColumnCount;
    menu.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuSized)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  NFont::InitializeLibrary();
  RunBenchmarks(argc, argv, reporter);
  const double milliseconds = reporter.times["BM_MenuSized"];
  std::printf("300-item menu sized: %.2f ms (goal: under %.0f ms) %s\n", milliseconds,
              kGoalMilliseconds, GoalVerdict(milliseconds, kGoalMilliseconds));
  return 0;
}
