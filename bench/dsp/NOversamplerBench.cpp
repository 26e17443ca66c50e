// Up- and downsampling per host sample at factors 2, 4 and 8 (44100 Hz,
// blocks of 512). Linear phase beside a plain polyphase FIR of the same taps
// (only the non-zero products and the kept outputs; goal: at least 3 times
// its speed, ratio 1/3) and beside libsoxr's very-high-quality linear-phase
// conversion up and back by the same factor (goal: no slower). The IIR
// mode beside a scalar double cascade of the same ten sections.

#include <benchmark/benchmark.h>
#include <soxr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/filters/NOversampler.h"

namespace {

constexpr double kRate = 44100;
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocksPerBatch = 16;

// Direct-form FIR over a linear history: x is kept with taps - 1 older values
// in front, so every output is one dot product.
class PolyphaseFir {
public:
  PolyphaseFir(const float* taps, int32_t count, int32_t factor)
      : mTaps(taps, taps + count), mFactor(factor) {}

  // Interpolation: the factor outputs of each input sample use only the taps
  // of their phase.
  void Up(const float* x, float* y, int32_t n) {
    const int32_t past = UpHistory();
    Append(mUpHistory, x, n, past);
    const auto gain = static_cast<float>(mFactor);
    for (int32_t i = 0; i < n; ++i) {
      const float* newest = mUpHistory.data() + past + i;
      for (int32_t p = 0; p < mFactor; ++p) {
        float sum = 0;
        for (int32_t t = p, k = 0; t < static_cast<int32_t>(mTaps.size()); t += mFactor, ++k)
          sum += mTaps[t] * newest[-k];
        y[i * mFactor + p] = sum * gain;
      }
    }
  }

  // Decimation: only every factor-th output is computed.
  void Down(const float* x, float* y, int32_t n) {
    const int32_t m = n * mFactor;
    const int32_t past = static_cast<int32_t>(mTaps.size()) - 1;
    Append(mDownHistory, x, m, past);
    for (int32_t i = 0; i < n; ++i) {
      const float* newest = mDownHistory.data() + past + i * mFactor;
      float sum = 0;
      for (size_t t = 0; t < mTaps.size(); ++t)
        sum += mTaps[t] * newest[-static_cast<int64_t>(t)];
      y[i] = sum;
    }
  }

private:
  // Input samples the longest phase reaches back.
  int32_t UpHistory() const { return static_cast<int32_t>(mTaps.size()) / mFactor + 1; }
  // Keeps the last `past` values before the new block, then the block.
  static void Append(std::vector<float>& history, const float* x, int32_t n, int32_t past) {
    if (history.size() < static_cast<size_t>(past)) history.assign(past, 0.0f);
    std::copy(history.end() - past, history.end(), history.begin());
    history.resize(static_cast<size_t>(past) + n);
    std::copy(x, x + n, history.begin() + past);
  }

  std::vector<float> mTaps;
  int32_t mFactor;
  std::vector<float> mUpHistory, mDownHistory;
};

// libsoxr converting up by the factor and back.
class SoxrPair {
public:
  explicit SoxrPair(int32_t factor) : mFactor(factor) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ | SOXR_LINEAR_PHASE, 0);
    soxr_error_t error = nullptr;
    mUp = soxr_create(kRate, kRate * factor, 1, &error, &io, &quality, nullptr);
    mDown = soxr_create(kRate * factor, kRate, 1, &error, &io, &quality, nullptr);
    mWide.resize(static_cast<size_t>(kBlock) * factor);
  }
  ~SoxrPair() {
    soxr_delete(mUp);
    soxr_delete(mDown);
  }
  void Run(const float* x, float* y) {
    size_t done = 0, made = 0;
    soxr_process(mUp, x, kBlock, &done, mWide.data(), mWide.size(), &made);
    soxr_process(mDown, mWide.data(), made, &done, y, kBlock, &made);
  }

private:
  int32_t mFactor;
  soxr_t mUp = nullptr, mDown = nullptr;
  std::vector<float> mWide;
};

// The ten sections one sample at a time in double precision.
class ScalarCascade {
public:
  explicit ScalarCascade(const NBiquadFilter* sections) : mSections(sections) {}
  void Run(float* x, int32_t n, NBiquadState* states) const {
    for (int32_t i = 0; i < n; ++i) {
      double v = x[i];
      for (int32_t k = 0; k < NOversampler::kSectionCount; ++k) {
        const NBiquadFilter& f = mSections[k];
        double* s = states[k].v; // y1, x1, y2, x2
        const double y = f.b0 * v + f.b1 * s[1] + f.b2 * s[3] + f.a1 * s[0] + f.a2 * s[2];
        s[3] = s[1];
        s[1] = v;
        s[2] = s[0];
        s[0] = y;
        v = y;
      }
      x[i] = static_cast<float>(v);
    }
  }

private:
  const NBiquadFilter* mSections;
};

std::vector<float> Input() {
  std::vector<float> x(kBlock);
  for (int32_t i = 0; i < kBlock; ++i)
    x[i] = static_cast<float>((i * 37) % 101) / 101.0f - 0.5f;
  return x;
}

// The oversampler's up and down pass with the identity as the processing.
void OversampleBlock(NOversampler& oversampler, NOversampler::ChannelState& state, const float* x,
                     float* y) {
  oversampler.Upsample(state, x, kBlock);
  std::copy_n(state.input.Items(), state.input.Count(), state.output.Items());
  oversampler.Downsample(state, y, kBlock);
}

template <class Reference>
void Measure(benchmark::State& state, bool linearPhase, double goal, Reference&& reference) {
  const auto factor = static_cast<int32_t>(state.range(0));
  NOversampler oversampler;
  oversampler.Setup(kRate, factor, linearPhase);
  NOversampler::ChannelState channel;
  oversampler.ResetChannel(channel);
  const std::vector<float> x = Input();
  std::vector<float> y(kBlock);
  auto ref = reference(oversampler);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int32_t k = 0; k < kBlocksPerBatch; ++k) {
            OversampleBlock(oversampler, channel, x.data(), y.data());
            benchmark::DoNotOptimize(y.data());
          }
        },
        [&] {
          for (int32_t k = 0; k < kBlocksPerBatch; ++k) {
            ref(x.data(), y.data());
            benchmark::DoNotOptimize(y.data());
          }
        });
  }
  pair.Report(state, int64_t{kBlocksPerBatch} * kBlock, goal);
}

void LinearPhaseBesidePolyphaseFir(benchmark::State& state) {
  Measure(state, true, 1.0 / 3, [](NOversampler& o) {
    auto fir =
        std::make_shared<PolyphaseFir>(o.coefficients.Items(), o.coefficients.Count(), o.factor);
    auto wide = std::make_shared<std::vector<float>>(static_cast<size_t>(kBlock) * o.factor);
    return [fir, wide](const float* x, float* y) {
      fir->Up(x, wide->data(), kBlock);
      fir->Down(wide->data(), y, kBlock);
    };
  });
}

void LinearPhaseBesideSoxr(benchmark::State& state) {
  Measure(state, true, 1.0, [](NOversampler& o) {
    auto soxr = std::make_shared<SoxrPair>(o.factor);
    return [soxr](const float* x, float* y) { soxr->Run(x, y); };
  });
}

void IirBesideScalarCascade(benchmark::State& state) {
  Measure(state, false, 0, [](NOversampler& o) {
    auto cascade = std::make_shared<ScalarCascade>(o.sections);
    auto states = std::make_shared<std::vector<NBiquadState>>(2 * NOversampler::kSectionCount);
    auto wide = std::make_shared<std::vector<float>>(static_cast<size_t>(kBlock) * o.factor);
    const int32_t factor = o.factor;
    return [=](const float* x, float* y) {
      std::fill(wide->begin(), wide->end(), 0.0f);
      for (int32_t i = 0; i < kBlock; ++i)
        (*wide)[i * factor] = x[i] * static_cast<float>(factor);
      cascade->Run(wide->data(), kBlock * factor, states->data());
      cascade->Run(wide->data(), kBlock * factor, states->data() + NOversampler::kSectionCount);
      for (int32_t i = 0; i < kBlock; ++i)
        y[i] = (*wide)[i * factor];
    };
  });
}

void Factors(benchmark::internal::Benchmark* b) {
  for (int64_t factor : {2, 4, 8})
    b->Arg(factor);
  b->ArgNames({"factor"});
}

BENCHMARK(LinearPhaseBesidePolyphaseFir)->Apply(Factors);
BENCHMARK(LinearPhaseBesideSoxr)->Apply(Factors);
BENCHMARK(IirBesideScalarCascade)->Apply(Factors);

} // namespace

BENCHMARK_MAIN();
