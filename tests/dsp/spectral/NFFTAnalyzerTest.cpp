#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NFFTAnalyzer.h"
#include "tests/AllocationCounter.h"
#include "tests/dsp/TestSignals.h"

namespace {

// Records the frames of N = 8 at each of the three hooks, into lists reserved
// beforehand.
class RecordingAnalyzer : public NFFTAnalyzer {
public:
  void OnFrame(int32_t n, float* frame) override { Record(frames, n, frame); }
  void OnWindowedFrame(int32_t n, float* frame) override { Record(windowed, n, frame); }
  void OnSpectrum(int32_t n, float* spectrum) override { Record(spectra, n, spectrum); }

  std::vector<std::array<float, 8>> frames, windowed, spectra;

private:
  static void Record(std::vector<std::array<float, 8>>& into, int32_t n, const float* data) {
    if (n != 8 || into.size() == into.capacity()) return;
    std::array<float, 8>& frame = into.emplace_back();
    std::copy(data, data + 8, frame.begin());
  }
};

std::vector<float> Ramp(int count) {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i)
    x[i] = static_cast<float>(i + 1);
  return x;
}

TEST(NFFTAnalyzerTest, HopOfFourCallsEachHookOnTheRightFrames) {
  RecordingAnalyzer analyzer;
  analyzer.frameLength = 8;
  analyzer.overlap = 0.5;
  analyzer.Setup();
  analyzer.Reset();
  for (auto* list : {&analyzer.frames, &analyzer.windowed, &analyzer.spectra})
    list->reserve(16);
  const std::vector<float> x = Ramp(20);
  // Blocks of 3 cross frame boundaries; no hook allocates here.
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int i = 0; i < 20; i += 3)
                analyzer.Process(x.data() + i, std::min(3, 20 - i));
            }),
            0);
  ASSERT_EQ(analyzer.frames.size(), 4u);
  ASSERT_EQ(analyzer.windowed.size(), 4u);
  ASSERT_EQ(analyzer.spectra.size(), 4u);
  for (int f = 0; f < 4; ++f) {
    // Frame f holds samples 4f + 1 .. 4f + 8 (after 8, 12, 16 and 20 samples).
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(analyzer.frames[f][i], 4.0f * f + i + 1);
      EXPECT_FLOAT_EQ(analyzer.windowed[f][i], analyzer.frames[f][i] * analyzer.window.Values()[i]);
    }
    float sum = 0;
    for (float v : analyzer.windowed[f])
      sum += v;
    EXPECT_NEAR(analyzer.spectra[f][0], sum, 1e-4); // DC of the windowed frame
  }
}

TEST(NFFTAnalyzerTest, OverlapLimitsGiveAFramePerSampleOrDisjointFrames) {
  for (double overlap : {1.0, 0.0}) {
    RecordingAnalyzer analyzer;
    analyzer.frameLength = 8;
    analyzer.overlap = overlap;
    analyzer.Setup();
    analyzer.Reset();
    analyzer.frames.reserve(64);
    const std::vector<float> x = Ramp(24);
    analyzer.Process(x.data(), 24);
    EXPECT_EQ(analyzer.overlapLength, overlap == 1.0 ? 7 : 0);
    EXPECT_EQ(analyzer.frames.size(), overlap == 1.0 ? 17u : 3u);
  }
}

TEST(NFFTAnalyzerTest, NothingHappensWithoutASetUpLength) {
  RecordingAnalyzer analyzer;
  analyzer.frames.reserve(4);
  analyzer.frameLength = 8; // not set up
  const std::vector<float> x = Ramp(32);
  analyzer.Process(x.data(), 32);
  EXPECT_TRUE(analyzer.frames.empty());
}

// Keeps every spectrum it is handed, one after another.
class CollectingAnalyzer : public NFFTAnalyzer {
public:
  void OnSpectrum(int32_t n, float* data) override {
    spectra.insert(spectra.end(), data, data + n);
  }
  std::vector<float> spectra;
};

// Every new frame length from 64 to 4096, with each block request of the
// set-up failing in turn: a failed set-up keeps the old one, which goes on
// exactly as a twin that never saw it.
TEST(NFFTAnalyzerAllocationFailure, ASetUpThatRunsOutOfMemoryLeavesTheOldOneWorking) {
  constexpr int32_t kOld = 256;
  // The transform engine's plans exist first: an out-of-memory inside the
  // engine ends the process, so only the framework's own blocks may fail.
  std::vector<NFFT> plans(7);
  for (int32_t k = 0; k < 7; ++k)
    plans[k].SetSize(64 << k);
  const std::vector<float> x = dsptest::Noise(8192, 4);
  const auto feed = [&](NFFTAnalyzer& analyzer, int32_t count) {
    for (int32_t i = 0; i < count; i += 1000)
      analyzer.Process(x.data() + i, std::min(1000, count - i));
  };
  for (int32_t n = 64; n <= 4096; n *= 2) {
    std::unique_ptr<CollectingAnalyzer> analyzer, twin;
    allocationtest::SweepAllocationFailures(
        [&] {
          analyzer = std::make_unique<CollectingAnalyzer>();
          twin = std::make_unique<CollectingAnalyzer>();
          for (CollectingAnalyzer* a : {analyzer.get(), twin.get()}) {
            a->frameLength = kOld;
            a->overlap = 0.5;
            a->Setup();
            a->Reset();
            feed(*a, 1000);
            a->spectra.clear();
          }
        },
        [&] {
          analyzer->frameLength = n;
          analyzer->Setup();
        },
        [&](int64_t run, const std::exception_ptr& error) {
          const std::string outcome = allocationtest::OutcomeOf(error);
          SCOPED_TRACE("N " + std::to_string(n) + ", failing request " + std::to_string(run));
          ASSERT_TRUE(outcome.empty() || outcome == "std::bad_alloc") << outcome;
          feed(*analyzer, 8192);
          if (outcome.empty()) {
            EXPECT_EQ(analyzer->window.length, n);
            EXPECT_EQ(analyzer->spectra.size() % n, 0u);
            return;
          }
          EXPECT_EQ(analyzer->fft.size, kOld);
          feed(*twin, 8192);
          EXPECT_EQ(analyzer->spectra, twin->spectra);
        });
  }
}

} // namespace
