// Reshaping a sample buffer with each of its block requests failing in turn.

#include <gtest/gtest.h>

#include <functional>

#include "AllocationCounter.h"
#include "signal/samples/NAudioSamples.h"

namespace audiosamplesallocationfailuretest {

void FillRamp(NAudioSamples& samples) {
  for (int32_t c = 0; c < samples.GetChannelCount(); ++c)
    for (int32_t i = 0; i < samples.GetFrameCount(); ++i)
      samples.GetChannel(c)[i] = static_cast<float>(c * 1000 + i);
}

void ExpectRamp(const NAudioSamples& samples, int32_t channels, int32_t frames) {
  ASSERT_EQ(samples.GetChannelCount(), channels);
  ASSERT_EQ(samples.GetFrameCount(), frames);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < frames; ++i)
      ASSERT_EQ(samples.GetChannel(c)[i], static_cast<float>(c * 1000 + i)) << c << " " << i;
}

TEST(NAudioSamplesAllocationFailure, AFailedReshapeLeavesTheBufferAsItWas) {
  struct Case {
    const char* name;
    int32_t channels; // of the buffer before the reshape
    std::function<void(NAudioSamples&)> reshape;
    int32_t newChannels;
    int32_t newFrames;
  } cases[] = {
      // Four channels need heap pointer lists as well as four blocks.
      {"SetSize", 3, [](NAudioSamples& s) { s.SetSize(4, 500); }, 4, 500},
      {"Setup", 2, [](NAudioSamples& s) { s.Setup(3, 96000.0, 300, true); }, 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NAudioSamples samples;
    const int64_t runs = allocationtest::SweepAllocationFailures(
        [&] {
          samples.SampleRate = 44100.0;
          samples.SetSize(c.channels, 100);
          FillRamp(samples);
        },
        [&] { c.reshape(samples); },
        [&](int64_t n, const std::exception_ptr& raised) {
          SCOPED_TRACE(n);
          const std::string outcome = allocationtest::OutcomeOf(raised);
          if (outcome.empty()) {
            EXPECT_EQ(samples.GetChannelCount(), c.newChannels);
            EXPECT_EQ(samples.GetFrameCount(), c.newFrames);
            return;
          }
          EXPECT_EQ(outcome, "NException: Out of memory.");
          EXPECT_EQ(samples.SampleRate, 44100.0);
          ExpectRamp(samples, c.channels, 100);
        });
    EXPECT_GT(runs, 3);
  }
}

} // namespace audiosamplesallocationfailuretest
