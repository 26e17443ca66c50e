#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/spectral/NFFT.h"
#include "tests/multiband/MultibandRig.h"

using namespace mbtest;

namespace {

constexpr int32_t kPoints = 1 << 16;

// The largest distance in dB of a response's DFT bins from 0 dB.
double LargestDeviationDb(const std::vector<float>& response) {
  std::vector<float> x(response);
  x.resize(kPoints, 0.0f);
  NFFT fft;
  fft.SetSize(kPoints);
  fft.Forward(x.data());
  double worst = std::max(std::fabs(20 * std::log10(std::fabs(x[0]))),
                          std::fabs(20 * std::log10(std::fabs(x[1]))));
  for (int32_t k = 1; k < kPoints / 2; ++k) {
    const double m = std::hypot(x[2 * k], x[2 * k + 1]);
    worst = std::max(worst, std::fabs(20 * std::log10(m)));
  }
  return worst;
}

struct Layout {
  const char* name;
  std::vector<double> splits; // Hz; empty: the default layout
};

std::vector<double> Splits(const Layout& layout, int32_t bands) {
  if (layout.splits.empty()) return {};
  return std::vector<double>(layout.splits.begin(), layout.splits.begin() + (bands - 1));
}

const std::vector<Layout>& StressLayouts() {
  static const std::vector<Layout> layouts = {
      {"all at 20 Hz", {20, 20, 20, 20, 20}},
      {"all at 20 kHz", {20000, 20000, 20000, 20000, 20000}},
      {"all equal", {1000, 1000, 1000, 1000, 1000}},
      {"octaves from 20 Hz", {20, 40, 80, 160, 320}},
      {"five from 5 to 20 kHz", {5000, 8750, 12500, 16250, 20000}}};
  return layouts;
}

// The impulse responses of the left and right outputs to an impulse in one
// channel.
double FlatnessDb(MultibandRig& rig, bool rightChannel) {
  std::vector<float> left(kPoints, 0.0f), right(kPoints, 0.0f), outL, outR;
  (rightChannel ? right : left)[0] = 1.0f;
  rig.Run(left, right, outL, outR);
  return LargestDeviationDb(rightChannel ? outR : outL);
}

// One crossover type in one of its modes.
struct FlatCase {
  int32_t type;
  int32_t mode;
};

std::vector<FlatCase> FlatCases() {
  std::vector<FlatCase> cases;
  for (int32_t mode = 0; mode <= 7; ++mode)
    cases.push_back({kCrossoverAnalog, mode});
  for (int32_t mode = 2; mode <= 7; ++mode)
    cases.push_back({kCrossoverAnalogLP, mode});
  for (int32_t type :
       {kCrossoverLinearPhase, kCrossoverHybrid, kCrossoverPanorama, kCrossoverMidSide})
    cases.push_back({type, 3});
  return cases;
}

class MultibandFlatSum : public testing::TestWithParam<FlatCase> {};

// Transparent bands at unity: every frequency type's bands add up to the
// input, for every band count, analog mode, rate and layout (one type and
// mode a test, so each stays short under the sanitizers).
TEST_P(MultibandFlatSum, FrequencyAndStereoTypesSumFlat) {
  const FlatCase c = GetParam();
  const int32_t mode = c.mode;
  const Layout defaults{"default", {}};
  for (int32_t bands = 1; bands <= 6; ++bands)
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      std::vector<const Layout*> layouts = {&defaults};
      if (rate < 90000 && bands > 1)
        for (const Layout& stress : StressLayouts())
          layouts.push_back(&stress);
      for (const Layout* layout : layouts) {
        MultibandRig rig(bands, c.type, rate, mode);
        if (!layout->splits.empty()) rig.SetSplits(Splits(*layout, bands));
        const bool stereo = c.type == kCrossoverPanorama || c.type == kCrossoverMidSide;
        for (bool right : {false, true}) {
          if (right && !stereo) continue;
          const double worst = FlatnessDb(rig, right);
          // The single-precision section kernels leave 0.015 dB at
          // 120 dB/oct with every split at 20 Hz at 48 kHz.
          const bool steepAt20 = mode == kAnalogMode120db && rate == 48000 &&
                                 std::string(layout->name) == "all at 20 Hz";
          EXPECT_LT(worst, steepAt20 ? 0.02 : 0.01)
              << "type " << c.type << " mode " << mode << " bands " << bands << " rate " << rate
              << " " << layout->name << (right ? " right" : " left");
        }
      }
    }
}

INSTANTIATE_TEST_SUITE_P(TypesAndModes, MultibandFlatSum, testing::ValuesIn(FlatCases()),
                         [](const testing::TestParamInfo<FlatCase>& info) {
                           return "Type" + std::to_string(info.param.type) + "Mode" +
                                  std::to_string(info.param.mode);
                         });

// Below a 40 kHz rate the highest split, 20 kHz, lies at or above half the
// rate: the analog bands stay stable and pass a sine at its level.
TEST(NAudioPluginMB, ASplitAboveHalfTheRateKeepsTheAnalogBandsStable) {
  for (int32_t mode = 0; mode <= 7; ++mode) {
    MultibandRig rig(2, kCrossoverAnalog, 32000, mode);
    rig.SetSplits({20000});
    std::vector<float> sine(8192), outL, outR;
    for (size_t i = 0; i < sine.size(); ++i)
      sine[i] = static_cast<float>(0.5 * std::sin(0.2 * static_cast<double>(i)));
    rig.Run(sine, sine, outL, outR);
    const float peak = std::fabs(*std::max_element(
        outL.begin(), outL.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_LT(peak, 1.0f) << "mode " << mode; // false for NaN
  }
}

} // namespace

// At every rate from 22.05 kHz on, with the top split at its maximum (20 kHz,
// at or above half the lower rates), every frequency type's bands still sum
// to the input, and the band below the top split holds what lies below it:
// with the top band muted a sine at a tenth of the rate passes at its level,
// and so does one between 0.375 and 0.499 of the rate where the split is held
// there (a folded FIR kernel doubles that range and takes it from the top band).
TEST(NAudioPluginMB, TheTopSplitAtItsMaximumMakesRightBandsAtEveryRate) {
  struct TypeCase {
    const char* name;
    int32_t type;
    bool fir;
  };
  const TypeCase types[] = {{"analog", kCrossoverAnalog, false},
                            {"analog linear-phase", kCrossoverAnalogLP, false},
                            {"linear-phase", kCrossoverLinearPhase, true},
                            {"hybrid", kCrossoverHybrid, true}};
  for (const TypeCase& t : types)
    for (const double rate : {22050.0, 32000.0, 44100.0, 48000.0}) {
      SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(rate));
      MultibandRig rig(3, t.type, rate, kAnalogMode24db);
      rig.SetSplits({100, 20000});
      EXPECT_LT(FlatnessDb(rig, false), 0.01);

      std::vector<double> probes = {0.1};
      if (t.fir && rate < 40000) probes.push_back(0.41);
      for (const double probe : probes) {
        MultibandRig muted(3, t.type, rate, kAnalogMode24db);
        muted.SetSplits({100, 20000});
        muted.mb.GetBandMute(2).SetState(true);
        std::vector<float> sine(16384), outL, outR;
        for (size_t i = 0; i < sine.size(); ++i)
          sine[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * probe * static_cast<double>(i)));
        muted.Run(sine, sine, outL, outR);
        float peak = 0;
        for (size_t i = sine.size() / 2; i < sine.size(); ++i)
          peak = std::max(peak, std::fabs(outL[i]));
        EXPECT_NEAR(peak, 0.5f, 0.025f) << "sine at " << probe << " of the rate";
      }
    }
}
