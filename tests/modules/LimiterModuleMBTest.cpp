// The multiband limiter: band threshold offsets by slope, the level
// compensation of its modes, its stored mode and slope, the master's old
// parameter name, its meter level and allocation-free blocks.

#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/LimiterModuleMB.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "modules/saturator/SaturatorModule.h"

namespace {

// Holds a module attached to its parent and set up for 2 channels at 48000 Hz with blocks of up to
// 512 samples. Members are destroyed in reverse order, so module goes before parent.
struct Limiter {
  Limiter() : module(NPluginDescription{}) { parent.Adopt(module, 2, 48000, 512); }
  // Detaches the module while both members are still alive.
  ~Limiter() { module.SetParent(nullptr); }
  // The cast is unchecked: it relies on each band being an NDynamicsPlugin.
  NDynamicsPlugin& Band(int32_t i) { return static_cast<NDynamicsPlugin&>(module.GetBand(i)); }
  // Splits are stored as the base-10 logarithm of the frequency, so 1000 Hz is set as 3. Six bands
  // take five values, lowest first.
  void Splits(std::initializer_list<double> hz) {
    int32_t i = 0;
    for (double f : hz)
      module.GetSplit(i++).GetValue().SetValue(std::log10(f));
  }
  FakeModularParent parent;
  LimiterModuleMB module;
};

} // namespace

TEST(LimiterModuleMBTest, BandOffsetsFollowTheSlope) {
  Limiter l;
  ASSERT_EQ(l.module.GetBandSlots(), 6);
  l.Splits({100, 300, 1000, 3000, 10000});
  l.module.slope.FollowValue(-3);
  // Offsets are read only after this call, which is repeated after each change of slope or band
  // count.
  l.module.PrepareModulation();
  EXPECT_NEAR(l.module.GetBandOffset(0), -4.55, 0.005);
  EXPECT_NEAR(l.module.GetBandOffset(5), -7.05, 0.005);
  for (int32_t i = 1; i < 6; ++i)
    EXPECT_LT(l.module.GetBandOffset(i), l.module.GetBandOffset(i - 1)) << i;
  l.module.slope.FollowValue(0);
  l.module.PrepareModulation();
  // With a flat slope the split frequencies no longer matter and the bands share one offset.
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_NEAR(l.module.GetBandOffset(i), -7.2, 1e-12) << i;
  // The six-band offset holds whatever the band count.
  l.module.SetBandCount(2);
  l.module.PrepareModulation();
  EXPECT_NEAR(l.module.GetBandOffset(0), -7.2, 1e-12);
  // Two bands have an offset of their own, -3, so the -7.2 above cannot be mistaken for it.
  EXPECT_DOUBLE_EQ(LimiterModuleMB::BandCountOffset(2), -3);
}

TEST(LimiterModuleMBTest, ModesCompensateTheSummedLevel) {
  Limiter l;
  l.module.slope.FollowValue(0);
  for (int32_t i = 0; i < 6; ++i)
    l.Band(i).threshold.FollowValue(0);
  // Six bands at -7.2 dB each have a gain of about 0.4365 and add up to 2.619 when in phase. The
  // compensation is the inverse, 1 / 2.619 = 0.3818. It goes to the output or to the threshold
  // depending on the mode, while the other factor stays at 1; manual mode leaves both at 1.
  const double sum = 6 * std::pow(10.0, -7.2 / 20);
  EXPECT_NEAR(sum, 2.619, 0.0005);

  l.module.mode.SetIndex(LimiterModeValue::kOutputCompensation);
  l.module.PrepareModulation();
  EXPECT_NEAR(l.module.GetOutputCompensation(), 1 / sum, 1e-6);
  EXPECT_DOUBLE_EQ(l.module.GetThresholdMultiplier(), 1);

  // Clears requests that are already pending, so the check below sees only the one raised by the
  // next mode change.
  for (int32_t i = 0; i < 6; ++i)
    l.Band(i).TakeResetRequest();
  l.module.mode.SetIndex(LimiterModeValue::kThresholdCompensation);
  l.module.PrepareModulation();
  EXPECT_NEAR(l.module.GetThresholdMultiplier(), 0.3818, 0.00005);
  EXPECT_FLOAT_EQ(l.module.GetOutputCompensation(), 1.0f);
  EXPECT_TRUE(l.Band(3).IsResetPending()) << "a mode change resets the bands";

  l.module.mode.SetIndex(LimiterModeValue::kManual);
  l.module.PrepareModulation();
  EXPECT_DOUBLE_EQ(l.module.GetThresholdMultiplier(), 1);
  EXPECT_FLOAT_EQ(l.module.GetOutputCompensation(), 1.0f);
}

TEST(LimiterModuleMBTest, StoredModeAndSlope) {
  Limiter l;
  l.module.mode.SetIndex(LimiterModeValue::kThresholdCompensation);
  l.module.slope.FollowValue(2);
  NXmlElement stored("Module");
  // The same method writes with kWrite and reads when the flags are 0, as in the loop below.
  l.module.Store(NStoreContext{NStoreContext::kWrite, &stored});
  EXPECT_EQ(stored.GetAttributeText("LimiterMode", NString()),
            NString("Automatic threshold compensation"));
  EXPECT_EQ(stored.GetAttributeText("LimiterSlope", NString()), NString("2"));

  // Each case starts from mode 2. A missing attribute keeps it, a known text matches whatever its
  // letter case, and an empty or unknown text falls back to 0.
  struct Case {
    const char* text; // null: no attribute
    int32_t mode;
  } cases[] = {{nullptr, 2}, {"AUTOMATIC OUTPUT GAIN COMPENSATION", 1}, {"", 0}, {"Louder", 0}};
  for (const Case& c : cases) {
    l.module.mode.SetIndex(2);
    NXmlElement element("Module");
    if (c.text) element.SetAttribute("LimiterMode", NVariant(NString::FromAnsi(c.text)));
    l.module.Store(NStoreContext{0, &element});
    EXPECT_EQ(l.module.mode.GetIndex(), c.mode) << (c.text ? c.text : "(none)");
    // The slope was 2 before the first read, so a missing slope is reset, whereas a missing mode
    // is kept.
    EXPECT_DOUBLE_EQ(l.module.slope.GetProcessingValue(), -3) << "absent slope is -3";
  }
}

TEST(LimiterModuleMBTest, OldThresholdNameReachesTheMaster) {
  Limiter l;
  NString name("threshold");
  // The name is rewritten in place; when false is returned, as for "Slope" below, it stays as it
  // was.
  EXPECT_TRUE(l.module.TranslateParameterName(name));
  EXPECT_EQ(name, NString("Saturation - Threshold"));
  EXPECT_GE(l.module.FindParameter(NString("Saturation - Threshold")), 0);
  NString other("Slope");
  EXPECT_FALSE(l.module.TranslateParameterName(other));
  EXPECT_EQ(other, NString("Slope"));
  EXPECT_NE(dynamic_cast<SaturatorModule*>(l.module.GetExtraPlugin()), nullptr);
}

TEST(LimiterModuleMBTest, MeterLevelIsTheMastersWhileItRuns) {
  Limiter l;
  ASSERT_TRUE(l.module.GetMasterEnabled());
  // -1 is also what the module answers with its master off, so this keeps the comparison below
  // from passing on two such values.
  ASSERT_NE(l.module.GetExtraPlugin()->GetMeterLevel(), -1);
  EXPECT_EQ(l.module.GetMeterLevel(), l.module.GetExtraPlugin()->GetMeterLevel());
  NXmlElement off("Module");
  off.SetAttribute("MasterEnabled", NVariant(false));
  l.module.Store(NStoreContext{0, &off});
  ASSERT_FALSE(l.module.GetMasterEnabled());
  EXPECT_EQ(l.module.GetMeterLevel(), -1);
}

TEST(LimiterModuleMBTest, BlocksAllocateNothing) {
  Limiter l;
  l.module.SetBandCount(4);
  // Set up again after the band count changes, before the counting starts.
  l.parent.SetupSubPlugin(l.module, true);
  int64_t allocations = 0;
  for (int i = 0; i < 300; ++i) {
    // Lengths vary from 16 to 505 samples, within the announced 512, and the frequency climbs to
    // 15010 Hz, below half the sample rate.
    ModuleBlock in = SineBlock(2, 16 + (i * 37) % 490, 48000, 60 + 50 * i);
    ModuleBlock out(2, in.samples);
    // Changes at blocks 7, 27, 47 and so on, giving modes 1, 0, 2 in turn, so each mode is entered
    // while running.
    if (i % 20 == 7) l.module.mode.SetIndex(i % 3);
    if (i % 30 == 11) l.module.slope.FollowValue((i % 7) - 3.0);
    // Only ProcessBlock is counted; the test's own buffers are allocated outside the lambda.
    allocations += allocationtest::AllocationsDuring(
        [&] { l.module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr); });
    for (int32_t c = 0; c < 2; ++c)
      for (float s : out[c])
        ASSERT_TRUE(std::isfinite(s));
  }
  EXPECT_EQ(allocations, 0);
}

TEST(LimiterModuleMBTest, ManualModeNeverExceedsTheMastersCeiling) {
  Limiter l;
  auto* master = dynamic_cast<SaturatorModule*>(l.module.GetExtraPlugin());
  ASSERT_NE(master, nullptr);
  ASSERT_TRUE(master->IsLimiterKind());
  master->outputGain.FollowValue(-3);
  l.module.SetBandCount(4);
  l.parent.SetupSubPlugin(l.module, true);
  // -3 dB is a gain of about 0.708.
  const float ceiling = static_cast<float>(std::pow(10.0, -3.0 / 20));
  float peak = 0;
  for (int i = 0; i < 200; ++i) {
    ModuleBlock in = SineBlock(2, 256, 48000, 40 + 97 * (i % 40), i * 256);
    // The sine peaks at 0.5, so this drives the input to about 8, more than ten times the ceiling.
    for (int32_t c = 0; c < 2; ++c)
      for (float& x : in[c])
        x *= 16;
    ModuleBlock out(2, 256);
    l.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
    for (int32_t c = 0; c < 2; ++c)
      for (float s : out[c])
        peak = std::max(peak, std::fabs(s));
  }
  // Silence would also stay under the ceiling, so the output must first prove to carry signal.
  EXPECT_GT(peak, 0.1f);
  // The small relative margin allows for float rounding.
  EXPECT_LE(peak, ceiling * (1 + 1e-6f));
}
