// The vibrato's block processing at 48 kHz stereo, blocks of 32, 256 and
// 4096 samples, 4 Hz and 10 ms of depth, in ns per sample beside plain
// scalar loops on the same buffers: the cubic read beside a modulated delay
// with a std::sin LFO per sample and the same Catmull-Rom read (goal 1.5),
// the sinc read beside the same loop with the same 37-tap kernel read, and
// beside a plain fixed 37-tap FIR (goal 1.2).
// Flush-to-zero and denormals-are-zero are on, as on the audio thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchModuleBuffers.h"
#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "dsp/buffers/NRingBuffer.h"
#include "modules/vibrato/VibratoModule.h"

namespace {

constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = 48000;
constexpr double kLFO = 4;
constexpr double kDepth = 0.01 * kRate; // samples
constexpr int32_t kRing = 2048;         // a power of two above 2 * depth + taps
constexpr int32_t kTaps = 37;

using Buffers = BenchModuleBuffers<2>;

Buffers& TheBuffers() {
  static Buffers buffers(4096, [](int32_t) { return 0.5; });
  return buffers;
}

struct Module {
  explicit Module(bool sinc) {
    parent.Config().optionF |= NModulePlugin::kAlternativeRanges;
    parent.Adopt(vibrato);
    vibrato.GetSharedRecord().sinc = sinc;
    vibrato.SetupProcessing();
    vibrato.depthTime.FollowValue(0.01);
    vibrato.GetRate().FollowValue(kLFO);
  }
  BenchModuleParent parent;
  VibratoModule vibrato{NPluginDescription{}};
};

// The plain loop's state: one ring and LFO phase per channel.
struct Plain {
  std::vector<float> ring[2] = {std::vector<float>(kRing), std::vector<float>(kRing)};
  int32_t write = 0;
  double phase = 0;
};

float Cubic(const std::vector<float>& ring, double where) {
  const auto i = static_cast<int32_t>(where);
  const auto f = static_cast<float>(where - i);
  const float sm1 = ring[(i - 1) & (kRing - 1)], s0 = ring[i & (kRing - 1)];
  const float s1 = ring[(i + 1) & (kRing - 1)], s2 = ring[(i + 2) & (kRing - 1)];
  return s0 + f * ((s1 - sm1) / 2 +
                   f * ((2 * s1 + sm1 - (5 * s0 + s2) / 2) + f * (s2 - sm1 + 3 * (s0 - s1)) / 2));
}

// The 37 taps around where, weighted by the kernel table read linearly.
float Sinc(const std::vector<float>& ring, double where) {
  const auto i = static_cast<int32_t>(where);
  const double fraction = where - i;
  double sum = 0;
  for (int32_t k = -18; k <= 18; ++k) {
    const double x = std::fabs(k - fraction) * 128;
    const auto m = static_cast<int32_t>(x);
    const double h = SincInterpolationTable[m] +
                     (x - m) * (SincInterpolationTable[m + 1] - SincInterpolationTable[m]);
    sum += h * ring[(i + k) & (kRing - 1)];
  }
  return static_cast<float>(sum);
}

template <float (*Read)(const std::vector<float>&, double)>
void PlainModulatedDelay(Plain& p, Buffers& b, int32_t n, double fixed) {
  const double increment = kLFO / kRate;
  int32_t write = p.write;
  for (int32_t c = 0; c < 2; ++c) {
    double phase = p.phase;
    write = p.write;
    for (int32_t j = 0; j < n; ++j) {
      const double lfo = std::sin(2 * M_PI * phase);
      phase += increment;
      const double where = write - fixed + (lfo - 1) * kDepth;
      b.outputs[c][j] = Read(p.ring[c], where + kRing);
      p.ring[c][write] = b.inputs[c][j];
      write = (write + 1) & (kRing - 1);
    }
  }
  p.write = write;
  p.phase += n * increment;
  p.phase -= std::floor(p.phase);
}

void PlainFIR(Plain& p, Buffers& b, int32_t n) {
  static const std::vector<float> taps = [] {
    std::vector<float> h(kTaps);
    for (int32_t k = 0; k < kTaps; ++k)
      h[k] = static_cast<float>(SincInterpolationTable[std::abs(k - 18) * 128 + 37]);
    return h;
  }();
  int32_t write = p.write;
  for (int32_t c = 0; c < 2; ++c) {
    write = p.write;
    for (int32_t j = 0; j < n; ++j) {
      double sum = 0;
      for (int32_t k = 0; k < kTaps; ++k)
        sum += taps[k] * p.ring[c][(write - 1 - k) & (kRing - 1)];
      b.outputs[c][j] = static_cast<float>(sum);
      p.ring[c][write] = b.inputs[c][j];
      write = (write + 1) & (kRing - 1);
    }
  }
  p.write = write;
}

void VibratoCubic(benchmark::State& state) {
  static Module module(false);
  static Plain plain;
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.vibrato.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { PlainModulatedDelay<Cubic>(plain, b, n, 3); }, 1.5);
}

void VibratoSinc(benchmark::State& state) {
  static Module module(true);
  static Plain plain;
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.vibrato.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { PlainModulatedDelay<Sinc>(plain, b, n, 20); }, 1.2);
}

void VibratoSincBesideFIR(benchmark::State& state) {
  static Module module(true);
  static Plain plain;
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.vibrato.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { PlainFIR(plain, b, n); }, 1.2);
}

} // namespace

BENCHMARK(VibratoCubic)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(VibratoSinc)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(VibratoSincBesideFIR)->Arg(32)->Arg(256)->Arg(4096);

int main(int argc, char** argv) {
  FlushDenormals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
