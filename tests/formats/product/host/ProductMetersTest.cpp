// The product's band meters through the VST2 adapter: what each band's
// dynamics block reports of its detector reaches that band's meter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ProductHostSupport.h"
#include "ProductVst2Support.h"
#include "modular/NAudioPluginModular.h"

namespace productmeterstest {

using namespace producthost;
using Hosted = NAudioPluginWithFX::HostedPlugin;

constexpr int32_t kBands = 5;
// The floor of a module's dB meters.
constexpr double kMeterFloor = -80;
// A sine's RMS below its peak.
constexpr double kSineCrest = 3.0103;

Hosted& EntryOf(NAudioPlugin& host, const std::string& id) {
  for (const auto& hosted : static_cast<NAudioPluginWithFX&>(host).GetHostedPlugins())
    if (HostText(hosted->id) == id) return *hosted;
  throw std::runtime_error("no module " + id);
}

double LevelDecibels(const Hosted& entry) {
  return 20 * std::log10(std::max(entry.meters[Hosted::kLevelDetector].Value().GetValue(), 1e-10));
}

// A second of a 1 kHz sine peaking at -12 dBFS, faded in over its first
// 100 ms (a sudden start would ring in every band), in blocks of the
// longest length.
void PlayASecondOfTheSine(Vst2Product& product) {
  const double amplitude = std::pow(10.0, -12.0 / 20);
  std::vector<float> in(kMaxBlock), left(kMaxBlock), right(kMaxBlock);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  for (int64_t offset = 0; offset < static_cast<int64_t>(kRate); offset += kMaxBlock) {
    for (int32_t i = 0; i < kMaxBlock; ++i) {
      const double t = static_cast<double>(offset + i) / kRate;
      in[static_cast<size_t>(i)] = static_cast<float>(std::min(1.0, t / 0.1) * amplitude *
                                                      std::sin(2 * std::numbers::pi * 1000 * t));
    }
    product.effect->processReplacing(product.effect, inputs, outputs, kMaxBlock);
  }
}

// After a second of the sine, each band's dynamics block has reported its
// detector's level: the band's "Level detector" meter reads the RMS of what
// the band carries into it (its entry's peak meter, 3 dB less), for the
// band the sine lies in as for the four that carry next to nothing.
TEST(ProductMeters, EveryBandsLevelMeterReadsTheBandsLevel) {
  Vst2Product product;
  product.Start();
  PlayASecondOfTheSine(product);
  for (int32_t band = 1; band <= kBands; ++band) {
    SCOPED_TRACE(band);
    Hosted& modular = EntryOf(product.Plugin(), "Modular " + std::to_string(band));
    Hosted& dynamics = EntryOf(*modular.plugin, "Dynamics 1");
    const double peak = dynamics.meters[Hosted::kInDb].Value().GetValue();
    if (band == 3) {
      EXPECT_NEAR(peak, -10, 1) << "the sine's band, with its gain";
      EXPECT_NEAR(LevelDecibels(dynamics), peak - kSineCrest, 0.5);
    } else {
      EXPECT_EQ(peak, kMeterFloor);
      EXPECT_LT(LevelDecibels(dynamics), kMeterFloor);
    }
  }
}

} // namespace productmeterstest
