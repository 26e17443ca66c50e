/*
 * Checks how a generator builds a harmonic spectrum from a seed, from settings or from an analysed
 * sample, and how a custom sample becomes one cycle of 8192 points. Several spectrum tests go
 * through a helper that seeds a fresh generator, edits default settings and renders into the same
 * structure, so two runs with one seed differ only by the edit. The sample tests hand audio to the
 * generator and read its public fields afterwards. Where a test needs edited settings in the
 * wavetable, it commits them first and then updates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"
#include "tests/TestText.h"
#include "text/format/NUnits.h"

namespace {

constexpr int32_t kSpectrumCycle = 8192;
using Harmonics = NSignalGenerator::HarmonicSettings;

std::vector<float> MagnitudesOf(const Harmonics& h) {
  return std::vector<float>(h.Magnitudes, h.Magnitudes + 256);
}

// The generator lives only for this call, so no state passes from one run to the next.
// RenderHarmonics takes its settings from h and writes the magnitudes and phases back into it. The
// plain function pointer admits lambdas without captures only.
Harmonics Generated(int64_t seed, void (*edit)(Harmonics&)) {
  NSignalGenerator g;
  g.Seed = seed;
  Harmonics h;
  edit(h);
  g.RenderHarmonics(h);
  return h;
}

// A rising saw of the given frequency, two seconds long.
void FillSaw(NAudioSamples& sample, double rate, double hertz) {
  // At 44100 Hz this is 88200 frames, which hold 440 periods of a 220 Hz saw.
  const int32_t frames = static_cast<int32_t>(2 * rate);
  sample.Setup(1, rate, frames, true);
  float* x = sample.GetChannel(0);
  for (int32_t i = 0; i < frames; ++i) {
    // The offset of a quarter cycle starts the saw inside its ramp: frame 0 has cycles 0.25 and
    // the value 0.8 * (2 * 0.25 - 1) = -0.4, and the first jump comes three quarters of a period
    // later.
    const double cycles = i * hertz / rate + 0.25;
    x[i] = static_cast<float>(0.8 * (2 * (cycles - std::floor(cycles)) - 1));
  }
}

} // namespace

TEST(SignalGeneratorSpectrum, SeedDeterminesTheSpectrum) {
  auto none = [](Harmonics&) {};
  // Each result comes from its own generator, so a and b can only agree if the seed alone fixes
  // the random draws.
  const Harmonics a = Generated(1234, none), b = Generated(1234, none), c = Generated(99, none);
  EXPECT_EQ(MagnitudesOf(a), MagnitudesOf(b));
  EXPECT_NE(MagnitudesOf(a), MagnitudesOf(c));
  // Without a sample the fundamental's phase stays 0 and the others are random.
  EXPECT_EQ(a.Phases[0], 0.0f);
  // One phase shared by all overtones would pass the range checks; a single phase unlike Phases[1]
  // rules that out.
  bool varied = false;
  for (int32_t i = 1; i < 256; ++i) {
    ASSERT_GE(a.Phases[i], 0.0f);
    ASSERT_LT(a.Phases[i], 1.0f);
    varied = varied || a.Phases[i] != a.Phases[1];
  }
  EXPECT_TRUE(varied);
  float peak = 0;
  for (float m : MagnitudesOf(a))
    peak = std::max(peak, m);
  // The loudest harmonic must be exactly 1, so the spectrum is scaled to its peak and not merely
  // kept below it.
  EXPECT_EQ(peak, 1.0f);
}

// With Slope 0 and full presence, Harmonicity 0.5 weights harmonic i by its
// interval's consonance D and Harmonicity 0 by 1; the ratios to the
// fundamental, which neither weights, show D.
TEST(SignalGeneratorSpectrum, IntervalWeights) {
  auto plain = [](Harmonics& h) {
    h.Slope = 0;
    h.Fullness = 1;
    h.Harmonicity = 0;
  };
  auto consonant = [](Harmonics& h) {
    h.Slope = 0;
    h.Fullness = 1;
    h.Harmonicity = 0.5;
  };
  // Both runs use seed 7, so a harmonic gets the same random draw in p and in w, and the draw
  // cancels in the quotient below.
  const Harmonics p = Generated(7, plain), w = Generated(7, consonant);
  struct Case {
    int32_t number;
    double d;
  };
  for (const Case c : {Case{2, 1.0}, Case{3, 0.7985}, Case{5, 0.2251}, Case{7, 0.0613}}) {
    const int32_t i = c.number - 1;
    // Dividing by the fundamental first removes the peak scaling, which can differ between the two
    // runs. For number 3 this reads index 2 and should give 0.7985.
    const double d = (w.Magnitudes[i] / w.Magnitudes[0]) / (p.Magnitudes[i] / p.Magnitudes[0]);
    EXPECT_NEAR(d, c.d, 2e-4) << c.number;
  }
  // Fullness 0: presence only for draws above 1000/1201, so most harmonics vanish.
  const Harmonics sparse = Generated(7, [](Harmonics& h) { h.Fullness = 0; });
  // A chance of 201/1201 over 255 harmonics gives about 43 present ones, so the bound of 80 leaves
  // wide room. The fundamental is left out of the count.
  int32_t present = 0;
  for (int32_t i = 1; i < 256; ++i)
    present += sparse.Magnitudes[i] > 0;
  EXPECT_LT(present, 80);
}

TEST(SignalGeneratorSpectrum, PostStagesRunOnlyAboveTheirThresholds) {
  const std::vector<float> base = MagnitudesOf(Generated(5, [](Harmonics&) {}));
  struct Case {
    const char* name;
    void (*edit)(Harmonics&);
    bool changes;
  };
  // Each stage appears twice, once with a setting too small to start it and once with one that
  // must show. The small settings must reproduce the base bit for bit, so a stage that ran and
  // altered even one float would fail.
  for (const Case c : {
           Case{"sharpen at 1e-11", [](Harmonics& h) { h.Sharpen = 1e-11; }, false},
           Case{"sharpen", [](Harmonics& h) { h.Sharpen = 0.5; }, true},
           Case{"noise at 1e-5", [](Harmonics& h) { h.Noise = 1e-5; }, false},
           Case{"noise", [](Harmonics& h) { h.Noise = 0.2; }, true},
           Case{"clean at 1e-5", [](Harmonics& h) { h.Clean = 1e-5; }, false},
           Case{"clean", [](Harmonics& h) { h.Clean = 0.3; }, true},
           Case{"compress at 1e-5", [](Harmonics& h) { h.Compress = 1e-5; }, false},
           Case{"compress", [](Harmonics& h) { h.Compress = 0.5; }, true},
           Case{"harmonize at 1e-5", [](Harmonics& h) { h.Harmonize = 1e-5; }, false},
           Case{"harmonize", [](Harmonics& h) { h.Harmonize = 0.5; }, true},
       }) {
    const std::vector<float> m = MagnitudesOf(Generated(5, c.edit));
    EXPECT_EQ(m != base, c.changes) << c.name;
    // A NaN fails this check too, since both comparisons are false for it.
    for (float v : m)
      ASSERT_TRUE(v >= 0 && v <= 1) << c.name;
  }
  // Clean maps c to c and gates below 0.9 c.
  const std::vector<float> cleaned =
      MagnitudesOf(Generated(5, [](Harmonics& h) { h.Clean = 0.3; }));
  // With c = 0.3 the gate lies at 0.9 * 0.3 = 0.27: a base of 0.2 must become 0 and a base of 0.3
  // or more must stay exactly as it was. Values from 0.27 up to 0.3 are not checked.
  for (int32_t i = 0; i < 256; ++i) {
    if (base[i] < 0.27f) {
      ASSERT_EQ(cleaned[i], 0.0f) << i;
    }
    if (base[i] >= 0.3f) {
      ASSERT_EQ(cleaned[i], base[i]) << i;
    }
  }
}

TEST(SignalGeneratorSpectrum, SampleRatioOneKeepsTheSampleSpectrum) {
  NSignalGenerator g;
  g.SampleAvailable = 1;
  // The loudest sample magnitude is 0.5, so scaling the peak to 1 doubles the whole list: index 3
  // goes from 0.125 to 0.25.
  for (int32_t i = 0; i < 256; ++i) {
    g.SampleMagnitudes[i] = 0.5f / (i + 1);
    g.SamplePhases[i] = 0.25f;
  }
  Harmonics h;
  g.RenderHarmonics(h);
  for (int32_t i = 0; i < 256; ++i) {
    ASSERT_FLOAT_EQ(h.Magnitudes[i], 1.0f / (i + 1)) << i;
    // Index 0 is included: with a sample present, the fundamental takes its phase from the sample
    // as well.
    ASSERT_EQ(h.Phases[i], 0.25f) << i;
  }
}

TEST(SignalGeneratorSpectrum, RandomizeDrawsOrVariesWithinRanges) {
  NSignalGenerator g;
  // h refers to the generator's own edit copy, so the result of each Randomize shows through it.
  // The later comparison therefore needs before as a real copy.
  Harmonics& h = g.EditHarmonics;
  for (int32_t round = 0; round < 50; ++round) {
    g.Randomize(1);
    for (double v : {h.Harmonicity, h.Slope, h.Sharpen})
      ASSERT_TRUE(v >= -1 && v <= 1) << v;
    for (double v : {h.Fullness, h.FundamentalMinimum, h.Noise, h.Clean, h.Compress, h.Harmonize,
                     h.SampleRatio})
      ASSERT_TRUE(v >= 0 && v <= 1) << v;
    ASSERT_TRUE(g.Seed >= 0 && g.Seed <= 4294967295ll);
  }
  const Harmonics before = h;
  const int64_t seed = g.Seed;
  // With 0.1 the current settings are varied instead of drawn afresh: each pair below may differ
  // by at most 0.1, and the seed stays. The extra 1e-12 allows for rounding in the subtraction.
  g.Randomize(0.1);
  EXPECT_EQ(g.Seed, seed);
  const double pairs[][2] = {
      {before.Harmonicity, h.Harmonicity}, {before.Slope, h.Slope},
      {before.Fullness, h.Fullness},       {before.Sharpen, h.Sharpen},
      {before.Harmonize, h.Harmonize},     {before.SampleRatio, h.SampleRatio}};
  for (const auto& p : pairs)
    EXPECT_LE(std::fabs(p[1] - p[0]), 0.1 + 1e-12);
  EXPECT_EQ(g.ActiveHarmonics.Harmonicity, 0.5); // the edit copy only
}

TEST(SignalGeneratorSpectrum, CustomSampleIsOneCycleNoLouderThanOne) {
  NSignalGenerator g;
  NAudioSamples empty;
  try {
    g.SetCustomSample(empty);
    // FAIL leaves the test when nothing was thrown. After the expected exception, the flags below
    // must still be as in a fresh generator.
    FAIL();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("The specified sample is empty."));
  }
  EXPECT_EQ(g.CustomSampleLoaded, 0);
  EXPECT_FALSE(g.TableDirty.load());

  struct Case {
    float amplitude, peak;
  };
  // A peak of 2 is scaled down to 1, while a peak of 0.5 stays, so quiet samples are not
  // amplified.
  for (const Case c : {Case{2.0f, 1.0f}, Case{0.5f, 0.5f}}) {
    NAudioSamples sample;
    sample.Setup(1, 44100, kSpectrumCycle, true);
    const float* sine = BuildShapeCatalogue().Shapes[kShapeSine];
    for (int32_t i = 0; i < kSpectrumCycle; ++i)
      sample.GetChannel(0)[i] = c.amplitude * sine[i];
    // Raised by hand, so that the check below proves that SetCustomSample lowers it.
    g.HarmonicsDirty = true;
    g.SetCustomSample(sample);
    EXPECT_EQ(g.CustomSampleLoaded, 1);
    EXPECT_TRUE(g.TableDirty.load());
    EXPECT_FALSE(g.HarmonicsDirty.load());
    // Points 2048 and 6144 lie at a quarter and three quarters of 8192, the crest and the trough
    // of the sine.
    EXPECT_FLOAT_EQ(g.CustomSampleTable[2048], c.peak);
    EXPECT_FLOAT_EQ(g.CustomSampleTable[6144], -c.peak);
  }
  // A short sample is stretched to one cycle of 8192 points.
  NAudioSamples shortSample;
  shortSample.Setup(1, 44100, 1024, true);
  for (int32_t i = 0; i < 1024; ++i)
    shortSample.GetChannel(0)[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / 1024));
  g.SetCustomSample(shortSample);
  // Point 2048 of 8192 falls on frame 256 of 1024, the crest of the short sine.
  EXPECT_NEAR(g.CustomSampleTable[2048], 1.0f, 0.01);
  // Full depth leaves only the custom sample in the result and Normalize 0 keeps its level, so
  // wavetable and table must agree exactly. CommitEdit comes before Update because the new depth
  // must reach the active shape first.
  g.EditShape.CustomSampleDepth = 1;
  g.Normalize = 0;
  g.CommitEdit();
  g.Update();
  EXPECT_EQ(g.Wavetable.Cycle()[1000], g.CustomSampleTable[1000]);
  g.TableDirty = false;
  g.ClearCustomSample();
  EXPECT_EQ(g.CustomSampleLoaded, 0);
  EXPECT_TRUE(g.TableDirty.load());
  EXPECT_NEAR(g.CustomSampleTable[2048], 1.0f, 0.01); // the table stays
  g.Update();
  // The test calls no CommitEdit after ClearCustomSample, so the depth of 1 must leave the active
  // shape without one.
  EXPECT_EQ(g.ActiveShape.CustomSampleDepth, 0.0);
}

// NaN and infinite samples of a custom sample enter its table, and the
// wavetable made from it, as 0.
TEST(SignalGeneratorSpectrum, NonFiniteCustomSamplesBecomeZero) {
  NSignalGenerator g;
  NAudioSamples sample;
  sample.Setup(1, 44100, kSpectrumCycle, true);
  const float* sine = BuildShapeCatalogue().Shapes[kShapeSine];
  std::copy_n(sine, kSpectrumCycle, sample.GetChannel(0));
  sample.GetChannel(0)[100] = std::numeric_limits<float>::quiet_NaN();
  sample.GetChannel(0)[3000] = std::numeric_limits<float>::infinity();
  g.SetCustomSample(sample);
  EXPECT_EQ(g.CustomSampleTable[100], 0.0f);
  EXPECT_EQ(g.CustomSampleTable[3000], 0.0f);
  // Were the infinity counted in the peak, dividing by it would turn this point into 0.
  EXPECT_FLOAT_EQ(g.CustomSampleTable[2048], 1.0f) << "the peak of the finite samples";
  g.EditShape.CustomSampleDepth = 1;
  g.CommitEdit();
  g.Update();
  for (int32_t i = 0; i < kSpectrumCycle; ++i)
    ASSERT_TRUE(std::isfinite(g.Wavetable.Cycle()[i])) << i;
}

TEST(SignalGeneratorSpectrum, AnalyzeSampleFindsTheSawCycle) {
  for (const double rate : {44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    NSignalGenerator g;
    FillSaw(g.SourceSample, rate, 220);
    g.SampleAveraging = 2.5;
    // The 48000 Hz run passes NaN as the position, and the analysis must still succeed.
    g.SamplePosition = rate == 44100 ? 0.3 : std::nan("");
    g.AnalyzeSample();
    const std::string message = Printable(g.AnalysisMessage);
    // rfind with start 0 can match only at the beginning, which makes this a prefix test. The line
    // feed is expected in its escaped form, as Printable writes it.
    ASSERT_EQ(message.rfind("Sample was analyzed successfully.\\u000ADetected pitch ", 0), 0u)
        << message;
    EXPECT_EQ(g.SampleAvailable, 1);
    EXPECT_EQ(g.Mode, 1);
    EXPECT_EQ(g.HarmonicCount, 256);
    EXPECT_EQ(g.CycleSample.GetFrameCount(), kSpectrumCycle);
    EXPECT_EQ(g.CycleSample.SampleRate, rate);
    // A saw's harmonics fall as 1/n; magnitudes are kept as square roots.
    EXPECT_FLOAT_EQ(g.SampleMagnitudes[0], 1.0f);
    // Index n - 1 holds harmonic n: index 1 should be the root of 1/2, about 0.707, and index 3
    // the root of 1/4, which is 0.5.
    EXPECT_NEAR(g.SampleMagnitudes[1], std::sqrt(0.5), 0.05);
    EXPECT_NEAR(g.SampleMagnitudes[3], std::sqrt(0.25), 0.05);
    // Three cycles averaged (1, 1 and 0.5): the time analysed is three times the last length.
    const size_t at = message.find("length of a period ");
    ASSERT_NE(at, std::string::npos);
    // The phrase is 19 characters long, so parsing starts at the number, and stoi stops at the
    // first character that is no digit. The period is 44100 / 220 = 200.45 samples in the first
    // run and 218.18 in the second.
    const int32_t length = std::stoi(message.substr(at + 19));
    EXPECT_NEAR(length, rate / 220, 2);
    const std::string analyzed = "analyzed " + Printable(FormatTime(length * 3.0 / rate));
    EXPECT_EQ(message.substr(message.size() - analyzed.size()), analyzed);
    EXPECT_NE(message.find(Printable(FormatNoteWithCents(220))), std::string::npos) << message;
  }
}

TEST(SignalGeneratorSpectrum, AnalyzeSampleReportsItsFailures) {
  NSignalGenerator g;
  // Both values act as the remains of an earlier analysis: the failed runs must clear the flag but
  // keep the magnitude.
  g.SampleMagnitudes[3] = 0.5f;
  g.SampleAvailable = 1;
  // 8191 frames are one short of a full cycle of 8192 points.
  g.SourceSample.Setup(1, 44100, 8191, true);
  g.AnalyzeSample();
  EXPECT_EQ(g.AnalysisMessage, NString("Sample was not loaded or is too short."));
  EXPECT_EQ(g.SampleAvailable, 0);
  g.SourceSample.Setup(1, 44100, 30000, true); // silence
  g.AnalyzeSample();
  EXPECT_EQ(g.AnalysisMessage, NString("Unable to detect the sample pitch."));
  EXPECT_EQ(g.SampleMagnitudes[3], 0.5f);
  EXPECT_EQ(g.Mode, 0);

  // No averaging: a silent cycle and 0 samples reported.
  FillSaw(g.SourceSample, 44100, 220);
  g.SampleAveraging = 0.1;
  g.AnalyzeSample();
  EXPECT_NE(Printable(g.AnalysisMessage).find("length of a period 0 samples"), std::string::npos);
  EXPECT_EQ(g.CycleSample.GetChannel(0)[100], 0.0f);
}

TEST(SignalGeneratorSpectrum, CycleStretchAndResample) {
  // The stretch works in place, so the buffer must hold the longer of the input, here up to 16384
  // points, and the 8192 points of output.
  std::vector<float> buffer(16384);
  // Dividing by n - 1 puts exactly 1 on the last point, so a stretch that maps ends to ends gives
  // i / 8191 whatever the length was.
  auto ramp = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      buffer[i] = static_cast<float>(i) / (n - 1);
  };
  for (int32_t n : {4096, 16384, 8191, 8193}) {
    ramp(n);
    StretchCycleLinear(buffer.data(), n);
    for (int32_t i = 0; i < kSpectrumCycle; i += 7)
      ASSERT_NEAR(buffer[i], i / 8191.0, 1e-5) << n << " " << i;
    EXPECT_EQ(buffer[kSpectrumCycle - 1], 1.0f) << n;
  }
  // The single point is set by hand because ramp would divide by n - 1 = 0. Its value must be held
  // to the last output point.
  buffer[0] = 0.25f;
  StretchCycleLinear(buffer.data(), 1);
  EXPECT_EQ(buffer[8191], 0.25f);

  std::vector<float> source(100), out(kSpectrumCycle);
  for (int32_t i = 0; i < 100; ++i)
    source[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / 100));
  // A step of 1 lands on the source samples themselves and wraps at the end of the cycle: out[104]
  // must equal source[4].
  ResampleCycleCubic(source.data(), 100, out.data(), 1.0);
  for (int32_t i = 0; i < kSpectrumCycle; i += 13)
    ASSERT_FLOAT_EQ(out[i], source[i % 100]) << i;
  // The step 100 / 8192 spreads the 100 samples over the whole output, so it holds one sine cycle,
  // with 2e-3 allowed for the interpolation.
  ResampleCycleCubic(source.data(), 100, out.data(), 100.0 / 8192);
  for (int32_t i = 0; i < kSpectrumCycle; i += 13)
    ASSERT_NEAR(out[i], std::sin(2 * std::numbers::pi * i / 8192), 2e-3) << i;
}

// At 192 kHz a 25 Hz cycle is 7680 samples and two of them overrun the
// analysis block's half; "Quick" copies such a cycle elsewhere.
TEST(SignalGeneratorSpectrum, QuickAnalysisOfLongCycles) {
  // A 21 Hz cycle is about 9143 samples, more than the 8192 points of a finished cycle, so it has
  // to be shrunk where the 25 Hz one is stretched.
  for (const double hertz : {25.0, 21.0}) {
    NSignalGenerator g;
    FillSaw(g.SourceSample, 192000, hertz);
    g.DetectionMode = 0;
    g.SampleAveraging = 2;
    g.AnalyzeSample();
    EXPECT_EQ(g.SampleAvailable, 1) << Printable(g.AnalysisMessage);
    EXPECT_FLOAT_EQ(g.SampleMagnitudes[0], 1.0f);
    EXPECT_NEAR(g.SampleMagnitudes[1], std::sqrt(0.5), 0.05);
  }
}
