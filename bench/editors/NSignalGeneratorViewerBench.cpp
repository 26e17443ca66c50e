// The signal generator viewer's paint at 3840 pixels beside the read of its
// 3830 samples from the table alone, the OscWavetablePhase kernel the paint
// uses; the goal is the paint within three times the read. Two cases: the
// viewer's own work (the edit settings rendered, the samples read and the
// points made, drawn by a drawer that draws nothing), and the whole paint
// with the wave filled and drawn onto a bitmap by the software drawer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/kernels/oscillator/NOscTable.h"
#include "editors/signal/NSignalGeneratorViewer.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

constexpr int32_t kWidth = 3840;
constexpr int32_t kHeight = 200;

// A drawer on the bitmap with the style's shape colour.
class ColouredDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF3070C0u : 0xFF202830u; }
};

// The same, drawing nothing: only the viewer's own work is left.
class SilentDrawer : public ColouredDrawer {
public:
  using ColouredDrawer::ColouredDrawer;
  using NDrawer::Line;
  void Line(NPoint, NPoint, const NPen&) override {}
  void PaintHorizontalPolyLine(const NDrawPoint*, int32_t, const NDrawPen&, BlendMode,
                               NPoint) override {}
  void PaintHorizontalGraph(const NDrawPoint*, int32_t, double, const NDrawPen&, BlendMode,
                            NPoint) override {}
};

template <class Drawer>
void ViewerPaintBesideTheTableRead(benchmark::State& state) {
  const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl window(root.get(), NString("Window"));
  NSignalGenerator generator;
  generator.EditShape.Shape = 12.5;
  auto* viewer = new NSignalGeneratorViewer(&window, NString("Viewer"), generator);
  viewer->VisibleRect = {0, 0, kWidth - 1, kHeight - 1};
  NBitmap bitmap;
  bitmap.Create(kWidth, kHeight);
  Drawer drawer(&bitmap);
  viewer->Paint(drawer); // grows the sample buffer once

  const int32_t count = kWidth - 10;
  const NOscTable table{generator.Wavetable.Cycle()};
  std::vector<float> samples(count);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          viewer->Paint(drawer);
          benchmark::DoNotOptimize(bitmap.Pixel(0, 0));
          benchmark::ClobberMemory();
        },
        [&] {
          gSimdKernels.OscWavetablePhase(&table, samples.data(), 0.0, 1.0 / count, count);
          benchmark::DoNotOptimize(samples.data());
          benchmark::ClobberMemory();
        });
  }
  pair.Report(state, 1, 3.0);
}

} // namespace

BENCHMARK(ViewerPaintBesideTheTableRead<SilentDrawer>)->Name("ViewerWorkBesideTheTableRead");
BENCHMARK(ViewerPaintBesideTheTableRead<ColouredDrawer>)->Name("ViewerPaintBesideTheTableRead");

BENCHMARK_MAIN();
