// The delay line, out of place and in place, beside a plain per-sample ring
// (std::vector with a wrap test) and beside memcpy of the same bytes, for
// lines of 64, 4096 and 48000 samples and blocks of 32, 256 and 1024.
// Goals: at least 3 times the plain ring's speed for blocks of 256 and more
// (ratio 1/3), and within 1.5 times memcpy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/buffers/NDelayLine.h"

namespace {

constexpr int32_t kBlocksPerBatch = 64;

// The reference: one sample at a time, with a wrap test per sample.
class PlainRing {
public:
  explicit PlainRing(int32_t length) : mRing(static_cast<size_t>(length), 0.0f) {}
  void Process(const float* source, float* destination, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      destination[i] = mRing[mPosition];
      mRing[mPosition] = source[i];
      if (++mPosition == mRing.size()) mPosition = 0;
    }
  }

private:
  std::vector<float> mRing;
  size_t mPosition = 0;
};

struct Setting {
  int32_t length, block;
  bool inPlace;
};

Setting Read(const benchmark::State& state) {
  return {static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
          state.range(2) != 0};
}

template <class Reference>
void Measure(benchmark::State& state, double goal, Reference&& reference) {
  const Setting s = Read(state);
  NDelayLine line;
  line.SetLength(s.length);
  std::vector<float> source(static_cast<size_t>(s.block), 0.5f), out(source.size());
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int32_t k = 0; k < kBlocksPerBatch; ++k) {
            if (s.inPlace)
              line.ProcessInPlace(out.data(), s.block);
            else
              line.Process(source.data(), out.data(), s.block);
            benchmark::DoNotOptimize(out.data());
          }
        },
        [&] {
          for (int32_t k = 0; k < kBlocksPerBatch; ++k) {
            reference(source.data(), out.data(), s.block);
            benchmark::DoNotOptimize(out.data());
          }
        });
  }
  pair.Report(state, int64_t{kBlocksPerBatch} * s.block, goal);
}

void DelayLineBesidePlainRing(benchmark::State& state) {
  const Setting s = Read(state);
  PlainRing ring(s.length);
  Measure(state, s.block >= 256 ? 1.0 / 3 : 0,
          [&](const float* source, float* out, int32_t n) { ring.Process(source, out, n); });
}

// The same bytes a block moves: one read of the ring and one write into it.
void DelayLineBesideMemcpy(benchmark::State& state) {
  const Setting s = Read(state);
  // Long enough for one block whatever the line, so each block is two copies.
  std::vector<float> ring(static_cast<size_t>(std::max(s.length, s.block)), 0.0f);
  size_t position = 0;
  Measure(state, 1.5, [&](const float* source, float* out, int32_t n) {
    const size_t bytes = static_cast<size_t>(n) * sizeof(float);
    if (position + static_cast<size_t>(n) > ring.size()) position = 0;
    std::memcpy(out, ring.data() + position, bytes);
    std::memcpy(ring.data() + position, source, bytes);
    position += static_cast<size_t>(n);
  });
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int64_t length : {64, 4096, 48000})
    for (int64_t block : {32, 256, 1024})
      for (int64_t inPlace : {0, 1})
        b->Args({length, block, inPlace});
  b->ArgNames({"line", "block", "in_place"});
}

BENCHMARK(DelayLineBesidePlainRing)->Apply(Arguments);
BENCHMARK(DelayLineBesideMemcpy)->Apply(Arguments);

} // namespace

BENCHMARK_MAIN();
