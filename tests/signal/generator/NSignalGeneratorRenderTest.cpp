/*
 * Checks what the signal generator writes into a cycle of 8192 points, from the fixed shapes to
 * the finished wavetable. The central test is a table whose entries change a fresh generator and
 * its settings, render once and inspect both the samples and the settings, because rendering
 * writes corrected values back. Normalizing is switched off in cases where the raw level matters,
 * since it would hide the level behind a peak of 1. Separate tests cover the building of a cycle
 * from harmonics, the way from edited harmonics to the wavetable, and the leasing of FFT objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/filters/NGaussianKernel.h"
#include "dsp/spectral/NFFT.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/generator/SignalGeneratorFFT.h"
#include "tests/AllocationCounter.h"

namespace {

// One full cycle, so 2048 points are a quarter and a default step is an eighth, 1024 points.
constexpr int32_t kN = 8192;
using Settings = NSignalGenerator::ShapeSettings;

const float* Shape(int32_t position) {
  return BuildShapeCatalogue().Shapes[position];
}

// The settings are passed by reference because RenderShape stores the values it really used, and
// the checks read them afterwards.
std::vector<float> Render(NSignalGenerator& g, Settings& s) {
  std::vector<float> out(kN);
  g.RenderShape(out.data(), s);
  return out;
}

float Peak(const std::vector<float>& x) {
  float peak = 0;
  for (float v : x)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

} // namespace

TEST(ShapeCatalogue, SpotValuesAndNames) {
  const NShapeCatalogue& c = BuildShapeCatalogue();
  EXPECT_STREQ(c.ShapeNames[kShapeTriangle], "Triangle");
  EXPECT_STREQ(c.ShapeNames[kShapeSine], "Sine");
  EXPECT_STREQ(c.ShapeNames[kShapeRectangle], "Rectangle");
  EXPECT_STREQ(c.ShapeNames[kShapeSaw], "Saw");
  EXPECT_STREQ(c.StepCurveNames[0], "Default");
  EXPECT_STREQ(c.StepCurveNames[25], "Wobble 1");
  EXPECT_STREQ(c.StepCurveNames[36], "Wobble 4 mirror");
  struct Spot {
    int32_t shape, point;
    float value;
  };
  // Spots at the quarters, jumps and ends of each shape tell shapes apart that look alike
  // elsewhere. The falling ramp 13 is 1 - 2i / 8192, so its last point is one step above -1: 1 -
  // 16382 / 8192 = -0.999755859375.
  for (const Spot s : {Spot{5, 2048, 1.0f},
                       Spot{5, 6144, -1.0f},
                       Spot{5, 0, 0.0f},
                       Spot{1, 1024, 0.5f},
                       Spot{0, 1024, 0.0625f},
                       Spot{4, 6144, -1.0f},
                       Spot{11, 0, 0.0f},
                       Spot{11, 15, 1.0f},
                       Spot{11, 4096, 0.0f},
                       Spot{11, 8191, 0.0f},
                       Spot{11, 5000, -1.0f},
                       Spot{12, 2048, 1.0f},
                       Spot{12, 4096, 0.0f},
                       Spot{12, 7000, -1.0f},
                       Spot{13, 0, 1.0f},
                       Spot{13, 8191, -0.999755859375f},
                       Spot{8, 0, 0.0f},
                       Spot{8, 8191, 0.0f},
                       Spot{14, 0, static_cast<float>(38 * 2.0 / 32767 - 1)},
                       Spot{15, 0, static_cast<float>(39906 * 0.000002 - 1)}})
    EXPECT_FLOAT_EQ(c.Shapes[s.shape][s.point], s.value) << s.shape << " " << s.point;
  EXPECT_FLOAT_EQ(c.Shapes[10][2048], 1.0f);
  // Shape 10 is the sine raised to the power 0.2. This makes the first point after the zero
  // already about 0.24, so an error in the exponent shows best there.
  EXPECT_NEAR(c.Shapes[10][1], std::pow(std::sin(2 * M_PI / 8192), 0.2), 1e-6);
  // Step curves have 1024 points. The linear ones divide by 1023 and so reach their end value
  // exactly, while a curve with a jump changes between 511 and 512.
  const auto& steps = c.StepCurves;
  EXPECT_EQ(steps[0][500], 1.0f);
  EXPECT_EQ(steps[1][1023], 1.0f);
  EXPECT_EQ(steps[2][0], 1.0f);
  EXPECT_EQ(steps[2][1023], 0.0f);
  EXPECT_EQ(steps[15][511], 0.0f);
  EXPECT_EQ(steps[15][512], 1.0f);
  EXPECT_NEAR(steps[13][511], 1.0f, 1e-4);
  EXPECT_NEAR(steps[13][0], 1.0f / 256, 1e-7);
  EXPECT_NEAR(steps[22][511], std::pow(1022.0 / 1023, 1.6) * (0.8 + 0.2 * 511 / 1023.0), 1e-6);
  // A mirrored curve runs backwards, so it starts with the value on which its partner ends.
  EXPECT_EQ(steps[29][0], steps[21][1023]);
}

// Each case edits a default block (and the generator), then checks the result.
TEST(SignalGeneratorRender, RenderShapeCases) {
  const float* sine = Shape(kShapeSine);
  struct Case {
    const char* name;
    std::function<void(NSignalGenerator&, Settings&)> edit;
    std::function<void(const std::vector<float>&, const Settings&)> check;
  };
  const std::vector<Case> cases = {
      {"default sine", [](NSignalGenerator&, Settings&) {},
       [&](const std::vector<float>& y, const Settings&) {
         // Exact equality is intended: the sine already has a peak of 1, so neither mixing nor
         // normalizing may change a single bit.
         EXPECT_EQ(y, std::vector<float>(sine, sine + kN));
       }},
      {"morph 5.5", [](NSignalGenerator&, Settings& s) { s.Shape = 5.5; },
       [&](const std::vector<float>& y, const Settings&) {
         // A shape of 5.5 mixes positions 5 and 6 in equal parts. The mix no longer peaks at 1, so
         // the expected values are divided by the peak over the whole cycle, even though only
         // every 13th point is compared.
         std::vector<float> mix(kN);
         for (int32_t i = 0; i < kN; ++i)
           mix[i] = 0.5f * sine[i] + 0.5f * Shape(6)[i];
         const float peak = Peak(mix);
         for (int32_t i = 0; i < kN; i += 13)
           ASSERT_NEAR(y[i], mix[i] / peak, 1e-6) << i;
       }},
      {"15 is Mess", [](NSignalGenerator&, Settings& s) { s.Shape = 15; },
       [](const std::vector<float>& y, const Settings& s) {
         // The last position is a valid setting and must not be lowered, although there is no next
         // shape to mix in.
         EXPECT_EQ(s.Shape, 15.0);
         for (int32_t i = 0; i < kN; i += 7)
           ASSERT_NEAR(y[i], Shape(15)[i] / Peak(std::vector<float>(Shape(15), Shape(15) + kN)),
                       1e-6);
       }},
      {"clamped and written back", [](NSignalGenerator&, Settings& s) { s.Shape = -3; },
       [](const std::vector<float>& y, const Settings& s) {
         // The limited value replaces the -3 in the settings.
         EXPECT_EQ(s.Shape, 0.0);
         EXPECT_EQ(y, std::vector<float>(Shape(0), Shape(0) + kN));
       }},
      {"NaN shape", [](NSignalGenerator&, Settings& s) { s.Shape = std::nan(""); },
       [](const std::vector<float>&, const Settings& s) { EXPECT_EQ(s.Shape, 0.0); }},
      {"eight flat steps", [](NSignalGenerator&, Settings& s) { s.StepDepth = 1; },
       [](const std::vector<float>& y, const Settings&) {
         // At full depth nothing of the sine is left, and the default steps alternate between the
         // highest and the lowest level.
         for (int32_t i = 0; i < kN; ++i)
           ASSERT_EQ(y[i], (i / 1024) % 2 == 0 ? 1.0f : -1.0f) << i;
       }},
      {"half-depth steps",
       [](NSignalGenerator& g, Settings& s) {
         g.Normalize = 0;
         s.StepDepth = 0.5;
       },
       [&](const std::vector<float>& y, const Settings&) {
         // Points 100 and 1100 lie in the first and second step, so the same half of the sine is
         // raised once and lowered once by 0.25.
         EXPECT_NEAR(y[100], 0.5f * sine[100] + 0.25f, 1e-6);
         EXPECT_NEAR(y[1100], 0.5f * sine[1100] - 0.25f, 1e-6);
       }},
      {"linear-up step from the lowest",
       [](NSignalGenerator& g, Settings& s) {
         g.StepTypes[0] = 1;
         s.StepDepth = 1;
       },
       [](const std::vector<float>& y, const Settings&) {
         // The rise starts at the lowest level, so 0 .. 1 of the curve is spread over -1 .. 1.
         // Point 512 gives 1024 / 1023 - 1, about 0.001.
         EXPECT_EQ(y[0], -1.0f);
         EXPECT_NEAR(y[1023], 1.0f, 1e-6);
         EXPECT_NEAR(y[512], 2 * 512 / 1023.0f - 1, 1e-6);
       }},
      {"linear-up step from 0",
       [](NSignalGenerator& g, Settings& s) {
         g.StepTypes[0] = 1;
         // The rise now begins at 0 instead, so the curve comes out as it is stored. Normalizing
         // is off to show that.
         g.StepBaseLowest = 0;
         g.Normalize = 0;
         s.StepDepth = 1;
       },
       [](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y[0], 0.0f);
         EXPECT_NEAR(y[512], 512 / 1023.0f, 1e-6);
       }},
      {"out-of-range steps",
       [](NSignalGenerator& g, Settings& s) {
         g.StepTypes[0] = 99;
         g.StepTypes[1] = -5;
         // 1000 steps are limited to 32, which is 8192 / 256. Point 300 therefore lies in the
         // second step, which gets the low default level even though its type was -5.
         g.StepCount = 1000;
         s.StepDepth = 1;
       },
       [](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y[0], -1.0f); // curve 36 from its start, 256 points a step
         EXPECT_EQ(y[300], -1.0f);
       }},
      {"no steps",
       [](NSignalGenerator& g, Settings& s) {
         // Zero steps must neither divide by zero nor leave the buffer unset: the result is
         // silence.
         g.StepCount = 0;
         s.StepDepth = 1;
       },
       [](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y, std::vector<float>(kN, 0.0f));
       }},
      {"phase a quarter", [](NSignalGenerator&, Settings& s) { s.Phase = 0.25; },
       [&](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y[0], -1.0f);
         // A positive phase delays the cycle, so point 0 reads the sine a quarter earlier, at 8192
         // - 2048 = 6144, where it is -1.
         EXPECT_EQ(y[100], sine[(100 + 6144) % kN]);
       }},
      {"phase minus a quarter", [](NSignalGenerator&, Settings& s) { s.Phase = -0.25; },
       [](const std::vector<float>& y, const Settings&) { EXPECT_EQ(y[0], 1.0f); }},
      {"phase of a whole cycle", [](NSignalGenerator&, Settings& s) { s.Phase = 1.0; },
       [&](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y, std::vector<float>(sine, sine + kN));
       }},
      {"halve a triangle",
       [](NSignalGenerator&, Settings& s) {
         s.Shape = kShapeTriangle;
         s.Halve = 0.5;
       },
       [](const std::vector<float>& y, const Settings&) {
         // The middle crossing moves halfway from 4096 to the end. The positive half is stretched
         // over three quarters of the cycle with its peak in the middle, at 3071, and the negative
         // half is squeezed into the last quarter with its trough at 7167.
         EXPECT_EQ(y[6143], 0.0f);
         EXPECT_GT(y[6142], 0.0f);
         EXPECT_LT(y[6144], 0.0f);
         EXPECT_NEAR(y[3071], 1.0f, 1e-3);
         EXPECT_NEAR(y[7167], -1.0f, 1e-3);
       }},
      {"hostile transforms",
       [](NSignalGenerator&, Settings& s) {
         s.Skew = 40;
         s.FullSkew = -300;
         s.Halve = 1e9;
       },
       [](const std::vector<float>& y, const Settings&) {
         // Only finiteness is asked for, not a certain limit for these settings.
         for (float v : y)
           ASSERT_TRUE(std::isfinite(v));
       }},
      {"added octave",
       [](NSignalGenerator& g, Settings& s) {
         g.Normalize = 0;
         s.Harmonic[0] = 1;
       },
       [&](const std::vector<float>& y, const Settings&) {
         // The first harmonic slot runs at twice the speed and is added to the fundamental. The
         // index 2i wraps because the harmonic completes two cycles.
         for (int32_t i = 0; i < kN; i += 11)
           ASSERT_NEAR(y[i], sine[i] + sine[(2 * i) % kN], 1e-6) << i;
       }},
      {"added octave with phase",
       [](NSignalGenerator& g, Settings& s) {
         g.Normalize = 0;
         // Without the fundamental the harmonic is seen alone.
         g.Fundamental = 0;
         s.Harmonic[0] = 1;
         s.HarmonicPhase[0] = -0.75; // a quarter cycle on
       },
       [&](const std::vector<float>& y, const Settings&) {
         // A phase of -0.75 equals +0.25 of a cycle, so the harmonic is read 2048 points ahead.
         // The sense is opposite to that of Phase, where a positive value reads from behind.
         for (int32_t i = 0; i < kN; i += 11)
           ASSERT_NEAR(y[i], sine[(2048 + 2 * i) % kN], 1e-6) << i;
       }},
      {"smoothness below one point", [](NSignalGenerator&, Settings& s) { s.Smoothness = 0.003; },
       [&](const std::vector<float>& y, const Settings&) {
         // Too little smoothing to matter has to leave the samples bit for bit alone, without a
         // pass through the FFT that would add rounding.
         EXPECT_EQ(y, std::vector<float>(sine, sine + kN));
       }},
      {"smoothness 1 through the FFT",
       [](NSignalGenerator& g, Settings& s) {
         g.Normalize = 0;
         s.Shape = kShapeRectangle;
         s.Smoothness = 1;
       },
       [](const std::vector<float>& y, const Settings&) {
         // At smoothness 1 the result must match the direct Gaussian filter of 256 applied to the
         // same rectangle. The jumps of the rectangle make a shifted or wrongly scaled filter
         // visible.
         NGaussianKernel direct(256.0);
         std::vector<float> expected(kN);
         direct.Process(expected.data(), Shape(kShapeRectangle), kN, false);
         for (int32_t i = 0; i < kN; ++i)
           ASSERT_NEAR(y[i], expected[i], 2e-6) << i;
       }},
      {"final stage clips",
       [](NSignalGenerator&, Settings& s) { s.PostEnable = 1, s.PostScale = 2; },
       [&](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y[2048], 1.0f);
         EXPECT_EQ(y[6144], -1.0f);
         EXPECT_FLOAT_EQ(y[100], 2 * sine[100]);
       }},
      {"final stage wraps",
       [](NSignalGenerator&, Settings& s) { s.PostEnable = 1, s.PostScale = 2, s.PostWrap = 1; },
       [&](const std::vector<float>& y, const Settings&) {
         EXPECT_EQ(y[2048], 0.0f); // 2 folds to 0
         for (int32_t i = 0; i < kN; i += 9) {
           const float x = 2 * sine[i];
           // Subtracts the nearest even number, which brings the value into -1 .. 1: 1.5 becomes
           // 1.5 - 2 = -0.5. At exactly 1 the half rounds to the even 0, so 1 stays 1.
           ASSERT_FLOAT_EQ(y[i], x - 2 * std::nearbyint(x * 0.5f)) << i;
           ASSERT_LE(std::fabs(y[i]), 1.0f) << i;
         }
       }},
      {"final stage offset",
       [](NSignalGenerator&, Settings& s) { s.PostEnable = 1, s.PostScale = 0.5, s.PostAdd = 0.1; },
       [&](const std::vector<float>& y, const Settings&) {
         EXPECT_FLOAT_EQ(y[0], 0.15f); // offset (1 + scale) * add
       }},
      {"peak floor 0.1",
       [](NSignalGenerator& g, Settings& s) {
         // A constant custom shape of 0.05 at full depth. Normalizing divides by at least 0.1, so
         // the result is 0.05 / 0.1 = 0.5 and a very quiet signal is not raised to full level.
         g.CustomShape.Reset(0.05, 0.05);
         s.EnvelopeDepth = 1;
       },
       [](const std::vector<float>& y, const Settings&) { EXPECT_FLOAT_EQ(y[500], 0.5f); }},
      {"sample depth without a sample",
       [](NSignalGenerator&, Settings& s) { s.CustomSampleDepth = 0.7; },
       [&](const std::vector<float>& y, const Settings& s) {
         // With no sample loaded the depth is set back to 0 in the settings, and the sine is not
         // faded towards silence.
         EXPECT_EQ(s.CustomSampleDepth, 0.0);
         EXPECT_EQ(y, std::vector<float>(sine, sine + kN));
       }},
      {"invert", [](NSignalGenerator& g, Settings&) { g.Invert = 1; },
       [](const std::vector<float>& y, const Settings&) { EXPECT_EQ(y[2048], -1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new generator and new settings, so an edit cannot leak into the next case.
    NSignalGenerator g;
    Settings s;
    c.edit(g, s);
    const std::vector<float> y = Render(g, s);
    c.check(y, s);
  }
}

TEST(SignalGeneratorRender, SynthesisPeaksWithAndWithoutNormalize) {
  struct Case {
    float magnitude;
    uint8_t normalize;
    float peak;
  };
  // Without normalizing, a magnitude of 0.5 gives a peak of 0.25, so magnitudes do not act as
  // plain factors. With normalizing the peak is 1 again. Checking points as well as the peak also
  // fixes the phase: the first harmonic has to be the sine itself.
  for (const Case c : {Case{1, 1, 1}, Case{1, 0, 1}, Case{0.5f, 0, 0.25f}, Case{0.5f, 1, 1}}) {
    NSignalGenerator g;
    g.Normalize = c.normalize;
    NSignalGenerator::HarmonicSettings h;
    h.Magnitudes[0] = c.magnitude;
    std::vector<float> y(kN);
    g.SynthesizeHarmonics(y.data(), h);
    EXPECT_NEAR(Peak(y), c.peak, 1e-6) << c.magnitude << " " << int{c.normalize};
    for (int32_t i = 0; i < kN; i += 17)
      ASSERT_NEAR(y[i], c.peak * Shape(kShapeSine)[i], 1e-5) << i;
  }
  // Harmonics past HarmonicCount are not rendered; hostile counts are limited.
  NSignalGenerator g;
  NSignalGenerator::HarmonicSettings h;
  // The first harmonic has to be switched off here, otherwise it would sound on its own and hide
  // whether index 40 was rendered.
  h.Magnitudes[0] = 0;
  h.Magnitudes[40] = 1;
  std::vector<float> y(kN);
  g.SynthesizeHarmonics(y.data(), h);
  // Silence must remain 0 even though normalizing is on.
  EXPECT_EQ(Peak(y), 0.0f);
  // 1000 is cut to a count that still includes index 40, so that harmonic becomes audible. A
  // negative count acts as none.
  for (int32_t count : {1000, -4}) {
    g.HarmonicCount = count;
    g.SynthesizeHarmonics(y.data(), h);
    EXPECT_NEAR(Peak(y), count > 0 ? 1.0f : 0.0f, 1e-6);
  }
}

TEST(SignalGeneratorRender, HarmonicsModeUpdateRendersTheActiveSpectrum) {
  NSignalGenerator g;
  g.Mode = 1;
  g.EditHarmonics.Magnitudes[0] = 0;
  g.EditHarmonics.Magnitudes[1] = 1;
  // Edits reach the rendered spectrum only through CommitEdit, and Update then writes the
  // wavetable. The order matters: Update before the commit would render the old magnitudes.
  g.CommitEdit();
  g.Update();
  const float* e = g.Wavetable.Cycle();
  EXPECT_NEAR(e[1024], 1.0f, 1e-5); // the second harmonic peaks at an eighth
  // One point past the cycle repeats the first, so reading between the last point and the next
  // needs no wrap.
  EXPECT_EQ(e[8192], e[0]);
}

TEST(SignalGeneratorFFT, LeasesTransformsOfItsOwnAndReusesTheLastReturned) {
  const NFFT* last = nullptr;
  {
    SignalGeneratorFFT a;
    SignalGeneratorFFT b;
    // Two leases held at the same time must not share a transform.
    EXPECT_NE(&a.Transform(), &b.Transform());
    EXPECT_EQ(a.Transform().size, 8192);
    EXPECT_TRUE(a.Transform().normalizeInverse);
    // Locals are destroyed in reverse order, so b gives its transform back first and a does so
    // last. The pointer is only compared after this block, not used to reach the object.
    last = &a.Transform(); // returned after b
  }
  // The transform returned last is handed out first, so a new lease finds one ready and needs no
  // memory.
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    SignalGeneratorFFT c;
    EXPECT_EQ(&c.Transform(), last);
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}
