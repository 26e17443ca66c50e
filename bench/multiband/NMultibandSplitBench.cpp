// The analog band split of the multiband plug-in (every band of a block,
// stereo, 48 kHz) beside a plain IIR split written here: squared maximally
// flat sections (Q 0.7071) in scalar double transposed direct form II, the
// usual tree with the lower bands' all-pass sections, per sample. Reports ns
// per stereo sample, both section counts and the share of one core a 48 kHz
// stream of it takes.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/BenchPair.h"
#include "multiband/plugin/NAudioPluginMB.h"

namespace {

constexpr int32_t kBands = 5;
constexpr double kRate = 48000;
constexpr double kSplits[kBands - 1] = {100, 500, 2000, 8000};
constexpr int32_t kBatchSamples = 8192;

// One second-order section, RBJ cookbook coefficients, TDF-II in double.
struct Section {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
  void Design(int kind, double f) { // 0 low-pass, 1 high-pass, 2 all-pass
    const double w = 2 * M_PI * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071);
    const double a0 = 1 + alpha;
    if (kind == 0) b0 = b2 = (1 - c) / 2 / a0, b1 = (1 - c) / a0;
    if (kind == 1) b0 = b2 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0;
    if (kind == 2) b0 = (1 - alpha) / a0, b1 = -2 * c / a0, b2 = 1;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  double Run(double x) {
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
  }
};

// The reference tree for one channel: per split point a low-pass and a
// high-pass of `order` sections (Q 0.7071 each, run twice) and an all-pass.
class ReferenceTree {
public:
  explicit ReferenceTree(int32_t sections) : mSections(sections) {
    for (int32_t k = 0; k < kBands - 1; ++k) {
      mLow[k].resize(static_cast<size_t>(2 * sections));
      mHigh[k].resize(static_cast<size_t>(2 * sections));
      for (auto& s : mLow[k])
        s.Design(0, kSplits[k]);
      for (auto& s : mHigh[k])
        s.Design(1, kSplits[k]);
      // Every lower band passes the all-pass of each higher split point.
      for (int32_t band = 0; band < k; ++band) {
        mAllPass[band][k].resize(static_cast<size_t>(sections));
        for (auto& s : mAllPass[band][k])
          s.Design(2, kSplits[k]);
      }
    }
  }
  int32_t SectionsPerSample() const {
    return (kBands - 1) * 4 * mSections + (kBands - 1) * (kBands - 2) / 2 * mSections;
  }
  void Process(const float* in, float* const* bands, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      double x = in[i];
      for (int32_t k = 0; k < kBands - 1; ++k) {
        double low = x;
        for (auto& s : mLow[k])
          low = s.Run(low);
        for (int32_t j = k + 1; j < kBands - 1; ++j)
          for (auto& s : mAllPass[k][j])
            low = s.Run(low);
        bands[k][i] = static_cast<float>(low);
        for (auto& s : mHigh[k])
          x = s.Run(x);
      }
      bands[kBands - 1][i] = static_cast<float>(x);
    }
  }

private:
  int32_t mSections;
  std::vector<Section> mLow[kBands - 1], mHigh[kBands - 1];
  std::vector<Section> mAllPass[kBands][kBands - 1];
};

int32_t FrameworkSections(const NIIRCrossover& iir) {
  int32_t total = 0;
  const int32_t passes = iir.analogMode >= kAnalogMode24db ? 2 : 1;
  for (int32_t w = 0; w < kBands; ++w) {
    if (w >= 1) total += passes * iir.highPass[size_t(w - 1)].count;
    for (int32_t j = w; j < kBands - 1; ++j)
      total += passes * iir.lowPass[size_t(j)].count;
    if (w >= 2) total += iir.allPass[size_t(w - 2)].count;
  }
  return total;
}

void AnalogSplit(benchmark::State& state, int32_t mode, int32_t referenceSections) {
  const auto block = static_cast<int32_t>(state.range(0));
  NIIRCrossover iir;
  iir.Design(kBands, kSplits, kRate, mode);
  std::array<NCrossoverStateBank, 2> banks;
  for (auto& bank : banks) {
    bank.SizeFor(kBands);
    bank.work.SetCount(block);
  }
  std::array<ReferenceTree, 2> reference = {ReferenceTree(referenceSections),
                                            ReferenceTree(referenceSections)};
  std::vector<float> input(static_cast<size_t>(block));
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<float>(std::sin(0.01 * double(i)) + 0.3 * std::sin(0.7 * double(i)));
  std::vector<std::vector<float>> out(kBands, std::vector<float>(size_t(block)));
  float* bands[kBands];
  for (int32_t b = 0; b < kBands; ++b)
    bands[b] = out[size_t(b)].data();
  RunBlocks(
      state, kBatchSamples,
      [&](int32_t n) {
        for (auto& bank : banks)
          for (int32_t b = 0; b < kBands; ++b)
            NAudioPluginMB::AnalogSplit(iir, bank, b, input.data(), bands[b], n);
        benchmark::DoNotOptimize(bands[0]);
      },
      [&](int32_t n) {
        for (auto& tree : reference)
          tree.Process(input.data(), bands, n);
        benchmark::DoNotOptimize(bands[0]);
      },
      1.0);
  state.counters["sections"] = FrameworkSections(iir);
  state.counters["ref_sections"] = reference[0].SectionsPerSample();
  // ns per stereo sample over the ns a 48 kHz sample period allows.
  state.counters["core_share"] = benchmark::Counter(state.counters["ns/item"].value * kRate / 1e9,
                                                    benchmark::Counter::kAvgThreads);
}

void BM_AnalogSplit24(benchmark::State& state) {
  AnalogSplit(state, kAnalogMode24db, 1);
}
void BM_AnalogSplit120(benchmark::State& state) {
  AnalogSplit(state, kAnalogMode120db, 5);
}

} // namespace

BENCHMARK(BM_AnalogSplit24)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_AnalogSplit120)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_MAIN();
