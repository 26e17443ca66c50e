// The envelope graph's samples for one paint: the curve rendered in segment
// runs (each segment filling all its columns in one call, as Paint does)
// beside the same columns evaluated one at a time with the remembered
// segment. The goal: runs at least twice as fast.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

namespace {

constexpr int32_t kColumns = 1920;
constexpr int32_t kPoints = 16;

// Points across the range with curved segments of the common types.
void BuildEnvelope(NEnvelope& envelope) {
  const int32_t types[] = {kPointMode1, kPointMode2, kPointMode3, kPointFree1, kPointDouble1};
  for (int32_t i = 0; i < kPoints; ++i) {
    NEnvelopePoint* point = envelope.AddNewPoint(double(i) / (kPoints - 1), (i * 7 % 11) / 10.0, 0);
    point->Type = types[i % 5];
    point->Curvature = (i % 3 - 1) * 0.4;
  }
  envelope.Update();
}

void SegmentRunsBesidePerColumn(benchmark::State& state) {
  NEnvelope envelope;
  BuildEnvelope(envelope);
  NEnvelopeCurve curve;
  curve.Build(envelope, false, true);
  const double step = 1.0 / kColumns;
  std::vector<float> runs(kColumns), columns(kColumns);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          NEnvelopeGraph::RenderSamples(curve, runs.data(), 0, step, kColumns);
          benchmark::DoNotOptimize(runs.data());
          benchmark::ClobberMemory();
        },
        [&] {
          for (int32_t i = 0; i < kColumns; ++i)
            columns[i] = static_cast<float>(curve.ValueAt(i * step));
          benchmark::DoNotOptimize(columns.data());
          benchmark::ClobberMemory();
        });
  }
  pair.Report(state, kColumns, 0.5);
}

} // namespace

BENCHMARK(SegmentRunsBesidePerColumn);

BENCHMARK_MAIN();
