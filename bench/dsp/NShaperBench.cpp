// The waveshaper's aliasing: a full-scale sine near 10 kHz at 48 kHz through
// NShaper, types 0 to 6, at the host rate and 4 times oversampled (linear
// phase NOversampler), with and without the anti-aliased form. The counter
// aliasing_dB is the strongest component from 20 Hz to 20 kHz that is not a
// harmonic of the sine, relative to the fundamental; the sine has a whole
// number of periods in the unwindowed FFT frame, so every component falls on
// one bin. Goal: below -90 dB anti-aliased at 4 times for types 0 to 5 (an
// ideal oversampler leaves Clip 3 at about -74 dB). The time is per host
// sample.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/filters/NOversampler.h"
#include "dsp/shapers/NShaper.h"
#include "dsp/spectral/NFFT.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kFrame = 65536;
constexpr int32_t kBlock = 512;
constexpr int32_t kWarmUp = 16384; // samples before the frame: filters and history settle
// The fundamental's bin: 13653 periods in the frame, 9999.76 Hz.
constexpr int32_t kBin = 13653;

const char* const kTypeNames[] = {"Soft1", "Soft2", "Soft3", "Soft4", "Clip1", "Clip2", "Clip3"};

std::vector<float> Sine(int32_t count) {
  std::vector<float> x(count);
  for (int32_t i = 0; i < count; ++i)
    x[i] = static_cast<float>(std::sin(2.0 * M_PI * kBin * (i % kFrame) / kFrame));
  return x;
}

// The shaped signal, block by block, directly or oversampled.
class ShapedStream {
public:
  ShapedStream(int32_t type, bool antiAliased, int32_t factor) : mFactor(factor) {
    mShaper.SetShape(type, 0.0, antiAliased);
    if (factor > 1) {
      mOversampler.Setup(kRate, factor, true);
      mOversampler.ResetChannel(mChannel);
      mOversampler.ReserveChannel(mChannel, kBlock);
    }
  }

  void Process(const float* in, float* out, int32_t n) {
    if (mFactor == 1) {
      std::copy_n(in, n, out);
      float* channels[] = {out};
      mShaper.ProcessChannels(&mState, channels, channels, n, 1, false, 1.0, 0.0, 1.0, 0.0, 0.0,
                              0.0);
      return;
    }
    mOversampler.Upsample(mChannel, in, n);
    const int32_t m = mChannel.length;
    std::copy_n(mChannel.input.Items(), m, mChannel.output.Items());
    float* channels[] = {mChannel.output.Items()};
    mShaper.ProcessChannels(&mState, channels, channels, m, 1, false, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    mOversampler.Downsample(mChannel, out, n);
  }

private:
  NShaper mShaper;
  NShaperState mState;
  NOversampler mOversampler;
  NOversampler::ChannelState mChannel;
  int32_t mFactor;
};

double BinPower(const std::vector<float>& spectrum, int32_t bin) {
  const double re = spectrum[2 * bin], im = spectrum[2 * bin + 1];
  return re * re + im * im;
}

// The strongest bin from 20 Hz to 20 kHz outside the harmonics, in dB
// below the fundamental.
double AliasingDb(std::vector<float> frame) {
  NFFT fft;
  fft.SetSize(kFrame);
  fft.Forward(frame.data());
  const auto first = static_cast<int32_t>(std::ceil(20.0 * kFrame / kRate));
  const auto last = static_cast<int32_t>(std::floor(20000.0 * kFrame / kRate));
  double strongest = 0;
  for (int32_t bin = first; bin <= last; ++bin)
    if (bin % kBin != 0) strongest = std::max(strongest, BinPower(frame, bin));
  return 10.0 * std::log10(std::max(strongest, 1e-30) / BinPower(frame, kBin));
}

void Aliasing(benchmark::State& state, int32_t type, bool antiAliased, int32_t factor) {
  const std::vector<float> input = Sine(kWarmUp + kFrame);
  std::vector<float> output(input.size());
  double db = 0;
  for (auto _ : state) {
    ShapedStream stream(type, antiAliased, factor);
    for (size_t at = 0; at < input.size(); at += kBlock)
      stream.Process(input.data() + at, output.data() + at, kBlock);
    benchmark::DoNotOptimize(output.data());
    state.PauseTiming();
    db = AliasingDb(std::vector<float>(output.end() - kFrame, output.end()));
    state.ResumeTiming();
  }
  state.counters["aliasing_dB"] = db;
  state.counters["goal_dB"] = antiAliased && factor == 4 && type <= 5 ? -90.0 : 0.0;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int32_t type = 0; type <= 6; ++type)
    for (int32_t factor : {1, 4})
      for (bool antiAliased : {false, true}) {
        const std::string name = std::string("Shaper/Aliasing/") + kTypeNames[type] + "/" +
                                 std::to_string(factor) + "x/" +
                                 (antiAliased ? "antialiased" : "direct");
        benchmark::RegisterBenchmark(
            name.c_str(),
            [=](benchmark::State& state) { Aliasing(state, type, antiAliased, factor); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
      }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
