#include "multiband/analyzer/NSpectrumCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "multiband/analyzer/NSpectrumAverager.h"

namespace {

// The deharmonizer written out plainly: bins beyond the spectrum count as 0.
std::vector<float> DeharmonizeReference(std::vector<float> p, double amount) {
  const int32_t n = static_cast<int32_t>(p.size());
  const std::vector<float> copy = p;
  const float before = *std::max_element(p.begin(), p.end());
  const double t = std::pow(1 - amount, 16);
  for (int32_t h = 2; h <= 3; ++h) {
    const int32_t last = (n - 2) / h + 1;
    for (int32_t k = 0; k < n; ++k) {
      if (k >= 1 && k <= last) {
        double w = 0;
        for (int32_t j = h * k - h + 1; j <= h * k; ++j)
          w += j < n ? copy[j] : 0.0;
        p[k] = static_cast<float>(p[k] * w + t * (p[k] - p[k] * w));
      } else {
        p[k] = static_cast<float>(p[k] * t);
      }
    }
  }
  const float after = *std::max_element(p.begin(), p.end());
  for (float& v : p)
    v *= before / after;
  return p;
}

std::vector<float> Ramp(int32_t n) {
  std::vector<float> p(n);
  for (int32_t k = 0; k < n; ++k)
    p[k] = 0.1f + 0.05f * static_cast<float>((k * 7) % 11);
  return p;
}

} // namespace

TEST(SpectrumCore, DeharmonizerOffLeavesTheSpectrumAndOnMatchesTheSums) {
  // Odd and even lengths, so h k reaches n and n + 1 at the last bins; the
  // buffers are exactly n long, so a read past them shows under ASan.
  for (int32_t n : {2, 3, 7, 8, 64, 1025}) {
    const std::vector<float> original = Ramp(n);
    std::vector<float> p = original;
    std::vector<float> copy(n);
    DeharmonizeSpectrum(p.data(), n, 0, copy.data());
    EXPECT_EQ(p, original) << n;
    for (double amount : {0.5, 1.0}) {
      p = original;
      DeharmonizeSpectrum(p.data(), n, amount, copy.data());
      const std::vector<float> expected = DeharmonizeReference(original, amount);
      for (int32_t k = 0; k < n; ++k)
        EXPECT_NEAR(p[k], expected[k], 1e-5f * expected[k] + 1e-7f) << n << " " << k;
    }
  }
}

TEST(SpectrumCore, DeharmonizerAtOneKeepsOnlyTheLoopBinsAndTheMaximum) {
  const int32_t n = 16;
  std::vector<float> p = Ramp(n), copy(n);
  const float maximum = *std::max_element(p.begin(), p.end());
  DeharmonizeSpectrum(p.data(), n, 1, copy.data());
  EXPECT_EQ(p[0], 0.0f);
  // Beyond (n - 2) / 3 + 1 = 5 the third order zeroes every bin.
  for (int32_t k = 6; k < n; ++k)
    EXPECT_EQ(p[k], 0.0f) << k;
  EXPECT_FLOAT_EQ(*std::max_element(p.begin(), p.end()), maximum);
  // Quiet spectra pass unchanged.
  std::vector<float> quiet(n, 1e-6f);
  DeharmonizeSpectrum(quiet.data(), n, 1, copy.data());
  EXPECT_EQ(quiet, std::vector<float>(n, 1e-6f));
}

namespace {

constexpr int32_t kN = 2048;
constexpr double kRate = 48000;

// A peak hold fed one frame: the natural logarithm of the power, a tone at
// bin on a floor.
std::unique_ptr<NSpectrumAverager> UnitWithTone(int32_t bin, int32_t n = kN) {
  auto unit = std::make_unique<NSpectrumPeakHold>();
  unit->Setup(1, n, 10);
  std::vector<float> frame(n / 2, std::log(1e-8f));
  frame[bin] = 0;
  unit->AddFrame(frame.data());
  return unit;
}

int32_t PeakPoint(const float* curve) {
  return static_cast<int32_t>(std::max_element(curve, curve + kAnalyzerDisplayPoints) - curve);
}

} // namespace

TEST(SpectrumCore, RendersAToneAtItsDisplayFrequency) {
  NSpectrumCore core;
  core.BuildMaps(kN, kRate, false);
  const int32_t bin = 43; // 1007.8 Hz
  const auto unit = UnitWithTone(bin);
  const NSpectrumAverager* units[1] = {unit.get()};
  std::vector<float> curve(kAnalyzerDisplayPoints, -1);
  core.RenderSpectrum(units, false, true, curve.data(), 0);
  const double peak = AnalyzerDisplayFrequency(PeakPoint(curve.data()));
  EXPECT_NEAR(peak, bin * kRate / kN, kRate / kN);
  // Display points fall between bins here: the peak is interpolated.
  EXPECT_GT(*std::max_element(curve.begin(), curve.end()), 0.1f);
}

TEST(SpectrumCore, AMissingOrMisfitUnitGivesAClearedCurve) {
  NSpectrumCore core;
  core.BuildMaps(kN, kRate, true);
  std::vector<std::unique_ptr<NSpectrumAverager>> owned;
  const NSpectrumAverager* units[kAnalyzerLevels] = {};
  for (int32_t level = 0; level < kAnalyzerLevels; ++level)
    units[level] = owned.emplace_back(UnitWithTone(10)).get();
  std::vector<float> curve(kAnalyzerDisplayPoints, -1);
  core.RenderSpectrum(units, true, true, curve.data(), 0);
  EXPECT_GT(*std::max_element(curve.begin(), curve.end()), 0.0f);

  const NSpectrumAverager* gap[kAnalyzerLevels] = {units[0], units[1], nullptr, units[3], units[4]};
  core.RenderSpectrum(gap, true, true, curve.data(), 0);
  EXPECT_EQ(curve, std::vector<float>(kAnalyzerDisplayPoints, 0.0f));
  const NSpectrumAverager* none[1] = {nullptr};
  std::fill(curve.begin(), curve.end(), -1.0f);
  core.RenderSpectrum(none, false, true, curve.data(), 0);
  EXPECT_EQ(curve, std::vector<float>(kAnalyzerDisplayPoints, 0.0f));
  // A unit of another FFT size is never read past its end.
  const auto small = UnitWithTone(10, 256);
  const NSpectrumAverager* misfit[1] = {small.get()};
  core.RenderSpectrum(misfit, false, true, curve.data(), 0);
  EXPECT_EQ(curve, std::vector<float>(kAnalyzerDisplayPoints, 0.0f));
}

TEST(SpectrumCore, LevelsCombineIntoOneCurveThatShowsEachLevelsTone) {
  // Level k runs at rate / 2^k: a tone in bin b of level k sits at
  // b rate / 2^k / N. Each level gets its tone inside the range it alone
  // covers, and the combined curve peaks there.
  NSpectrumCore core;
  core.BuildMaps(kN, kRate, true);
  const struct {
    int32_t level;
    double hertz;
  } tones[] = {{0, 15000}, {2, 300}, {4, 25}};
  for (const auto& tone : tones) {
    std::vector<std::unique_ptr<NSpectrumAverager>> owned;
    const NSpectrumAverager* units[kAnalyzerLevels] = {};
    for (int32_t level = 0; level < kAnalyzerLevels; ++level) {
      const double levelRate = kRate / (1 << level);
      const int32_t bin =
          level == tone.level ? static_cast<int32_t>(std::lround(tone.hertz * kN / levelRate)) : 0;
      units[level] = owned.emplace_back(UnitWithTone(bin)).get();
    }
    std::vector<float> curve(kAnalyzerDisplayPoints);
    core.RenderSpectrum(units, true, true, curve.data(), 0);
    const int32_t peak = PeakPoint(curve.data());
    EXPECT_NEAR(AnalyzerDisplayFrequency(peak) / tone.hertz, 1.0, 0.1) << tone.level;
    for (float v : curve)
      ASSERT_TRUE(std::isfinite(v));
  }
}

// Silence analysed is the floor in every bin: its curve is cleared, one level
// or five, so no tilt or normalisation after it can raise it into sight. A
// moving average that a tone has left holds the floor only up to rounding.
TEST(SpectrumCore, ASpectrumAtTheFloorRendersAsAClearedCurve) {
  const std::vector<float> floor(kN / 2, NSpectrumAverager::kNothing);
  std::vector<float> tone = floor;
  tone[43] = 0;
  auto unfilled = std::make_unique<NSpectrumMovingAverage>();
  unfilled->Setup(8, kN, 10);
  auto silentPeak = std::make_unique<NSpectrumPeakHold>();
  silentPeak->Setup(1, kN, 10);
  silentPeak->AddFrame(floor.data());
  auto toneLeft = std::make_unique<NSpectrumMovingAverage>();
  toneLeft->Setup(8, kN, 10);
  for (int32_t frame = 0; frame < 40; ++frame)
    toneLeft->AddFrame(frame < 30 ? tone.data() : floor.data());
  const struct {
    const char* name;
    const NSpectrumAverager* unit;
  } cases[] = {
      {"unfilled", unfilled.get()}, {"floor", silentPeak.get()}, {"tone left", toneLeft.get()}};
  for (const bool levels : {false, true}) {
    NSpectrumCore core;
    core.BuildMaps(kN, kRate, levels);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", levels " << levels);
      const NSpectrumAverager* units[kAnalyzerLevels] = {c.unit, c.unit, c.unit, c.unit, c.unit};
      std::vector<float> curve(kAnalyzerDisplayPoints, -1);
      core.RenderSpectrum(units, levels, true, curve.data(), 0);
      EXPECT_EQ(curve, std::vector<float>(kAnalyzerDisplayPoints, 0.0f));
    }
    const auto heard = UnitWithTone(43);
    const NSpectrumAverager* units[kAnalyzerLevels] = {heard.get(), heard.get(), heard.get(),
                                                       heard.get(), heard.get()};
    std::vector<float> curve(kAnalyzerDisplayPoints);
    core.RenderSpectrum(units, levels, true, curve.data(), 0);
    EXPECT_EQ(std::count(curve.begin(), curve.end(), 0.0f), 0) << "a tone on a floor 20 dB up";
  }
}
