// The real FFT beside FFTW's own r2c and c2r on plans made the same way, and
// beside a plain radix-2 FFT, on the same data; the overlap-add processor
// beside the two transforms it runs per hop. Goals: NFFT at most 1.03 times
// FFTW (its only work beyond FFTW's is the copy between the half spectrum and
// the packed layout); the overlap-add processor at most 2 times its
// transforms, per sample.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NOverlapProcessor.h"
#include "platform/ipp/NIppMemory.h"
#include "tests/dsp/TestSignals.h"

namespace {

constexpr int kBatch = 16; // transforms per timed batch

std::vector<float> Noise(int n) {
  return dsptest::Noise(n, 1);
}

// FFTW's transforms on an aligned frame and half spectrum of their own.
class FftwReference {
public:
  explicit FftwReference(int n)
      : mReal(ippsMalloc_32f(n)), mHalf(reinterpret_cast<fftwf_complex*>(ippsMalloc_32f(n + 2))),
        mForward(fftwf_plan_dft_r2c_1d(n, mReal, mHalf, FFTW_ESTIMATE)),
        mInverse(fftwf_plan_dft_c2r_1d(n, mHalf, mReal, FFTW_ESTIMATE | FFTW_DESTROY_INPUT)) {}
  ~FftwReference() {
    fftwf_destroy_plan(mForward);
    fftwf_destroy_plan(mInverse);
    ippsFree(mReal);
    ippsFree(mHalf);
  }
  float* Real() { return mReal; }
  void Forward() { fftwf_execute(mForward); }
  void Inverse() { fftwf_execute(mInverse); }

private:
  float* mReal;
  fftwf_complex* mHalf;
  fftwf_plan mForward;
  fftwf_plan mInverse;
};

// An iterative radix-2 complex FFT of n points, the imaginary parts zero.
class Radix2Reference {
public:
  explicit Radix2Reference(int n) : mData(n), mTwiddle(n / 2) {
    for (int i = 0; i < n / 2; ++i)
      mTwiddle[i] = std::polar(1.0f, -2 * std::numbers::pi_v<float> * i / n);
  }
  void Forward(const float* x) {
    const int n = static_cast<int>(mData.size());
    for (int i = 0, j = 0; i < n; ++i) {
      mData[j] = x[i];
      for (int bit = n >> 1; (j ^= bit) < bit; bit >>= 1) {
      }
    }
    for (int length = 2; length <= n; length <<= 1) {
      const int step = n / length;
      for (int start = 0; start < n; start += length)
        for (int k = 0; k < length / 2; ++k) {
          const std::complex<float> t = mData[start + k + length / 2] * mTwiddle[k * step];
          mData[start + k + length / 2] = mData[start + k] - t;
          mData[start + k] += t;
        }
    }
    benchmark::DoNotOptimize(mData.data());
  }

private:
  std::vector<std::complex<float>> mData;
  std::vector<std::complex<float>> mTwiddle;
};

// One direction of NFFT beside the same direction of FFTW, the inverse
// unscaled on both sides. NFFT only wraps FFTW: goal within 1.03 times.
void BesideFftw(benchmark::State& state, bool inverse) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> buffer = Noise(n);
  NFFT fft;
  fft.SetSize(n);
  fft.normalizeInverse = false;
  FftwReference reference(n);
  std::copy(buffer.begin(), buffer.end(), reference.Real());
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int i = 0; i < kBatch; ++i)
            inverse ? fft.Inverse(buffer.data()) : fft.Forward(buffer.data());
          benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
          for (int i = 0; i < kBatch; ++i)
            inverse ? reference.Inverse() : reference.Forward();
          benchmark::DoNotOptimize(reference.Real());
        });
  pair.Report(state, kBatch, 1.03);
}

void ForwardBesideRadix2(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> x = Noise(n);
  NFFT fft;
  fft.SetSize(n);
  Radix2Reference reference(n);
  std::vector<float> buffer(x);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int i = 0; i < kBatch; ++i)
            fft.Forward(buffer.data());
          benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
          for (int i = 0; i < kBatch; ++i)
            reference.Forward(x.data());
        });
  pair.Report(state, kBatch, 0);
}

// Copies the spectra through: the cost is the processor's own.
class PassThrough : public NOverlapProcessor {
public:
  void ProcessFrame(float* const* in, float* const* out, int32_t n) override {
    std::copy(in[0], in[0] + n, out[0]);
  }
};

void OverlapAddBesideItsTransforms(benchmark::State& state) {
  constexpr int32_t kN = 2048;
  constexpr int32_t kBlock = 4096;
  PassThrough processor;
  processor.frameLength = kN;
  processor.overlap = 0.875;
  processor.Setup();
  const int32_t hop = kN - processor.overlapLength;
  const std::vector<float> x = Noise(kBlock);
  std::vector<float> y(kBlock), frame = Noise(kN);
  const float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  NFFT fft;
  fft.SetSize(kN);
  fft.normalizeInverse = false;
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          processor.Process(in, out, kBlock);
          benchmark::DoNotOptimize(y.data());
        },
        [&] {
          for (int32_t h = 0; h < kBlock / hop; ++h) {
            fft.Forward(frame.data());
            fft.Inverse(frame.data());
          }
          benchmark::DoNotOptimize(frame.data());
        });
  pair.Report(state, kBlock, 2.0); // per sample
}

BENCHMARK_CAPTURE(BesideFftw, Forward, false)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK_CAPTURE(BesideFftw, Inverse, true)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(ForwardBesideRadix2)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(OverlapAddBesideItsTransforms);

} // namespace

BENCHMARK_MAIN();
