/*
 * Compares the packed, in-place transform of NFFT with a direct DFT worked out in double, and
 * compares its inverse with the frame it started from. NaivePackedDft gives the wanted values and
 * RelativeError turns the differences into one number that does not depend on frame length or
 * level. The remaining tests cover the life of a transform: changing its size, refusing a size,
 * running out of memory, copying, sharing a plan and planning on several threads. Forward and
 * Inverse overwrite their buffer, so a test that needs the input afterwards keeps its own copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "core/containers/NException.h"
#include "dsp/spectral/NFFT.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/TestSignals.h"

namespace {

using dsptest::Noise;

// The packed spectrum of a frame by a plain DFT in double.
std::vector<double> NaivePackedDft(const std::vector<float>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<std::complex<double>> twiddle(n);
  for (int i = 0; i < n; ++i)
    twiddle[i] = std::polar(1.0, -2 * std::numbers::pi * i / n);
  std::vector<double> packed(n);
  // A real frame has a conjugate-symmetric spectrum, so bins 0 to n/2 describe it fully. Two of
  // them are real and the others are complex, which fills exactly n values.
  for (int k = 0; k <= n / 2; ++k) {
    std::complex<double> sum = 0;
    // The twiddles repeat every n steps, so the index wraps: for n = 8, k = 3 and i = 5, the
    // product 15 reads entry 7. The product is formed in 64 bits before it is reduced.
    for (int i = 0; i < n; ++i)
      sum += static_cast<double>(x[i]) * twiddle[(int64_t{k} * i) % n];
    if (k == 0) {
      packed[0] = sum.real();
    } else if (k == n / 2) {
      // The bin at half the sample rate is real too, and takes slot 1, where the always zero
      // imaginary part of bin 0 would otherwise sit. With n = 2 these two slots are the whole
      // spectrum.
      packed[1] = sum.real();
    } else {
      packed[2 * k] = sum.real();
      packed[2 * k + 1] = sum.imag();
    }
  }
  return packed;
}

// Largest error relative to the spectrum's RMS value.
double RelativeError(const float* got, const std::vector<double>& want) {
  // For want = {3, 4} and got = {3, 4.5} the worst error is 0.5 and the RMS is sqrt(12.5), which
  // gives about 0.141. The wanted spectrum must not be all zero, since its RMS is the divisor.
  double energy = 0;
  double worst = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    energy += want[i] * want[i];
    worst = std::max(worst, std::fabs(got[i] - want[i]));
  }
  return worst / std::sqrt(energy / want.size());
}

// The parameter is the frame length n.
class NFFTSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(NFFTSizeTest, MatchesTheNaiveDftOnAlignedAndUnalignedBuffers) {
  const int n = GetParam();
  const std::vector<float> x = Noise(n, n);
  const std::vector<double> want = NaivePackedDft(x);
  NFFT fft;
  fft.SetSize(n);
  for (int offset : {0, 1, 3}) { // floats past a 16-byte aligned start
    // Four spare floats leave room for the largest offset, 3.
    std::vector<float> storage(n + 4);
    float* buffer = storage.data() + offset;
    std::copy(x.begin(), x.end(), buffer);
    fft.Forward(buffer);
    EXPECT_LT(RelativeError(buffer, want), 1e-5) << "offset " << offset;

    // The flag is changed between transforms without another SetSize, and the next Inverse has to
    // follow it.
    fft.normalizeInverse = true;
    fft.Inverse(buffer);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(buffer[i], x[i], 1e-5) << "offset " << offset;

    // The normalized inverse has just put the frame back into the buffer, so it can be transformed
    // a second time. Without normalization the round trip returns n times the input, and the
    // tolerance grows by the same factor.
    fft.Forward(buffer);
    fft.normalizeInverse = false;
    fft.Inverse(buffer);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(buffer[i], x[i] * n, 1e-5 * n);
  }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, NFFTSizeTest,
                         ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,
                                           8192));

TEST(NFFTTest, PackedLayoutAndSign) {
  NFFT fft;
  fft.SetSize(8);
  std::vector<float> impulse(8, 0.0f);
  // An impulse one sample late has the spectrum e^(-j*2*pi*k/8), which tests the sign of the
  // exponent: bin 1 is (h, -h), bin 2 is (0, -1) and bin 3 is (-h, -h). Slots 0 and 1 hold the
  // real bins 0 and 4, here 1 and -1.
  impulse[1] = 1;
  fft.Forward(impulse.data());
  const float h = std::sqrt(0.5f);
  const std::vector<float> want = {1, -1, h, -h, 0, -1, -h, -h}; // e^-j: Im 1 = -sin(pi/4)
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(impulse[i], want[i], 1e-6) << i;

  // A constant frame lands entirely in slot 0 and an alternating one entirely in slot 1, each with
  // the value 8, so swapped slots would show.
  std::vector<float> ones(8, 1.0f), alternating(8);
  for (int i = 0; i < 8; ++i)
    alternating[i] = i % 2 ? -1.0f : 1.0f;
  fft.Forward(ones.data());
  fft.Forward(alternating.data());
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(ones[i], i == 0 ? 8 : 0, 1e-6);
    EXPECT_NEAR(alternating[i], i == 1 ? 8 : 0, 1e-6);
  }
}

// Wherever the frame lies within a page, aligned or not, both directions give
// the bits of the same frame elsewhere (the work memory moves out of the
// frame's way).
TEST(NFFTTest, AFrameAnywhereInAPageTransformsAlike) {
  constexpr int n = 2048;
  const std::vector<float> x = Noise(n, 7);
  NFFT fft;
  fft.SetSize(n);
  fft.normalizeInverse = true;
  std::vector<float> spectrum = x, frame = x;
  fft.Forward(spectrum.data());
  // The reference for the inverse is the inverse of this spectrum, not x: the comparisons below
  // are exact, while a round trip returns x only up to rounding.
  frame = spectrum;
  fft.Inverse(frame.data());
  std::vector<float> storage(n + 4096 / sizeof(float) + 16);
  // Steps of one float visit each of the 1024 places where a frame of floats can start within 4096
  // bytes.
  for (size_t offset = 0; offset < 4096 / sizeof(float); ++offset) {
    float* place = storage.data() + offset;
    std::copy(x.begin(), x.end(), place);
    fft.Forward(place);
    ASSERT_TRUE(std::equal(spectrum.begin(), spectrum.end(), place)) << "offset " << offset;
    fft.Inverse(place);
    ASSERT_TRUE(std::equal(frame.begin(), frame.end(), place)) << "offset " << offset;
  }
}

TEST(NFFTTest, SetSizeKeepsTheCurrentTransformAndReplacesOthers) {
  NFFT fft;
  fft.SetSize(16);
  EXPECT_EQ(fft.order, 4);
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { fft.SetSize(16); }), 0);
  fft.SetSize(64);
  EXPECT_EQ(fft.size, 64);
  EXPECT_EQ(fft.order, 6);
  std::vector<float> x = Noise(64, 5);
  const std::vector<double> want = NaivePackedDft(x);
  fft.Forward(x.data());
  EXPECT_LT(RelativeError(x.data(), want), 1e-5);
  // Zero is a valid size that drops the transform, unlike the sizes refused in the next test.
  fft.SetSize(0);
  EXPECT_EQ(fft.size, 0);
  fft.Forward(x.data()); // no transform: nothing happens
}

TEST(NFFTTest, InvalidSizesRaiseAndKeepTheTransform) {
  NFFT fft;
  fft.SetSize(32);
  // 1 is a power of two but too short, -8 is negative, and 3, 12 and 1000 are not powers of two.
  for (int n : {1, 3, 12, -8, 1000}) {
    try {
      fft.SetSize(n);
      ADD_FAILURE() << n << " was accepted";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid FFT size."));
      EXPECT_EQ(e.GetCode(), 2);
    }
    EXPECT_EQ(fft.size, 32);
  }
}

// With the engine's plan of the new size made, each block request of SetSize
// fails in turn: the old transform stays and still transforms.
TEST(NFFTAllocationFailure, ASetSizeThatRunsOutOfMemoryKeepsTheOldTransform) {
  NFFT plan; // an out-of-memory inside the engine's planner ends the process
  plan.SetSize(4096);
  NFFT fft;
  // The first callback puts the transform back to 64, the second is the step whose allocations
  // fail, and the third checks the result. A null error marks a run that got through, which leaves
  // the size at 4096.
  allocationtest::SweepAllocationFailures([&] { fft.SetSize(64); }, [&] { fft.SetSize(4096); },
                                          [&](int64_t run, const std::exception_ptr& error) {
                                            SCOPED_TRACE(run);
                                            if (!error) {
                                              EXPECT_EQ(fft.size, 4096);
                                              return;
                                            }
                                            EXPECT_EQ(allocationtest::OutcomeOf(error),
                                                      "std::bad_alloc");
                                            EXPECT_EQ(fft.size, 64);
                                            EXPECT_EQ(fft.order, 6);
                                            std::vector<float> x = Noise(64, 6);
                                            const std::vector<double> want = NaivePackedDft(x);
                                            fft.Forward(x.data());
                                            EXPECT_LT(RelativeError(x.data(), want), 1e-5);
                                          });
  // 1 << 30 is a power of two, so it is not refused as an invalid size but raises std::bad_alloc.
  // The size still in place is the one from the run that succeeded.
  EXPECT_THROW(fft.SetSize(1 << 30), std::bad_alloc); // beyond the engine's largest order
  EXPECT_EQ(fft.size, 4096);
}

// Transforms of one size share the engine's plan: the last one alive still
// transforms after the others are gone, and a size in use again allocates only
// the transform's own work memory.
TEST(NFFTTest, TransformsOfOneSizeShareAPlan) {
  auto first = std::make_unique<NFFT>();
  first->SetSize(256);
  NFFT second;
  const int64_t blocks = allocationtest::AllocationsDuring([&] { second.SetSize(256); });
  // The exact number is only compared where the counter sees every block.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 1);
  }
  first.reset();
  std::vector<float> x = Noise(256, 8);
  const std::vector<double> want = NaivePackedDft(x);
  second.Forward(x.data());
  EXPECT_LT(RelativeError(x.data(), want), 1e-5);
}

TEST(NFFTTest, CopyMakesItsOwnTransformAndTransformsAllocateNothing) {
  NFFT original;
  original.SetSize(128);
  original.normalizeInverse = false;
  NFFT copy(original);
  // Dropping the original's transform before the copy is used shows that the copy does not lean on
  // it.
  original.SetSize(0);
  EXPECT_EQ(copy.size, 128);
  EXPECT_FALSE(copy.normalizeInverse);
  std::vector<float> x = Noise(128, 9);
  const std::vector<float> frame = x;
  const std::vector<double> want = NaivePackedDft(x);
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { copy.Forward(x.data()); }), 0);
  EXPECT_LT(RelativeError(x.data(), want), 1e-5);
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { copy.Inverse(x.data()); }), 0);
  for (int i = 0; i < 128; ++i)
    EXPECT_NEAR(x[i], frame[i] * 128, 1e-3);
}

TEST(NFFTTest, ThreadsPlanWhileOthersTransform) {
  constexpr int kSize = 1024;
  const std::vector<float> x = Noise(kSize, 3);
  const std::vector<double> want = NaivePackedDft(x);
  std::vector<std::thread> threads;
  // Each transforming thread counts in an element of its own, so the counters need no lock. They
  // are read only after the joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      NFFT fft;
      // The sizes run through 2 to 4096, shifted by t so that the threads differ. They include
      // 1024, the size the other threads are transforming with at the same time.
      for (int round = 0; round < 200; ++round)
        fft.SetSize(2 << ((round + t) % 12));
    });
    threads.emplace_back([&, t] {
      NFFT fft;
      fft.SetSize(kSize);
      std::vector<float> buffer(kSize);
      for (int round = 0; round < 200; ++round) {
        std::copy(x.begin(), x.end(), buffer.begin());
        fft.Forward(buffer.data());
        if (RelativeError(buffer.data(), want) > 1e-5) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int f : failures)
    EXPECT_EQ(f, 0);
}

} // namespace
