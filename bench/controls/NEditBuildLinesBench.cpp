// The edit's line layout of a wrapped text of 65,536 units beside one pass
// over the same units' advances: the layout measures each unit about once
// (the units after a wrap point a second time), so it should stay within 3
// times the pass.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "controls/editing/NEdit.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NFileStream.h"
#include "windows/FakeStyles.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kUnits = 65536;

// Words of a few lengths, a line feed now and then.
NString MakeText() {
  const char* words[] = {"edit ",  "lines ",  "wrap ",      "at ",   "the ",
                         "blank ", "before ", "overflow, ", "text\n"};
  std::string text;
  for (int32_t i = 0; static_cast<int32_t>(text.size()) < kUnits; ++i)
    text += words[i % 9];
  text.resize(kUnits);
  return NString::FromAnsi(text.c_str());
}

// Measures with the DejaVu font at 11 pixels; the client area is the control.
class BenchStyle : public FakeStyle {
public:
  explicit BenchStyle(std::vector<std::string>& log) : FakeStyle(log, "Bench") {
    NFileStream file(NString::FromAnsi(kFontPath), NFileStream::kRead);
    font.SetFromStream(file, false, false, -11, 0);
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }
  NFont font;
};

struct FontLibrary {
  FontLibrary() { NFont::InitializeLibrary(); }
  ~FontLibrary() { NFont::ShutdownLibrary(); }
};

// A multi-line wrapped edit of 300 by 200 pixels in a window that holds its
// updates.
struct BenchEdit {
  BenchEdit() : root(NControl::CreateModuleRoot(nullptr)), style(log) {
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    window->WindowStyle = &style;
    window->autosavestate = false;
    edit = new NEdit(window.get(), NString("Edit"), MakeText());
    edit->Flags |= NEdit::kMultiLine;
    edit->Size = {300, 200};
    edit->ClientRect = {0, 0, 299, 199};
  }

  FontLibrary library;
  std::vector<std::string> log;
  std::unique_ptr<NControl> root;
  BenchStyle style;
  std::unique_ptr<NControl> window;
  NEdit* edit = nullptr;
};

void BM_EditBuildLines(benchmark::State& state) {
  BenchEdit bench;
  for (auto _ : state) {
    bench.edit->BuildLines();
    benchmark::DoNotOptimize(bench.edit->Lines.data());
  }
  state.counters["lines"] = static_cast<double>(bench.edit->Lines.size());
}

void BM_AdvancesOnePass(benchmark::State& state) {
  BenchEdit bench;
  const NFont& font = bench.style.font;
  const NString& text = bench.edit->Text;
  for (auto _ : state) {
    int64_t width = 0;
    for (int32_t i = 0; i < text.Length(); ++i)
      width += font.GetUnitAdvance(text.UnitAt(i));
    benchmark::DoNotOptimize(width);
  }
}

} // namespace

BENCHMARK(BM_EditBuildLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvancesOnePass)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_EditBuildLines", "BM_AdvancesOnePass");
  if (ratio > 0)
    std::printf(
        "BuildLines of %d units / one pass over their advances: %.2fx (goal: within 3x) %s\n",
        kUnits, ratio, GoalVerdict(ratio, 3.0));
  return 0;
}
