#include "plugin/channels/MeterFollowers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "AllocationCounter.h"
#include "tests/plugin/PluginTestSupport.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"

namespace {

using Meter = NParameterDoubleT<NValueDouble>;

class MeterTest : public PluginTest {
protected:
  void SetRate(double rate) {
    plugin.SetBaseSampleRate(rate);
    plugin.Setup_Locked();
  }
  static void Show(Meter& meter, double value) { meter.FollowValue(value); }
  static double Shown(const Meter& meter) { return meter.Value().GetValue(); }

  TestPluginBase plugin;
  Meter peak{0.0, 2.0};
  Meter decibels{-100.0, 6.0};
  Meter reduction{-60.0, 0.0};
};

// The editor reads the shown value and its text on its own thread while the
// audio thread follows the meter (a race ThreadSanitizer reports).
TEST_F(MeterTest, TheEditorReadsTheShownValueWhileBlocksWriteIt) {
  SetRate(48000);
  std::atomic<bool> done{false};
  std::atomic<int64_t> reads{0};
  std::thread audio([&] {
    // The blocks go on until the editor has read beside them for a while.
    for (int32_t block = 0; block < 20000 || reads.load() < 1000; ++block)
      UpdatePeakMeter(plugin, peak, (block % 7) * 0.25, 64);
    done = true;
  });
  while (!done || reads == 0) {
    const double position = peak.GetNormalized();
    EXPECT_TRUE(position >= 0 && position <= 1) << position;
    EXPECT_FALSE(peak.Value().GetText().IsEmpty());
    ++reads;
  }
  audio.join();
  // The reading 1.5 of block 6 fell over at most 6 blocks since.
  EXPECT_GT(Shown(peak), 1.4);
}

// One second of silence, as one block and as many.
TEST_F(MeterTest, FallOverOneSecond) {
  for (const double rate : {44100.0, 48000.0}) {
    SetRate(rate);
    const int32_t second = static_cast<int32_t>(rate);
    for (const int32_t block : {second, 100}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
      Show(decibels, -20);
      Show(peak, 1);
      for (int32_t done = 0; done < second; done += block) {
        UpdateDecibelMeter(plugin, decibels, -200, block);
        UpdatePeakMeter(plugin, peak, 0, block);
      }
      EXPECT_NEAR(Shown(decibels), -60, 1e-9);
      EXPECT_NEAR(Shown(peak), 0.36787944, 1e-8);
      EXPECT_EQ(decibels.GetProcessingValue(), Shown(decibels));
      EXPECT_EQ(peak.GetProcessingValue(), Shown(peak));
    }
  }
}

// The falloff over a block is that of the block's own length and of the
// rate of the last set-up, whatever blocks came before.
TEST_F(MeterTest, FallsByTheFactorOfEachBlock) {
  const struct {
    double rate;
    int32_t block;
  } blocks[] = {{48000, 64}, {48000, 64}, {48000, 100}, {44100, 100}, {44100, 64}, {48000, 64}};
  for (const auto& [rate, block] : blocks) {
    SetRate(rate);
    Show(peak, 1);
    UpdatePeakMeter(plugin, peak, 0, block);
    EXPECT_EQ(Shown(peak), std::pow(std::exp(-1 / rate), block)) << rate << " Hz, " << block;
  }
}

TEST_F(MeterTest, ReductionReturnsTowardNone) {
  SetRate(48000);
  Show(reduction, -6);
  UpdateReductionMeter(plugin, reduction, 1, 480);
  EXPECT_NEAR(Shown(reduction), -5.9144065, 1e-7);
  // The reduction 1 - 10^(-6/20) shrank by e^(-480/48000).
  const double r = (1 - std::pow(10.0, -6.0 / 20)) * std::exp(-0.01);
  EXPECT_NEAR(Shown(reduction), 20 * std::log10(1 - r), 1e-9);
  // A deeper reduction shows at once; a gain of 0 shows the minimum.
  UpdateReductionMeter(plugin, reduction, 0.25, 480);
  EXPECT_NEAR(Shown(reduction), 20 * std::log10(0.25), 1e-9);
  UpdateReductionMeter(plugin, reduction, 0, 480);
  EXPECT_EQ(Shown(reduction), -60);
}

TEST_F(MeterTest, ReadingsAboveRiseAtOnceAndClamp) {
  SetRate(48000);
  Show(peak, 0.1);
  UpdatePeakMeter(plugin, peak, 0.7, 64);
  EXPECT_EQ(Shown(peak), 0.7);
  UpdatePeakMeter(plugin, peak, 5, 64);
  EXPECT_EQ(Shown(peak), 2);
  Show(decibels, -50);
  UpdateDecibelMeter(plugin, decibels, -12, 64);
  EXPECT_EQ(Shown(decibels), -12);
  UpdateDecibelMeter(plugin, decibels, -1000, 48000 * 10);
  EXPECT_EQ(Shown(decibels), -100);
}

// Rate 0: the peak and reduction meters show each reading; the decibel meter
// has no fall. No samples: nothing falls.
TEST_F(MeterTest, RateZeroAndEmptyBlocks) {
  SetRate(0);
  Show(peak, 0.8);
  UpdatePeakMeter(plugin, peak, 0.3, 64);
  EXPECT_EQ(Shown(peak), 0.3);
  Show(reduction, -6);
  UpdateReductionMeter(plugin, reduction, 0.9, 1);
  EXPECT_NEAR(Shown(reduction), 20 * std::log10(0.9), 1e-9);
  Show(decibels, -20);
  UpdateDecibelMeter(plugin, decibels, -30, 64);
  EXPECT_EQ(Shown(decibels), -20);

  SetRate(48000);
  for (const int32_t n : {0, -64}) {
    Show(peak, 0.8);
    UpdatePeakMeter(plugin, peak, 0.3, n);
    EXPECT_EQ(Shown(peak), 0.8);
    Show(decibels, -20);
    UpdateDecibelMeter(plugin, decibels, -30, n);
    EXPECT_EQ(Shown(decibels), -20);
    Show(reduction, -6);
    UpdateReductionMeter(plugin, reduction, 1, n);
    EXPECT_NEAR(Shown(reduction), -6, 1e-12);
  }
}

// A NaN reading is no reading: the meter falls as in silence. A NaN shown
// value (a damaged state) becomes the minimum, never NaN.
TEST_F(MeterTest, NaNReadings) {
  SetRate(48000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Show(peak, 1);
  UpdatePeakMeter(plugin, peak, nan, 48000);
  EXPECT_NEAR(Shown(peak), 0.36787944, 1e-8);
  Show(decibels, -20);
  UpdateDecibelMeter(plugin, decibels, nan, 48000);
  EXPECT_NEAR(Shown(decibels), -60, 1e-9);
  Show(reduction, -6);
  UpdateReductionMeter(plugin, reduction, nan, 480);
  EXPECT_NEAR(Shown(reduction), -5.9144065, 1e-7);

  for (Meter* meter : {&peak, &decibels, &reduction}) {
    meter->Value().SetValue(nan);
    UpdatePeakMeter(plugin, peak, nan, 64);
    UpdateDecibelMeter(plugin, decibels, nan, 64);
    UpdateReductionMeter(plugin, reduction, nan, 64);
    EXPECT_EQ(Shown(*meter), meter->Value().GetMin());
    EXPECT_EQ(meter->GetProcessingValue(), meter->Value().GetMin());
  }
}

// Reads the meter's shown value when the GUI queue delivers its post.
class MeterListener : public NEventTarget {
public:
  void OnChanged(NParameterEventData& data) {
    ++calls;
    seen = static_cast<NParameterDouble*>(data.parameter)->Value().LoadValueRelaxed();
  }
  int calls = 0;
  double seen = 0;
};

TEST_F(MeterTest, BlocksWithoutADrainLeaveOnePost) {
  SetRate(48000);
  MeterListener listener;
  peak.ValueChangedEvent().Connect(listener, &MeterListener::OnChanged);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 1000; ++i)
      UpdatePeakMeter(plugin, peak, 0.001 * i, 64);
  });
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(listener.calls, 0);
  Drain();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.seen, 0.999);
  Drain();
  EXPECT_EQ(listener.calls, 1);
}

} // namespace
