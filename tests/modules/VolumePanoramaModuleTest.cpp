// Volume & Panorama through the block driver and the direct path.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "SampleBits.h"
#include "TestText.h"
#include "modules/volume/VolumePanoramaModule.h"

namespace {

constexpr float kLeft = 0.5f, kRight = -0.25f;

struct VolPan {
  explicit VolPan(int32_t channels = 2, double rate = 44100) : module(NPluginDescription{}) {
    parent.Adopt(module, channels, rate);
  }
  // A block of constant left and right (further channels as left).
  ModuleBlock Run(int32_t samples) {
    // The driver reads every channel of the stride, a mono module's too.
    const int32_t channels =
        std::max(module.GetProcessingChannelCount(), module.GetChannelStride());
    ModuleBlock in(channels, samples, kLeft), out(channels, samples);
    std::fill(in[1].begin(), in[1].end(), kRight);
    module.ProcessBlock(in.Channels(), out.Channels(), samples, nullptr);
    return out;
  }
  FakeModularParent parent;
  VolumePanoramaModule module;
};

TEST(VolumePanoramaModuleTest, Stages) {
  const float l = kLeft, r = kRight;
  const double s2 = 0.5 / std::sqrt(5.0);
  struct Case {
    const char* what;
    int32_t channels;
    std::function<void(VolumePanoramaModule&)> set;
    float left, right;
  } cases[] = {
      {"pan +1 at the 6 dB law", 2, [](auto& m) { SetValue(m.panorama, 1); }, 0, l + r},
      {"pan +1 at a 0 dB law", 2,
       [](auto& m) { SetValue(m.panorama, 1), SetValue(m.panoramaLaw, 0); }, 0,
       static_cast<float>(std::pow(10, -0.3) * (l + r))},
      {"widening -1", 2, [](auto& m) { SetValue(m.widening, -1); },
       static_cast<float>((l + r) / std::sqrt(2)), static_cast<float>((l + r) / std::sqrt(2))},
      {"widening 2", 2, [](auto& m) { SetValue(m.widening, 2); },
       static_cast<float>(s2 * (4 * l - 2 * r)), static_cast<float>(s2 * (4 * r - 2 * l))},
      {"volume 0.5", 2, [](auto& m) { SetValue(m.volume, 0.5); }, 0.25f * l, 0.25f * r},
      {"left and right trims", 2,
       [](auto& m) { SetValue(m.gainLeft, 6), SetValue(m.gainRight, -6); },
       static_cast<float>(l * std::pow(10, 0.3)), static_cast<float>(r * std::pow(10, -0.3))},
      {"mono ignores the stereo stages", 1,
       [](auto& m) {
         SetValue(m.panorama, 1), SetValue(m.widening, -1), SetValue(m.gainRight, 12);
         SetValue(m.gain, 6);
       },
       static_cast<float>(l * std::pow(10, 0.3)), 0},
  };
  for (const Case& c : cases) {
    VolPan v(c.channels);
    c.set(v.module);
    v.Run(64); // ramps from the defaults
    ModuleBlock out = v.Run(64);
    EXPECT_NEAR(out[0][17], c.left, 1e-5) << c.what;
    if (c.channels > 1) {
      EXPECT_NEAR(out[1][17], c.right, 1e-5) << c.what;
    }
  }
}

TEST(VolumePanoramaModuleTest, GainChangeRampsLinearlyInTheFactorThenHolds) {
  VolPan v;
  SetValue(v.module.gain, 6);
  const ModuleBlock ramp = v.Run(100);
  const double end = std::exp(6 * 0.11512925464970228);
  for (int32_t i : {0, 1, 50, 99})
    EXPECT_NEAR(ramp.data[0][i], kLeft * (1 + i * (end - 1) / 100), 1e-6) << i;
  const ModuleBlock held = v.Run(100);
  for (int32_t i : {0, 99})
    EXPECT_NEAR(held.data[0][i], kLeft * end, 1e-6) << i;
  EXPECT_EQ(Printable(v.module.volume.GetValueText()), "0.00 dB");
  SetValue(v.module.volume, 0.5);
  EXPECT_EQ(Printable(v.module.volume.GetValueText()), "-12.0 dB");
}

TEST(VolumePanoramaModuleTest, DefaultsAreBitExactInPlaceAndNothingAllocates) {
  for (double rate : {44100.0, 96000.0}) {
    VolPan v(2, rate);
    ModuleBlock sine = SineBlock(2, 512, rate, 997);
    const ModuleBlock original = sine;
    v.module.ProcessBlock(sine.Channels(), sine.Channels(), 512, nullptr);
    EXPECT_EQ(sine.data, original.data) << rate;

    // Varied blocks and settings; the first block longer than announced
    // grows the driver's buffers once.
    ModuleBlock in = SineBlock(2, 2048, rate, 440), out(2, 2048);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 2048, nullptr);
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 1000; ++k) {
        SetValue(v.module.gain, (k % 7) - 3.0);
        SetValue(v.module.panorama, ((k % 5) - 2) * 0.5);
        SetValue(v.module.widening, ((k % 4) - 1) * 0.5);
        SetValue(v.module.panoramaLaw, (k % 3) * 3.0);
        v.module.ProcessBlock(in.Channels(), out.Channels(), 1 + (k * 37) % 2048, nullptr);
      }
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0) << rate;
    }
  }
}

TEST(VolumePanoramaModuleTest, NeutralBlocksCopyExactlyAsTheStagesWould) {
  // A pan a hair off the centre counts as the centre, so that twin passes
  // every block through the stages; the other copies its neutral blocks.
  constexpr int32_t kLargest = 1024;
  VolPan copying, staged;
  SetValue(staged.module.panorama, 1e-300);
  ModuleBlock in = SineBlock(2, kLargest, 44100, 997);
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -0.0f, 1e-40f};
  for (int32_t k = 0; k < 5; ++k)
    in[k % 2][k * 3] = hostile[k];
  struct Step {
    int32_t samples;
    double gain;
  } steps[] = {{1, 0}, {7, 0}, {kLargest, 0}, {33, 6}, {0, 6}, {5, 0}, {31, 0}, {kLargest, 0}};
  for (const Step& step : steps) {
    SetValue(copying.module.gain, step.gain);
    SetValue(staged.module.gain, step.gain);
    ModuleBlock a(2, kLargest, 9.0f), b(2, kLargest, 9.0f);
    copying.module.ProcessBasicPlugin(in.Channels(), a.Channels(), step.samples);
    staged.module.ProcessBasicPlugin(in.Channels(), b.Channels(), step.samples);
    EXPECT_EQ(SampleBits(a.data, kLargest), SampleBits(b.data, kLargest))
        << step.samples << " at " << step.gain;
  }
  ModuleBlock out(2, kLargest);
  copying.module.ProcessBasicPlugin(in.Channels(), out.Channels(), kLargest);
  EXPECT_EQ(SampleBits(out.data, kLargest), SampleBits(in.data, kLargest));
}

TEST(VolumePanoramaModuleTest, DirectPathCompensatesItsWidening) {
  VolPan v;
  NModulationContext context;
  for (double w : {-0.5, 1.0}) {
    SetValue(v.module.widening, w);
    v.module.PrepareBlock(64);
    ModuleBlock in(2, 64, kLeft), out(2, 64);
    std::fill(in[1].begin(), in[1].end(), kRight);
    ASSERT_EQ(v.module.ProcessModule(reinterpret_cast<intptr_t>(&context), nullptr, in.Channels(),
                                     out.Channels(), 64, false),
              0);
    const double d = 1 + w;
    const double c = w >= 0 ? 0.55 * w * w - 4.85 * w : -2.3 * w;
    const double k = std::pow(10, c / 20);
    EXPECT_NEAR(out[0][5], k * 0.5 * ((1 + d) * kLeft + (1 - d) * kRight), 1e-5) << w;
    EXPECT_NEAR(out[1][5], k * 0.5 * ((1 + d) * kRight + (1 - d) * kLeft), 1e-5) << w;
  }
}

} // namespace
