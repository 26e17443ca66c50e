// The ADSR's per-block level of 64 voices beside a plain evaluation of the
// same piecewise-linear envelope: the built points, a time per voice that
// holds at the sustain until the release, and a linear interpolation from a
// cached segment index. Both start, release and restart their voices on the
// same blocks. Goal: at most 2 times the plain evaluation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "signal/adsr/NADSR.h"

namespace {

constexpr int32_t kVoices = 64;
constexpr int32_t kBlock = 64;
constexpr int32_t kBlocksPerBatch = 256;
// A note lasts this many blocks, then it is released.
constexpr int32_t kNoteBlocks = 96;

// The envelope as points and the stage ends a voice needs.
struct PlainEnvelope {
  std::vector<double> x, y;
  double decayEnd = 0, releaseStart = 0;

  explicit PlainEnvelope(const NADSR& adsr) {
    for (int32_t i = 0; i < adsr.Envelope.PointCount(); ++i) {
      x.push_back(adsr.Envelope.Point(i).X);
      y.push_back(adsr.Envelope.Point(i).Y);
    }
    decayEnd = adsr.Template.DecayEnd;
    releaseStart = adsr.Template.ReleaseStart;
  }
};

struct PlainVoice {
  double time = -1e50;
  int32_t segment = 0;
  bool released = false;
};

double PlainNext(const PlainEnvelope& e, PlainVoice& v, double dt) {
  if (v.time < 0) {
    v.time += dt;
    return 0;
  }
  const int32_t last = static_cast<int32_t>(e.x.size()) - 1;
  while (v.segment < last - 1 && v.time >= e.x[size_t(v.segment) + 1])
    ++v.segment;
  const size_t k = size_t(v.segment);
  double out = e.y[last];
  if (v.time < e.x[size_t(last)]) {
    const double f = (v.time - e.x[k]) / (e.x[k + 1] - e.x[k]);
    out = e.y[k] + (e.y[k + 1] - e.y[k]) * f;
  }
  if (v.released)
    v.time += dt;
  else if (v.time < e.decayEnd)
    v.time = v.time + dt < e.releaseStart ? v.time + dt : e.releaseStart;
  return out;
}

void BM_ADSRVoicesPerBlock(benchmark::State& state) {
  NADSR adsr;
  adsr.SampleRate = 48000;
  adsr.Update();
  const PlainEnvelope plain(adsr);
  std::vector<NADSRVoice> voices(kVoices);
  std::vector<PlainVoice> references(kVoices);
  int64_t block = 0, plainBlock = 0;
  double sink = 0;

  const auto framework = [&] {
    for (int32_t b = 0; b < kBlocksPerBatch; ++b, ++block) {
      for (int32_t i = 0; i < kVoices; ++i) {
        NADSRVoice& v = voices[size_t(i)];
        const int64_t phase = (block + i * 3) % (2 * kNoteBlocks);
        if (phase == 0) adsr.ProcessVoice(v, i % kBlock);
        if (phase == kNoteBlocks) adsr.ReleaseVoice(v, 0, true);
        sink += adsr.NextValue(v, kBlock);
      }
    }
    benchmark::DoNotOptimize(sink);
  };
  const auto reference = [&] {
    for (int32_t b = 0; b < kBlocksPerBatch; ++b, ++plainBlock) {
      for (int32_t i = 0; i < kVoices; ++i) {
        PlainVoice& v = references[size_t(i)];
        const int64_t phase = (plainBlock + i * 3) % (2 * kNoteBlocks);
        if (phase == 0) v = PlainVoice{-static_cast<double>(i % kBlock), 0, false};
        if (phase == kNoteBlocks) v.released = true, v.time = plain.releaseStart;
        sink += PlainNext(plain, v, kBlock);
      }
    }
    benchmark::DoNotOptimize(sink);
  };
  BenchPair pair;
  for (auto _ : state)
    pair.Run(framework, reference);
  pair.Report(state, int64_t{kBlocksPerBatch} * kVoices, 2.0);
}
BENCHMARK(BM_ADSRVoicesPerBlock);

} // namespace

BENCHMARK_MAIN();
