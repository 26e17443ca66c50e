#pragma once
// Shared by the row-painting benches (list box, tree): a window under a
// module root in a style of one 11-pixel DejaVu face with 16-pixel rows and
// 12-pixel check boxes, a scene of the client's size, and the timed paint.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawer/software/NControlDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "gui/captions/NCaptionLayout.h"
#include "gui/controls/NControl.h"
#include "io/streams/NFileStream.h"
#include "windows/FakeStyles.h"

constexpr NSize kRowPaintClient = {200, 320};
constexpr int32_t kRowPaintHeight = 16;

// Row height and check-box size are served at the metric slots the control
// asks for.
class BenchRowStyle : public FakeStyle {
public:
  BenchRowStyle(std::vector<std::string>& log, int32_t rowHeightMetric, int32_t checkBoxMetric)
      : FakeStyle(log, "Bench"), mRowHeightMetric(rowHeightMetric),
        mCheckBoxMetric(checkBoxMetric) {
    NFileStream stream(NString(FONT_SOURCE_FOLDER "/DejaVuSans.ttf"), NFileStream::kRead);
    font.SetFromStream(stream, false, false, -11, 0);
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl*, uint8_t) override {
    colour = index == 0 ? 0xFF202830u : 0xFF3070C0u;
  }
  int32_t GetMetric(int32_t index) const override {
    return index == mRowHeightMetric ? kRowPaintHeight : index == mCheckBoxMetric ? 12 : 0;
  }
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }

  NFont font;

private:
  int32_t mRowHeightMetric;
  int32_t mCheckBoxMetric;
};

// The window the painted control is made in, and the scene it paints into.
struct BenchRowWindow {
  BenchRowWindow(int32_t rowHeightMetric, int32_t checkBoxMetric)
      : root(NControl::CreateModuleRoot(nullptr)), style(log, rowHeightMetric, checkBoxMetric) {
    NCaptionLayout::Install();
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    window->WindowStyle = &style;
    window->autosavestate = false;
    scene.Create(kRowPaintClient.Width, kRowPaintClient.Height);
  }
  // Gives control the whole client area.
  static void FillClient(NControl& control) {
    control.Size = kRowPaintClient;
    control.VisibleRect = control.InnerRect = control.ClientRect = {
        0, 0, kRowPaintClient.Width - 1, kRowPaintClient.Height - 1};
  }
  // Paints control into the scene once an iteration.
  void Paint(benchmark::State& state, NControl& control) {
    NDrawerToNBitmap target(&scene);
    NControlDrawerOffset drawer(&target, {0, 0}, kRowPaintClient.Width, kRowPaintClient.Height,
                                &control, &style);
    drawer.SetClipRect(NRect{0, 0, kRowPaintClient.Width - 1, kRowPaintClient.Height - 1});
    for (auto _ : state) {
      control.Paint(drawer);
      benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(kRowPaintClient.Height / kRowPaintHeight);
  }

  std::vector<std::string> log;
  std::unique_ptr<NControl> root;
  BenchRowStyle style;
  std::unique_ptr<NControl> window;
  NBitmap scene;
};
