// The signal generator's table rebuild beside a bare 8192-point inverse real
// FFT on the same machine, the harmonic synthesis beside the same transform,
// and the circular smoothing of a whole table at radius 256 through the FFT
// beside its direct convolution. Goals: the worst-case Update of either mode
// at most 8 times the transform (its share of a 64-sample block at 48 kHz is
// printed as block_share), the synthesis at most 1.5 times, the FFT path of
// the smoothing at most 0.2 times the direct one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/filters/NGaussianKernel.h"
#include "dsp/spectral/NFFT.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

constexpr int32_t kN = 8192;
constexpr double kBlockSeconds = 64 / 48000.0;

// Every shape-mode stage on, smoothing at its widest.
void EditEveryStage(NSignalGenerator& g) {
  NAudioSamples sample;
  sample.Setup(1, 48000, 3000, true);
  for (int32_t i = 0; i < 3000; ++i)
    sample.GetChannel(0)[i] = static_cast<float>(std::sin(i * 0.01));
  g.SetCustomSample(sample);
  NSignalGenerator::ShapeSettings& s = g.EditShape;
  s.Shape = 6.4;
  s.EnvelopeDepth = 0.4;
  s.StepDepth = 0.3;
  s.CustomSampleDepth = 0.3;
  s.Smoothness = 1;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.2;
  for (double& amount : s.Harmonic)
    amount = 0.2;
  s.PostEnable = 1;
  g.TransformEnable = 1;
  g.AmplitudeTransformEnable = 1;
  g.CommitEdit();
}

// A bare inverse transform of one table, the reference of every pair.
class InverseReference {
public:
  InverseReference() : mData(kN) {
    mFFT.SetSize(kN);
    for (int32_t i = 0; i < kN; ++i)
      mData[i] = static_cast<float>(std::sin(i * 0.37));
  }
  void Run() {
    mFFT.Inverse(mData.data());
    benchmark::DoNotOptimize(mData.data());
  }

private:
  NFFT mFFT;
  std::vector<float> mData;
};

template <class Work>
void PairWithInverse(benchmark::State& state, Work&& work, double goal) {
  InverseReference reference;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(work, [&] { reference.Run(); });
  pair.Report(state, 1, goal);
}

void BM_UpdateShapeWorstCase(benchmark::State& state) {
  NSignalGenerator g;
  EditEveryStage(g);
  g.Update();
  PairWithInverse(
      state, [&] { g.Update(); }, 8);
  const double perUpdate = state.counters["ns/item"] * 1e-9;
  state.counters["block_share"] = perUpdate / kBlockSeconds;
}

void BM_UpdateHarmonicsWorstCase(benchmark::State& state) {
  NSignalGenerator g;
  g.Mode = 1;
  g.HarmonicCount = 256;
  g.EditHarmonics.Sharpen = 0.3;
  g.EditHarmonics.Noise = 0.1;
  g.EditHarmonics.Clean = 0.1;
  g.EditHarmonics.Compress = 0.3;
  g.EditHarmonics.Harmonize = 0.3;
  g.CommitEdit();
  g.HarmonicsDirty = true;
  g.Update();
  PairWithInverse(
      state,
      [&] {
        g.HarmonicsDirty.store(true, std::memory_order_relaxed);
        g.Update();
      },
      8);
  const double perUpdate = state.counters["ns/item"] * 1e-9;
  state.counters["block_share"] = perUpdate / kBlockSeconds;
}

void BM_SynthesizeHarmonics(benchmark::State& state) {
  NSignalGenerator g;
  g.HarmonicCount = 256;
  NSignalGenerator::HarmonicSettings h;
  for (int32_t k = 0; k < 256; ++k) {
    h.Magnitudes[k] = 1.0f / (k + 1);
    h.Phases[k] = static_cast<float>(k) / 256;
  }
  std::vector<float> out(kN);
  PairWithInverse(
      state,
      [&] {
        g.SynthesizeHarmonics(out.data(), h);
        benchmark::DoNotOptimize(out.data());
      },
      1.5);
}

void BM_SmoothRadius256FFTBesideDirect(benchmark::State& state) {
  NGaussianKernel fft(256.0), direct(256.0);
  std::vector<float> x(kN), y(kN);
  for (int32_t i = 0; i < kN; ++i)
    x[i] = i < kN / 2 ? 1.0f : -1.0f;
  fft.Process(y.data(), x.data(), kN, true);
  direct.Process(y.data(), x.data(), kN, false);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          fft.Process(y.data(), x.data(), kN, true);
          benchmark::DoNotOptimize(y.data());
        },
        [&] {
          direct.Process(y.data(), x.data(), kN, false);
          benchmark::DoNotOptimize(y.data());
        });
  pair.Report(state, 1, 0.2);
}

} // namespace

BENCHMARK(BM_UpdateShapeWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateHarmonicsWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynthesizeHarmonics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothRadius256FFTBesideDirect)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
