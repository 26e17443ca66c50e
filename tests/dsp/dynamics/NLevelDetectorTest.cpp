/*
 * Tests the level detector, which turns a block of signal powers in place into an amplitude
 * envelope. Powers pass an optional RMS stage and an optional peak hold or decay, then a square
 * root, then a follower that rises by an attack law and falls by a release law. Most expected
 * envelopes come from plain double-precision models written out here, compared within a small
 * tolerance. A Rig joins settings, detector and channel: change the settings first, call Setup,
 * then Run. The channel carries all running state from one block to the next, which is why many
 * tests repeat a run with other block sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "dsp/TestSignals.h"
#include "dsp/dynamics/NLevelDetector.h"
#include "dsp/filters/NMovingAverage.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "signal/envelope/NEnvelopePoint.h"
#include "tests/AllocationCounter.h"
#include "tests/RoundingModes.h"

namespace leveldetectortest {

constexpr double kRate = 48000;

// After Setup the channel points at this rig's detector, so a rig should be set up where it is
// going to stay. Settings changed later have no effect until Setup is called again.
struct Rig {
  NLevelDetectorSettings settings;
  NLevelDetector detector;
  NLevelDetector::Channel channel;

  Rig() { settings.sampleRate = kRate; }
  // The follower passes the stage's output through: instant attack and
  // release, both linear.
  Rig& PassThrough() {
    // A time of 0 gives a coefficient of 0, so each step lands on its target. Only the release law
    // is switched, because the default attack law is linear already while the default release
    // works on logarithms.
    settings.attack = 0;
    settings.release = 0;
    settings.releaseMode = kLawSlow;
    return *this;
  }
  // The detector goes first, because the channel takes its coefficients and window lengths from
  // it.
  Rig& Setup() {
    detector.Setup(settings);
    detector.SetupChannel(channel);
    return *this;
  }
  // The vector is taken by value, overwritten in place and returned, so the caller's input stays
  // intact. With 3000 samples and a block of 700 the detector is called four times with 700 and
  // once with 200. An empty vector makes no call. State stays in the channel, so a second Run
  // continues where the first one stopped.
  std::vector<float> Run(std::vector<float> x, int32_t block = 1 << 30) {
    const auto n = static_cast<int32_t>(x.size());
    for (int32_t done = 0; done < n; done += block)
      detector.ProcessBlock(channel, x.data() + done, std::min(block, n - done));
    return x;
  }
};

// Powers of a noise with bursts and silences.
std::vector<float> Powers(int count, unsigned seed) {
  std::vector<float> x = dsptest::Noise(count, seed);
  for (int i = 0; i < count; ++i) {
    // The pattern repeats every 2100 samples: 700 at full gain, 700 at 0.05 and 700 silent. A run
    // shorter than 700 samples therefore has no silence in it.
    const float gain = (i / 700) % 3 == 0 ? 1.0f : (i / 700) % 3 == 1 ? 0.05f : 0.0f;
    x[i] = x[i] * x[i] * gain;
  }
  return x;
}

// The fixed 1e-7 is needed where the expected value is 0 and a relative tolerance would allow
// nothing. For an expected 0.5 and a relative 2e-5 the limit is 1.01e-5. A failing ASSERT leaves
// only this function, so the calling test goes on.
void ExpectNear(const std::vector<float>& actual, const std::vector<double>& expected,
                double relative, const char* what) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], 1e-7 + relative * std::fabs(expected[i]))
        << what << " at " << i;
}

TEST(NLevelDetector, SetupFromTheDefaults) {
  Rig rig;
  rig.Setup();
  const NLevelDetector& d = rig.detector;
  // The default times are 0.001 s and 0.01 s, which are 48 and 480 samples at this rate.
  EXPECT_DOUBLE_EQ(d.attackCoefficient, std::exp(-1 / 48.0));
  EXPECT_DOUBLE_EQ(d.manualReleaseCoefficient, std::exp(-1 / 480.0));
  EXPECT_TRUE(d.rmsOff);
  EXPECT_EQ(d.holdLength, 0);
  EXPECT_FALSE(d.trueHold);
  EXPECT_EQ(d.releaseTimeMode, kReleaseManual);
  EXPECT_FALSE(d.attackInLog) << "\"Fast\" attack: linear";
  EXPECT_TRUE(d.releaseInLog) << "\"Fast\" release: log";
  EXPECT_EQ(rig.channel.attackCoefficient, d.attackCoefficient);
  EXPECT_EQ(rig.channel.releaseCoefficient, d.manualReleaseCoefficient);
  EXPECT_EQ(rig.channel.detector, &d);

  // The constructor installs the same laws and mode, and Setup gives values
  // outside the lists those defaults.
  const NLevelDetector fresh;
  // 8 and 6 lie above the lists and -1 below them, so both ends of the range check are tried.
  Rig outside;
  outside.settings.attackMode = 8;
  outside.settings.releaseMode = -1;
  outside.settings.releaseTimeMode = 6;
  outside.Setup();
  for (const NLevelDetector* other :
       {&fresh, static_cast<const NLevelDetector*>(&outside.detector)}) {
    // Comparing the installed steps and the release time function shows that the same laws were
    // chosen without running any signal.
    EXPECT_EQ(other->attackStep, d.attackStep);
    EXPECT_EQ(other->releaseStep, d.releaseStep);
    EXPECT_EQ(other->releaseTimeFunction, d.releaseTimeFunction);
    EXPECT_EQ(other->releaseInLog, d.releaseInLog);
  }
  EXPECT_EQ(outside.detector.releaseTimeMode, kReleaseManual);
}

TEST(NLevelDetector, TinyProductsGiveZeroCoefficientsAndTheOnePoleRMSItsPole) {
  Rig rig;
  // At 48000 Hz these become 4.8e-12 samples of attack and 4.8e-11 samples of hold and RMS length.
  // They have to act like 0, and so must the true 0 given as release.
  rig.settings.attack = 1e-16;
  rig.settings.release = 0;
  rig.settings.peakHold = 1e-15;
  rig.settings.rmsLength = 1e-15;
  rig.Setup();
  EXPECT_EQ(rig.detector.attackCoefficient, 0);
  EXPECT_EQ(rig.detector.manualReleaseCoefficient, 0);
  EXPECT_EQ(rig.detector.holdCoefficient, 0);
  EXPECT_TRUE(rig.detector.rmsOff);

  rig.settings.rmsLength = 0.01;
  // Without trueRMS the 480 samples become the time constant of a one-pole filter instead of a
  // window length. Pole and input coefficient add up to 1, so a constant power passes unchanged.
  rig.settings.trueRMS = false;
  rig.Setup();
  EXPECT_FALSE(rig.detector.rmsOff);
  EXPECT_FALSE(rig.detector.rmsByAverage);
  EXPECT_DOUBLE_EQ(rig.detector.rmsLength, 480);
  EXPECT_DOUBLE_EQ(rig.detector.rmsPole, std::exp(-1 / 480.0));
  EXPECT_DOUBLE_EQ(rig.detector.rmsInputCoefficient, 1 - std::exp(-1 / 480.0));
}

TEST(NLevelDetector, HoldLengthsRoundToEvenAndTrueHoldStartsAtTwo) {
  struct Case {
    double samples;
    int32_t length;
    bool trueHold;
  };
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4. The hold
  // window is one longer than holdLength, so the cap of INT32_MAX - 1 keeps that sum within
  // int32_t. A negative length is kept, but true hold stays off for it.
  const Case cases[] = {{0.5, 0, false}, {1, 1, false},    {1.5, 2, true},
                        {2.5, 2, true},  {3.5, 4, true},   {1e300, INT32_MAX - 1, true},
                        {-3, -3, false}, {2.4999, 2, true}};
  for (const Case& c : cases) {
    NLevelDetectorSettings settings;
    // At a rate of 1 the hold time in seconds is the number of samples. The value is set directly,
    // without the limit of 10 that loading applies, so Setup itself has to cope with 1e300.
    settings.sampleRate = 1;
    settings.peakHold = c.samples;
    NLevelDetector detector;
    detector.Setup(settings);
    EXPECT_EQ(detector.holdLength, c.length) << c.samples;
    EXPECT_EQ(detector.trueHold, c.trueHold) << c.samples;
  }
}

// The laws' rows in double: attack and release of each index, and whether
// they move in the log domain.
struct LawModel {
  // The arguments are the envelope, the input level, the coefficient, the logarithm of the level
  // and the logarithmic state. Linear laws ignore the last two; log laws move the state and return
  // its exponential.
  std::function<double(double e, double x, double c, double t, double&L)> attack, release;
  bool attackLog, releaseLog;
};

// A coefficient of 0 takes the new level at once and a coefficient of 1 never moves.
double Lin(double e, double x, double c) {
  return c * e + (1 - c) * x;
}
// Smooths square roots, which slows the start of a rise: from 0 to 1 with a coefficient of 0.5 the
// first step gives 0.25, where Lin gives 0.5.
double Root(double e, double x, double c) {
  return std::pow(c * std::sqrt(e) + (1 - c) * std::sqrt(x), 2);
}
// Smooths squares, which does the opposite: the same step gives about 0.707, and a fall from 1 to
// 0 also stops at 0.707 first.
double Square(double e, double x, double c) {
  return std::sqrt(c * e * e + (1 - c) * x * x);
}
double Log(double c, double t, double& L) {
  L = c * L + (1 - c) * t;
  return std::exp(L);
}
// The cap at 1 keeps a fast step from jumping past the target; at 1 the state lands on it.
double Adaptive(double k, double t, double& L) {
  L += std::min(k, 1.0) * (t - L);
  return std::exp(L);
}

std::vector<LawModel> LawModels() {
  using std::max;
  // The row number is the law's value in the settings, so the rows must stay in the order of the
  // law constants. The custom laws have no row, because they depend on the drawn shapes.
  return {
      {[](double, double, double c, double t, double& L) { return Log(c, t, L); },
       [](double e, double x, double c, double, double&) { return Square(e, x, c); }, true, false},
      {[](double e, double x, double c, double, double&) { return Root(e, x, c); },
       [](double e, double x, double c, double, double&) { return Lin(e, x, c); }, false, false},
      {[](double e, double x, double c, double t, double& L) {
         return Adaptive((0.9 + x - e) * (1 - c), t, L);
       },
       [](double e, double x, double c, double, double&) { return Root(e, x, c); }, true, false},
      {[](double e, double x, double c, double, double&) { return Lin(e, x, c); },
       [](double, double, double c, double t, double& L) { return Log(c, t, L); }, false, true},
      {[](double e, double x, double c, double, double&) { return Square(e, x, c); },
       [](double e, double x, double c, double t, double& L) {
         return Adaptive((1 - c) * (e + 0.9 - x), t, L);
       },
       false, true},
      {[](double e, double x, double c, double t, double& L) {
         // The speed grows with the distance still to go: 0.9 times the base speed close to the
         // target, 2.9 times when the level is 0.5 above the envelope.
         return Adaptive((1 - c) * (4 * (x - e) + 0.9), t, L);
       },
       [](double e, double x, double c, double t, double& L) {
         // Up to a difference of about 0.095 the factor stays at 0.9 squared, or 0.81. At a
         // difference of 0.5 it is 1.75 squared, about 3.06.
         return Adaptive((1 - c) * std::pow(max(2.1 * (e - x) + 0.7, 0.9), 2), t, L);
       },
       true, true},
  };
}

// The follower over amplitudes with a fixed release coefficient.
std::vector<double> FollowModel(const LawModel& attack, const LawModel& release, double ca,
                                double cr, const std::vector<float>& powers) {
  std::vector<double> out;
  double e = 0;
  // The log state starts at the logarithm of the same 1e-15 that is added to each level. This
  // offset keeps the logarithm finite when the power is 0.
  double L = std::log(1e-15);
  for (float p : powers) {
    const double v = std::sqrt(p);
    const double t = std::log(v + 1e-15);
    // An envelope equal to the level takes the release branch, since the comparison is strict.
    if (e < v) {
      e = attack.attack(e, v, ca, t, L);
      // A linear attack does not touch the log state. If the release works on logarithms, the
      // state has to be brought up to date here, or the next fall would start from an old level.
      // The release branch does the same the other way round.
      if (!attack.attackLog && release.releaseLog) L = std::log(e + 1e-15);
    } else {
      e = release.release(e, v, cr, t, L);
      if (!release.releaseLog && attack.attackLog) L = std::log(e + 1e-15);
    }
    out.push_back(e);
  }
  return out;
}

// A step up, a step further up, a step down and silence.
std::vector<float> Steps() {
  std::vector<float> x;
  // The amplitudes are 0.2, 0.9, 0.05 and 0. With time constants of 96 and 192 samples the
  // envelope is still moving when each step ends, so both its path and its turning points are
  // compared.
  for (auto [power, count] : {std::pair{0.04f, 150}, {0.81f, 150}, {0.0025f, 400}, {0.0f, 100}})
    x.insert(x.end(), count, power);
  return x;
}

TEST(NLevelDetector, HoldLengthsIgnoreTheRoundingMode) {
  UnderEveryRoundingMode([] {
    // Each length would go wrong in some mode if the current rounding were used: 2.3 would become
    // 3 upward, 2.7 would become 2 downward and 3.5 would become 3 downward.
    for (const auto& [samples, length] : {std::pair{2.3, 2}, {2.7, 3}, {3.5, 4}}) {
      NLevelDetectorSettings settings;
      settings.sampleRate = 1;
      settings.peakHold = samples;
      NLevelDetector detector;
      detector.Setup(settings);
      EXPECT_EQ(detector.holdLength, length) << samples << " " << std::fegetround();
    }
  });
}

TEST(NLevelDetector, EveryLawPairFollowsItsRows) {
  const std::vector<LawModel> models = LawModels();
  for (int32_t a = 0; a < static_cast<int32_t>(models.size()); ++a) {
    for (int32_t r = 0; r < static_cast<int32_t>(models.size()); ++r) {
      Rig rig;
      // 0.002 s and 0.004 s are 96 and 192 samples, the numbers in the model's coefficients below.
      rig.settings.attack = 0.002;
      rig.settings.release = 0.004;
      rig.settings.attackMode = a;
      rig.settings.releaseMode = r;
      rig.Setup();
      EXPECT_EQ(rig.detector.attackInLog, models[a].attackLog);
      EXPECT_EQ(rig.detector.releaseInLog, models[r].releaseLog);
      const std::vector<double> expected =
          FollowModel(models[a], models[r], std::exp(-1 / 96.0), std::exp(-1 / 192.0), Steps());
      SCOPED_TRACE(testing::Message() << "attack " << a << ", release " << r);
      ExpectNear(rig.Run(Steps()), expected, 2e-5, "envelope");
    }
  }
}

// A speed factor drawn over the level difference.
void Draw(NEnvelope& shape, std::initializer_list<std::pair<double, double>> points) {
  shape.Reset(1, 1);
  while (shape.PointCount() > 0)
    shape.RemovePoint(0, false, false);
  for (auto [x, y] : points)
    shape.AddPoint(new NEnvelopePoint(x, y, 0));
  shape.Update();
}

TEST(NLevelDetector, ResetShapesGivesAFlatFactorOfOne) {
  NLevelDetector detector;
  // Each shape is checked flat and then bent, so that the reset below has something to undo in
  // both of them.
  for (NEnvelope* shape : {&detector.attackShape, &detector.releaseShape}) {
    EXPECT_EQ(shape->MinY, 0);
    EXPECT_EQ(shape->MaxY, 4);
    ASSERT_EQ(shape->PointCount(), 2);
    EXPECT_EQ(shape->Point(0).Y, 1);
    EXPECT_EQ(shape->Point(1).Y, 1);
    Draw(*shape, {{0, 3}, {1, 2}});
  }
  // The version is taken after the drawing, so only ResetShapes can account for the change.
  const int32_t version = detector.attackShape.Version;
  detector.ResetShapes();
  EXPECT_NE(detector.attackShape.Version, version);
  EXPECT_EQ(detector.attackShape.Point(0).Y, 1);
  EXPECT_EQ(detector.releaseShape.Point(1).Y, 1);
}

TEST(NLevelDetector, CustomLawsReadTheDrawnShapes) {
  std::vector<LawModel> models = LawModels();
  // The last entry of each list is a fixed linear law. It pairs a custom law on one side with a
  // plain one on the other, which also covers the refresh of the log state between the two.
  for (int32_t a : {kLawCustom, kLawCustomLogarithmic, kLawFast}) {
    for (int32_t r : {kLawCustom, kLawCustomLogarithmic, kLawSlow}) {
      Rig rig;
      rig.settings.attack = 0.002;
      rig.settings.release = 0.004;
      rig.settings.attackMode = a;
      rig.settings.releaseMode = r;
      Draw(rig.detector.attackShape, {{0, 0.5}, {0.3, 3}, {1, 1}});
      Draw(rig.detector.releaseShape, {{0, 2}, {0.5, 0.25}, {1, 4}});
      // The drawn points have to be compiled after the last change to the shapes; the run below
      // would otherwise not follow them.
      rig.detector.CompileShapes();
      rig.Setup();
      // The reference evaluates copies of the shapes.
      NEnvelopeCurve attackShape;
      NEnvelopeCurve releaseShape;
      attackShape.Build(rig.detector.attackShape, false, true);
      releaseShape.Build(rig.detector.releaseShape, false, true);
      // The drawn value counts squared. The attack shape is 3 at a difference of 0.3, so the speed
      // is 9 times the base: 9 * 0.01036, about 0.093 per sample. The 1e-10 keeps a shape value of
      // 0 from stopping the envelope completely, and the cap at 1 prevents overshoot.
      const auto speed = [](NEnvelopeCurve& shape, double d, double c) {
        const double v = shape.ValueAt(d);
        return std::min((v * v + 1e-10) * (1 - c), 1.0);
      };
      LawModel attack = models[kLawFast];
      LawModel release = models[kLawSlow];
      // FollowModel takes only the attack half of its first model and the release half of its
      // second, so the other half can stay empty. The lambdas refer to the curves and to speed of
      // this pass, so they must run before it ends.
      if (a == kLawCustom)
        attack = {[&](double e, double x, double c, double, double&) {
                    return e + speed(attackShape, x - e, c) * (x - e);
                  },
                  nullptr, false, false};
      if (a == kLawCustomLogarithmic)
        attack = {[&](double e, double x, double c, double t, double& L) {
                    return Adaptive(speed(attackShape, x - e, c), t, L);
                  },
                  nullptr, true, true};
      if (r == kLawCustom)
        release = {nullptr,
                   [&](double e, double x, double c, double, double&) {
                     return e - speed(releaseShape, e - x, c) * (e - x);
                   },
                   false, false};
      if (r == kLawCustomLogarithmic)
        release = {nullptr,
                   [&](double e, double x, double c, double t, double& L) {
                     return Adaptive(speed(releaseShape, e - x, c), t, L);
                   },
                   true, true};
      const std::vector<double> expected =
          FollowModel(attack, release, std::exp(-1 / 96.0), std::exp(-1 / 192.0), Steps());
      SCOPED_TRACE(testing::Message() << "attack " << a << ", release " << r);
      ExpectNear(rig.Run(Steps()), expected, 2e-5, "envelope");
    }
  }
}

TEST(NLevelDetector, PowerStagesMatchTheirModels) {
  const std::vector<float> powers = Powers(3000, 7);
  {
    Rig rig;
    // Ten samples of averaging, with peakHold left at 0 so that no hold stage takes part. The
    // expected means come from NMovingAverage itself.
    rig.PassThrough().settings.rmsLength = 10 / kRate;
    std::vector<float> mean(powers.size());
    NMovingAverage average;
    average.SetLength(10);
    average.Process(powers.data(), mean.data(), static_cast<int32_t>(powers.size()));
    std::vector<double> expected;
    for (float m : mean)
      expected.push_back(std::sqrt(m));
    ExpectNear(rig.Setup().Run(powers, 700), expected, 1e-6, "moving average");
  }
  {
    Rig rig;
    rig.PassThrough().settings.rmsLength = 10 / kRate;
    rig.settings.peakHold = 0.001;
    // A hold of 48 samples would use the sliding maximum while trueHold is on; switching it off
    // selects the exponential decay.
    rig.settings.trueHold = false;
    const double decay = std::exp(-1 / 48.0);
    std::vector<double> expected;
    // The ring starts with zeros and the sum is always divided by 10, so the first nine means rise
    // from silence instead of averaging only the samples seen so far.
    std::vector<double> ring(10, 0.0);
    double sum = 0;
    double p = 0;
    for (size_t i = 0; i < powers.size(); ++i) {
      sum += powers[i] - ring[i % 10];
      ring[i % 10] = powers[i];
      // The peak decays while the mean is kept apart in sum, so a held peak never feeds back into
      // the average.
      p = std::max(p * decay, sum / 10);
      expected.push_back(std::sqrt(p));
    }
    ExpectNear(rig.Setup().Run(powers, 700), expected, 1e-5, "moving average, peak decay");
  }
  for (bool peakDecay : {false, true}) {
    Rig rig;
    rig.PassThrough().settings.rmsLength = 0.001;
    rig.settings.trueRMS = false;
    rig.settings.peakHold = peakDecay ? 0.0005 : 0;
    rig.settings.trueHold = false;
    const double g = std::exp(-1 / 48.0);
    const double decay = std::exp(-1 / 24.0);
    std::vector<double> expected;
    double p = 0;
    for (float x : powers) {
      const double y = p * g + (1 - g) * x;
      // Here one state serves both stages: the next smoothing step starts from the decayed peak,
      // not from a separate mean. This differs from the moving average above and changes the
      // envelope after each peak.
      p = peakDecay ? std::max(y, p * decay) : y;
      expected.push_back(std::sqrt(p));
    }
    ExpectNear(rig.Setup().Run(powers, 700), expected, 1e-5,
               peakDecay ? "one-pole, decay" : "one-pole");
  }
  {
    Rig rig;
    rig.PassThrough().settings.peakHold = 0.0005;
    rig.settings.trueHold = false;
    const double decay = std::exp(-1 / 24.0);
    std::vector<double> expected;
    double p = 0;
    for (float x : powers) {
      // With the RMS stage off the raw power drives the peak. The decay works on powers, so the
      // amplitude falls with half the exponent.
      p = std::max(static_cast<double>(x), p * decay);
      expected.push_back(std::sqrt(p));
    }
    ExpectNear(rig.Setup().Run(powers, 700), expected, 1e-6, "peak decay");
  }
}

TEST(NLevelDetector, TrueHoldKeepsASpikeForHoldLengthPlusOneSamples) {
  // For a hold of 2 the output is 0.5 at samples 10, 11 and 12. The spike's own sample counts too,
  // hence the plus one.
  for (int32_t h : {2, 5, 9}) {
    Rig rig;
    rig.PassThrough().settings.peakHold = h / kRate;
    rig.Setup();
    ASSERT_TRUE(rig.detector.trueHold);
    std::vector<float> x(40, 0.0f);
    x[10] = 0.25f;
    // Blocks of 7 end before sample 14, so the holds of 5 and 9 have to continue across a block
    // boundary.
    const std::vector<float> y = rig.Run(x, 7);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(y[i], i >= 10 && i <= 10 + h ? 0.5f : 0.0f) << "h " << h << " at " << i;
  }
  // A hold of one sample decays instead.
  Rig one;
  one.PassThrough().settings.peakHold = 1 / kRate;
  one.Setup();
  EXPECT_FALSE(one.detector.trueHold);
  const std::vector<float> y = one.Run({1, 0, 0});
  // The power falls by exp(-1) in one sample, so the amplitude is exp(-0.5), about 0.607.
  EXPECT_FLOAT_EQ(y[1], static_cast<float>(std::sqrt(std::exp(-1.0))));
}

TEST(NLevelDetector, FloorLevelAndLimitLevelBoundTheEnvelope) {
  Rig floored;
  floored.PassThrough().settings.floorLevel = 0.5;
  floored.settings.limitLevel = true;
  // The amplitudes are 0, 4 and 0.1. Both low ones rise to the floor, and the 4 stays although
  // limitLevel is on: the limit at 1 shows only in the next rig, which has no floor.
  EXPECT_EQ(floored.Setup().Run({0, 16, 0.01f}), (std::vector<float>{0.5f, 4, 0.5f}));
  Rig limited;
  limited.PassThrough().settings.limitLevel = true;
  EXPECT_EQ(limited.Setup().Run({0, 16, 0.01f}), (std::vector<float>{0, 1, 0.1f}));
  Rig free;
  free.PassThrough();
  EXPECT_EQ(free.Setup().Run({16}), (std::vector<float>{4}));
  // The block maximum is an amplitude, not a power, and reports the level above 1 as well.
  EXPECT_EQ(free.channel.blockMaximum, 4);
}

// The release coefficient after each of n one-sample blocks of power p.
std::vector<double> Coefficients(Rig& rig, float p, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    rig.Run({p});
    out.push_back(rig.channel.releaseCoefficient);
  }
  return out;
}

TEST(NLevelDetector, SignalDependentModesRecomputeOnEvery16thSampleFromTheFirst) {
  for (int32_t mode :
       {kReleaseAutomatic, kReleaseAutomaticFast, kReleaseLinear1, kReleaseLinear2, kReleaseOpto}) {
    Rig rig;
    rig.settings.attack = 0;
    rig.settings.release = 0.5;
    rig.settings.releaseTimeMode = mode;
    rig.Setup();
    // A marker value that no computation here should give, so the first sample has replaced it if
    // the coefficient differs afterwards.
    rig.channel.releaseCoefficient = 0.123;
    // Rising levels above the threshold: every recomputation differs.
    std::vector<double> c;
    for (int i = 0; i < 40; ++i) {
      const float level = 0.35f + 0.01f * i;
      c.push_back(Coefficients(rig, level * level, 1)[0]);
    }
    // Primed: the first sample computes the coefficient.
    EXPECT_NE(c[0], 0.123) << mode;
    // Changes are expected at samples 16 and 32 and nowhere else. Since every block holds one
    // sample, the countdown must survive from call to call.
    for (int i = 1; i < 40; ++i)
      EXPECT_EQ(c[i] != c[i - 1], i % 16 == 0) << "mode " << mode << " at " << i;
    rig.detector.ResetChannel(rig.channel);
    rig.channel.releaseCoefficient = 0.123;
    EXPECT_NE(Coefficients(rig, 0.5f, 1)[0], 0.123) << "primed after a reset too";
  }
}

TEST(NLevelDetector, AutomaticModesRiseTowardReleaseAboveTheThresholdAndFallBelow) {
  for (int32_t mode : {kReleaseAutomatic, kReleaseAutomaticFast}) {
    Rig rig;
    rig.settings.attack = 0;
    rig.settings.release = 0.01;     // 480 samples
    rig.settings.releaseMin = 0.002; // 96 samples
    rig.settings.autoReleaseSpeed = 2;
    rig.settings.releaseTimeMode = mode;
    rig.Setup();
    // The time starts at 0, below releaseMin, so the climb covers the whole range.
    EXPECT_EQ(rig.channel.releaseTime, 0);
    double previous = 0;
    for (int i = 0; i < 16 * 100; ++i) {
      rig.Run({0.25f}); // 0.5 above the threshold 0.3
      EXPECT_GE(rig.channel.releaseTime, previous);
      previous = rig.channel.releaseTime;
    }
    // The comparison is exact, so the time has to land on the release length itself and not merely
    // approach it.
    EXPECT_EQ(rig.channel.releaseTime, 480) << mode;
    EXPECT_DOUBLE_EQ(rig.channel.releaseCoefficient, std::exp(-1 / 480.0));
    for (int i = 0; i < 16 * 400; ++i) {
      rig.Run({0.0f});
      // The envelope needs a few samples to drop from 0.5 below the threshold, and meanwhile the
      // time may stay at 480. Equal values are therefore accepted.
      EXPECT_LE(rig.channel.releaseTime, previous);
      previous = rig.channel.releaseTime;
    }
    EXPECT_EQ(rig.channel.releaseTime, 96) << mode;
    EXPECT_DOUBLE_EQ(rig.channel.releaseCoefficient, std::exp(-1 / 96.0));
  }
}

TEST(NLevelDetector, LinearAndOptoReleaseTimesFollowTheLevel) {
  const double tMin = 0.05;
  const double tMax = 0.5;
  struct Case {
    int32_t mode;
    double threshold;
    double level;
    double seconds; // the release time the level gives
  };
  const double k1 = 1 / 0.7;
  const double k2 = (tMax - tMin) / 0.7;
  const double opto = (tMin - tMax) / 0.7;
  // With a threshold of 0.3 a level of 0.8 is 0.5 above it: Linear1 gives about 0.430 s, Linear2
  // about 0.371 s and Opto about 0.179 s. The excess counts as at most 1, so level 2.0 gives
  // Linear2 about 0.693 s. Opto would fall below zero there and stops at 0.0001 s. At or below the
  // threshold the linear modes give tMin and Opto gives tMax.
  const Case cases[] = {
      {kReleaseLinear1, 0.3, 0.8, tMin + std::sqrt(0.5 * k1) * (tMax - tMin)},
      {kReleaseLinear1, 0.3, 0.2, tMin},
      {kReleaseLinear2, 0.3, 0.8, tMin + 0.5 * k2},
      {kReleaseLinear2, 0.3, 2.0, tMin + k2},
      {kReleaseLinear2, 0.3, 0.25, tMin},
      {kReleaseLinear2, 0.0, 0.8, 0.8 * (tMax - tMin) + tMin},
      {kReleaseLinear2, 0.0, 3.0, tMax},
      {kReleaseOpto, 0.3, 0.8, tMax + 0.5 * opto},
      {kReleaseOpto, 0.3, 2.0, 0.0001},
      {kReleaseOpto, 0.3, 0.1, tMax},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.settings.attack = 0; // the envelope takes the level at once
    rig.settings.release = tMax;
    rig.settings.releaseMin = tMin;
    rig.settings.threshold = c.threshold;
    rig.settings.releaseTimeMode = c.mode;
    rig.Setup();
    // One sample is enough, because the envelope reaches the level at once and the first sample
    // computes the coefficient. The level is squared since the detector expects powers.
    const std::vector<double> coefficients =
        Coefficients(rig, static_cast<float>(c.level * c.level), 1);
    EXPECT_NEAR(coefficients[0], std::exp(-1 / (c.seconds * kRate)), 1e-9)
        << "mode " << c.mode << ", threshold " << c.threshold << ", level " << c.level;
  }
}

// Settings that take every power stage and log-domain path.
std::vector<NLevelDetectorSettings> Configurations() {
  // Entry 0 keeps the defaults apart from the sample rate: no RMS, no hold, linear attack and log
  // release.
  std::vector<NLevelDetectorSettings> out(6);
  for (NLevelDetectorSettings& s : out)
    s.sampleRate = kRate;
  // A moving average over 96 samples followed by a true hold of 48. This entry uses both windows,
  // so the tests about memory and state pick it.
  out[1].rmsLength = 0.002;
  out[1].peakHold = 0.001;
  out[1].releaseTimeMode = kReleaseAutomatic;
  out[1].attackMode = kLawMedium;
  out[1].releaseMode = kLawFastest;
  // One-pole RMS with a peak decay, where both share one state.
  out[2].rmsLength = 0.001;
  out[2].trueRMS = false;
  out[2].peakHold = 0.0005;
  out[2].trueHold = false;
  out[2].releaseTimeMode = kReleaseLinear1;
  out[2].attackMode = kLawSlowest;
  out[2].releaseMode = kLawSlow;
  // A moving average with a peak decay in place of the hold window.
  out[3].rmsLength = 0.003;
  out[3].peakHold = 0.002;
  out[3].trueHold = false;
  out[3].releaseTimeMode = kReleaseOpto;
  out[3].attackMode = kLawExtreme;
  out[3].releaseMode = kLawExtreme;
  // One-pole RMS without any hold, with a floor under the envelope.
  out[4].rmsLength = 0.004;
  out[4].trueRMS = false;
  out[4].releaseTimeMode = kReleaseAutomaticFast;
  out[4].floorLevel = 0.01;
  // A true hold without RMS: 9.6 samples, rounded to 10.
  out[5].peakHold = 0.0002;
  out[5].releaseTimeMode = kReleaseLinear2;
  out[5].attackMode = kLawFastest;
  out[5].releaseMode = kLawMedium;
  out[5].limitLevel = true;
  return out;
}

TEST(NLevelDetector, OneBlockEqualsTheSameSamplesInSmallerBlocks) {
  const std::vector<float> powers = Powers(6000, 3);
  const std::vector<NLevelDetectorSettings> configurations = Configurations();
  for (size_t k = 0; k < configurations.size(); ++k) {
    Rig whole;
    whole.settings = configurations[k];
    const std::vector<float> expected = whole.Setup().Run(powers);
    // Blocks of 1 pass every bit of state through the channel. The other sizes leave a shorter
    // last block of 880, 875 and 1000 samples, and 1025 is no multiple of 16, so the release
    // countdown crosses block edges in mid-count.
    for (int32_t block : {1, 1024, 1025, 5000}) {
      Rig split;
      split.settings = configurations[k];
      const std::vector<float> y = split.Setup().Run(powers, block);
      for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-7 + 1e-5 * std::fabs(expected[i]))
            << "configuration " << k << ", block " << block << " at " << i;
    }
  }
}

// The powers of a 0.5 sine at 1 kHz.
std::vector<float> SinePowers(int count) {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i) {
    // One period is 48 samples, and the squared signal peaks at 0.25 every 24 samples.
    const double v = 0.5 * std::sin(2 * std::numbers::pi * 1000 * i / kRate);
    x[i] = static_cast<float>(v * v);
  }
  return x;
}

// One NaN or +Inf among the powers of a sine, then clean blocks: every law,
// with the RMS stage off, averaging or smoothing, is finite again and within
// 0.1 dB of a clean run once one release time and the RMS length have passed.
TEST(NLevelDetector, ABadValueIsForgottenWithinOneReleaseTime) {
  constexpr double kRelease = 0.05;
  constexpr int kBad = 300;
  struct RmsCase {
    double length;
    bool average;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int32_t law = 0; law < kDetectorLawCount; ++law)
    for (RmsCase rms : {RmsCase{0, true}, RmsCase{0.01, true}, RmsCase{0.01, false}})
      for (float bad : {nan, inf}) {
        SCOPED_TRACE(::testing::Message() << "law " << law << ", RMS " << rms.length << " "
                                          << rms.average << ", " << bad);
        Rig clean, dirty;
        for (Rig* rig : {&clean, &dirty}) {
          rig->settings.release = kRelease;
          rig->settings.rmsLength = rms.length;
          rig->settings.trueRMS = rms.average;
          rig->settings.attackMode = rig->settings.releaseMode = law;
          rig->Setup();
        }
        std::vector<float> x = SinePowers(8192);
        // Run works on a copy, so x is still the unchanged sine when the bad value is put in.
        const std::vector<float> want = clean.Run(x, 512);
        x[kBad] = bad;
        const std::vector<float> got = dirty.Run(x, 512);
        // The check starts at sample 2700 without RMS and around 3180 with it.
        const int settled = kBad + static_cast<int>((kRelease + rms.length) * kRate);
        for (int i = settled; i < 8192; ++i) {
          ASSERT_TRUE(std::isfinite(got[i])) << i;
          // 0.1 dB is a ratio of about 1.012. The sine keeps the clean envelope above 0, so the
          // division is well defined.
          ASSERT_LE(std::fabs(20 * std::log10(got[i] / want[i])), 0.1) << i;
        }
      }
}

TEST(NLevelDetector, ACountOfZeroOrLessChangesNothing) {
  Rig rig;
  rig.settings = Configurations()[1];
  // After 100 samples the release countdown is partway through a group of 16 and the windows hold
  // data, so a stray update would show.
  rig.Setup().Run(Powers(100, 1));
  const NLevelDetector::Channel& c = rig.channel;
  // The array takes copies, while c refers to the live channel and shows its values after the
  // calls.
  const double before[] = {c.power, c.envelope, c.blockMaximum, c.releaseCoefficient,
                           c.releaseTime};
  const int8_t counter = c.releaseTimeCounter;
  float x[2] = {5, 6};
  rig.detector.ProcessBlock(rig.channel, x, 0);
  rig.detector.ProcessBlock(rig.channel, x, -4);
  const double after[] = {c.power, c.envelope, c.blockMaximum, c.releaseCoefficient, c.releaseTime};
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
  EXPECT_EQ(c.releaseTimeCounter, counter);
  EXPECT_EQ(x[0], 5);
}

TEST(NLevelDetector, ProcessBlockAllocatesNothingAfterSetUp) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer hides blocks";
  std::vector<std::vector<float>> blocks;
  for (int32_t n : {1, 64, 1024, 1025, 5000, 3, 2048})
    blocks.push_back(Powers(n, static_cast<unsigned>(n)));
  // ProcessBlock is called directly, because Run copies its vector and that would count as an
  // allocation.
  const auto processAll = [&blocks](Rig& rig) {
    for (std::vector<float>& block : blocks)
      rig.detector.ProcessBlock(rig.channel, block.data(), static_cast<int32_t>(block.size()));
  };
  for (const NLevelDetectorSettings& settings : Configurations()) {
    Rig rig;
    rig.settings = settings;
    rig.Setup();
    // The blocks are overwritten in place, so the counted pass reads the envelopes of this one as
    // its powers. They are never negative and remain valid input.
    processAll(rig);
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { processAll(rig); }), 0);
  }
}

TEST(NLevelDetector, ALongBlockNeedsNoMemory) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer hides blocks";
  const std::vector<float> powers = Powers(1 << 21, 4);
  Rig reference;
  reference.settings = Configurations()[1];
  const std::vector<float> expected = reference.Setup().Run(powers, 1000);
  Rig starved;
  starved.settings = Configurations()[1];
  starved.Setup();
  // The buffer is copied before failures are switched on, so the next allocation can only come
  // from ProcessBlock.
  std::vector<float> y = powers;
  allocationtest::FailAllocation(1);
  starved.detector.ProcessBlock(starved.channel, y.data(), static_cast<int32_t>(y.size()));
  const bool failed = allocationtest::AllocationFailureHappened();
  // Switched off before the checks, since a test message may allocate memory itself.
  allocationtest::FailAllocation(0);
  EXPECT_FALSE(failed);
  // The values must match exactly, although one run had a single block of 2097152 samples and the
  // other had blocks of 1000.
  EXPECT_EQ(y, expected);
}

// The default pair (a linear attack, a log release) as a plain loop over
// precomputed float logarithms: the detector gives its values exactly, in
// one block and in blocks of 1000.
TEST(NLevelDetector, TheDefaultPairGivesItsPlainLoopExactly) {
  const std::vector<float> powers = Powers(5000, 9);
  Rig rig;
  rig.settings.attack = 0.002;
  rig.settings.release = 0.05;
  rig.Setup();
  const double ca = rig.detector.attackCoefficient;
  const double cr = rig.channel.releaseCoefficient;
  std::vector<float> expected;
  double e = 0;
  double L = NLevelDetector::kSilentLogState;
  for (float p : powers) {
    const float v = std::sqrt(p);
    // The sum is a float, so this is the float logarithm, widened afterwards. A double logarithm
    // would differ in the last digits and break the exact comparison.
    const double t = std::log(v + static_cast<float>(1e-15));
    if (e < v) {
      e = ca * e + (1 - ca) * v;
      // The refresh after an attack uses the double logarithm of the double envelope, unlike the
      // line for the level above.
      L = std::log(e + 1e-15);
    } else {
      L = cr * L + (1 - cr) * t;
      e = std::exp(L);
    }
    expected.push_back(static_cast<float>(e));
  }
  EXPECT_EQ(rig.Run(powers), expected);
  Rig split;
  split.settings = rig.settings;
  EXPECT_EQ(split.Setup().Run(powers, 1000), expected);
}

TEST(NLevelDetector, SetupChannelKeepsTheWindowsStorageWhenTheyShrink) {
  Rig rig;
  rig.settings.rmsLength = 0.01;
  rig.settings.peakHold = 0.01;
  rig.Setup();
  EXPECT_EQ(rig.channel.rmsWindow.Length(), 480);
  EXPECT_EQ(rig.channel.holdWindow.Length(), 481);
  // The capacities are noted at the larger size; the second Setup must shorten the windows to 48
  // and 49 samples without giving this storage back.
  const int32_t rmsCapacity = rig.channel.rmsWindow.Capacity();
  const int32_t holdCapacity = rig.channel.holdWindow.ValuesCapacity();
  rig.settings.rmsLength = 0.001;
  rig.settings.peakHold = 0.001;
  rig.Setup();
  EXPECT_EQ(rig.channel.rmsWindow.Length(), 48);
  EXPECT_EQ(rig.channel.holdWindow.Length(), 49);
  EXPECT_EQ(rig.channel.rmsWindow.Capacity(), rmsCapacity);
  EXPECT_EQ(rig.channel.holdWindow.ValuesCapacity(), holdCapacity);
  EXPECT_EQ(rig.channel.rmsWindow.Sum(), 0) << "a new length clears the window";

  // Some signal first, so that FreeState has an envelope and filled windows to clear. Unlike a
  // shrinking Setup it also releases the storage, so Setup must run again before the channel is
  // used.
  rig.Run(Powers(100, 2));
  rig.channel.FreeState();
  EXPECT_EQ(rig.channel.envelope, 0);
  EXPECT_EQ(rig.channel.quietMarker, -1.0);
  EXPECT_EQ(rig.channel.rmsWindow.Capacity(), 0);
  EXPECT_EQ(rig.channel.holdWindow.ValuesCapacity(), 0);
  EXPECT_EQ(rig.channel.holdWindow.LastValue(), -1.0f);
  rig.Setup(); // usable again
  EXPECT_EQ(rig.channel.rmsWindow.Length(), 48);
  EXPECT_EQ(rig.channel.holdWindow.Length(), 49);
}

} // namespace leveldetectortest
