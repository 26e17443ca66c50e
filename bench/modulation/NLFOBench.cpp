// The modulator's block at 48 kHz stereo: Process per mode for blocks of
// 64, 512 and 4096 samples and 1, 8 or 64 links (framework only); the
// follower beside a plain scalar loop of the mean square and a one-pole
// smoother over the same block (goal: within 3 times: the follower also
// filters, holds and delays); "Pitch" beside the same detection written as a
// plain per-sample loop (goal: within 1.5 times); "Normal" with 64 links
// beside a plain loop that writes the same 64 mapped values to the targets
// (goal: within 2 times).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "io/xml/NXmlElement.h"
#include "modulation/NLFO.h"
#include "params/kinds/NParameterDouble.h"

namespace {

using NLFO = NAudioPlugin::NLFO;

class BenchPlugin : public NAudioPlugin {
public:
  explicit BenchPlugin(int32_t links) : NAudioPlugin(NString("Modulated")) {
    for (int32_t i = 0; i < 64; ++i) {
      targets.push_back(std::make_unique<NPercentParameter>(0.0, 1.0));
      const NString name = NString::FromAnsi(("T" + std::to_string(i + 1)).c_str());
      targets.back()->Declare(this, name, name, NString());
    }
    NLFO::InstallCreator();
    Config().modulatorCount = 1;
    SetRequestedMaxBlockLength(4096);
    SetMaxBlockLength(4096);
    Initialize();
    NXmlElement element(NString("LFO"));
    for (int32_t i = 0; i < links; ++i)
      element.AddSubItem(NString("Parameter"))
          .SetAttribute("ParameterName",
                        NVariant(NString::FromAnsi(("T" + std::to_string(i + 1)).c_str())));
    Mod().StoreLinks(NStoreContext{0, &element});
    Mod().Enabled.SetState(true);
    SetSampleRate(48000);
  }
  void Store(const NStoreContext&) override {}
  NLFO& Mod() { return static_cast<NLFO&>(*GetModulators()[0]); }
  std::vector<std::unique_ptr<NPercentParameter>> targets;
};

struct Signal {
  explicit Signal(int32_t n) : left(size_t(n)), right(size_t(n)) {
    for (int32_t i = 0; i < n; ++i) {
      left[size_t(i)] = 0.5f * std::sin(0.01f * float(i));
      right[size_t(i)] = 0.4f * std::sin(0.013f * float(i));
    }
  }
  std::vector<float> left, right;
  float* channels[2] = {left.data(), right.data()};
};

void BM_ProcessPerMode(benchmark::State& state) {
  const int32_t mode = static_cast<int32_t>(state.range(0));
  const int32_t n = static_cast<int32_t>(state.range(1));
  BenchPlugin plugin(static_cast<int32_t>(state.range(2)));
  plugin.Mod().Mode = mode;
  plugin.Setup();
  Signal signal(n);
  for (auto _ : state) {
    plugin.Mod().Process(signal.channels, n, 2);
    benchmark::DoNotOptimize(plugin.targets[0]->GetNormalized());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProcessPerMode)
    ->ArgsProduct({{kLFONormal, kLFOEnvelope, kLFOMIDIEnvelope, kLFORandom, kLFOPitch},
                   {64, 512, 4096},
                   {1, 8, 64}});

void BM_FollowerBesideMeanSquareSmoother(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  BenchPlugin plugin(1);
  plugin.Mod().Mode = kLFOEnvelope;
  plugin.Setup();
  Signal signal(n);
  std::vector<float> values(static_cast<size_t>(n));
  double smoothed = 0, sink = 0;
  const double pole = std::exp(-1 / (0.01 * 48000));
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { plugin.Mod().Process(signal.channels, n, 2); },
             [&] {
               for (int32_t i = 0; i < n; ++i) {
                 const float l = signal.left[size_t(i)], r = signal.right[size_t(i)];
                 const double power = 0.5 * (l * l + r * r);
                 smoothed = power + (smoothed - power) * pole;
                 values[size_t(i)] = static_cast<float>(smoothed);
               }
               sink += values[size_t(n) - 1];
             });
  benchmark::DoNotOptimize(sink);
  pair.Report(state, n, 3.0);
}
BENCHMARK(BM_FollowerBesideMeanSquareSmoother)->Arg(64)->Arg(512)->Arg(4096);

// Mode 4's detection as one plain loop over the samples: each goes into the
// frame; every hop takes the frame's autocorrelation period, its Hann-windowed
// transform, the magnitudes, and over the detection's bins the phases, the
// instantaneous frequencies and the loudest bin. The follower does this work
// and more (the harmonic weighting, the hold, the smoothing, the mapping and
// the links), so the ratio stays above 1.
class PlainPitchDetection {
public:
  explicit PlainPitchDetection(const NPitchAnalyzer& analyzer)
      : mLength(analyzer.frameLength), mHop(analyzer.frameLength - analyzer.overlapLength),
        mFirst(analyzer.settings.firstBin), mLast(analyzer.settings.lastBin),
        mBinWidth(analyzer.settings.binWidth), mAdvance(2 * std::numbers::pi * mHop / mLength),
        mWindow(analyzer.window.Values(), analyzer.window.Values() + mLength),
        mFrame(size_t(mLength)), mSpectrum(size_t(mLength)), mMagnitudes(size_t(mLength / 2)),
        mPhases(size_t(mLength / 2)) {
    mTransform.SetSize(mLength);
    mCorrelation.SetSize(2 * mLength);
    mCorrelationWork.assign(size_t(2 * mLength), 0.0f);
  }
  void Feed(const float* x, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      mFrame[size_t(mFill++)] = x[i];
      if (mFill == mLength) Analyse();
    }
  }
  double frequency = 0;
  int32_t period = 0;

private:
  void Analyse() {
    int32_t periods = 0;
    period = AutocorrelationPeriod(mLength, mFrame.data(), &periods, mCorrelation,
                                   mCorrelationWork.data());
    for (int32_t i = 0; i < mLength; ++i)
      mSpectrum[size_t(i)] = mFrame[size_t(i)] * mWindow[size_t(i)];
    mTransform.Forward(mSpectrum.data());
    for (int32_t k = 0; k < mLength / 2; ++k)
      mMagnitudes[size_t(k)] = std::hypot(mSpectrum[size_t(2 * k)], mSpectrum[size_t(2 * k + 1)]);
    float loudest = -1;
    for (int32_t k = mFirst; k <= mLast; ++k) {
      const float phase = std::atan2(mSpectrum[size_t(2 * k + 1)], mSpectrum[size_t(2 * k)]);
      const double delta =
          std::remainder(phase - mPhases[size_t(k)] - k * mAdvance, 2 * std::numbers::pi);
      mPhases[size_t(k)] = phase;
      if (mMagnitudes[size_t(k)] > loudest) {
        loudest = mMagnitudes[size_t(k)];
        frequency = mBinWidth * (k + delta / mAdvance);
      }
    }
    std::copy(mFrame.begin() + mHop, mFrame.end(), mFrame.begin());
    mFill = mLength - mHop;
  }

  int32_t mLength, mHop, mFirst, mLast;
  double mBinWidth, mAdvance;
  std::vector<float> mWindow, mFrame, mSpectrum, mMagnitudes, mPhases;
  NFFT mTransform, mCorrelation;
  std::vector<float> mCorrelationWork;
  int32_t mFill = 0;
};

void BM_PitchBesidePlainDetection(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  BenchPlugin plugin(1);
  plugin.Mod().Mode = kLFOPitch;
  plugin.Setup();
  PlainPitchDetection plain(*plugin.Mod().pitch.analyzer);
  Signal signal(n);
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { plugin.Mod().Process(signal.channels, n, 2); },
             [&] { plain.Feed(signal.left.data(), n); });
  benchmark::DoNotOptimize(plain.frequency + plain.period);
  pair.Report(state, n, 1.5);
}
BENCHMARK(BM_PitchBesidePlainDetection)->Arg(64)->Arg(512)->Arg(4096);

void BM_NormalWith64LinksBesidePlainWrites(benchmark::State& state) {
  BenchPlugin plugin(64);
  plugin.Setup();
  Signal signal(64);
  double x = 0;
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { plugin.Mod().Process(signal.channels, 64, 2); },
             [&] {
               // Mode 0 around each target's value, as the links map it.
               x = x > 0.9 ? -1 : x + 0.01;
               for (auto& target : plugin.targets) {
                 const double v = target->GetNormalized();
                 const double next = v + x * std::min({1 - v, v, 0.25});
                 if (target->SetNormalized(next)) target->ApplyNormalized(next);
               }
             });
  pair.Report(state, 64, 2.0);
}
BENCHMARK(BM_NormalWith64LinksBesidePlainWrites);

} // namespace

BENCHMARK_MAIN();
