#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "dsp/spectral/NPitchQuantizer.h"
#include "tests/RoundingModes.h"

namespace {

NPitchQuantizer WithSpeeds(double attack, double smoothing, double timeScale) {
  NPitchQuantizer q;
  q.attackSpeed = attack;
  q.smoothingSpeed = smoothing;
  q.timeScale = timeScale;
  q.UpdateCoefficients();
  return q;
}

NPitchQuantizer OnlyC() {
  NPitchQuantizer q;
  for (bool& pitchClass : q.scale)
    pitchClass = false;
  q.scale[0] = true;
  return q;
}

TEST(NPitchQuantizer, NearestNoteSearchesTheScale) {
  const NPitchQuantizer chromatic;
  const NPitchQuantizer c = OnlyC();
  struct Case {
    const NPitchQuantizer* q;
    double x;
    int32_t note;
  };
  const Case cases[] = {
      {&c, 62.4, 60},         // closer to D, two semitones below
      {&c, 65.0, 60},         // F: C below at 5 before C above at 7
      {&c, 66.0, 60},         // F#, x not above it: the lower side at 6 semitones
      {&c, 66.2, 72},         // at 6 semitones only the first side, here above
      {&c, 65.9, 60},         // rounds to 66, x below it: the lower side first
      {&chromatic, 62.5, 62}, // half-way: the even neighbour
      {&chromatic, 63.5, 64}, {&chromatic, -0.6, -1}, {&chromatic, -0.5, 0}, // rounds to 0
      {&chromatic, NAN, -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(k.q->NearestNote(k.x), k.note) << k.x;
  NPitchQuantizer empty;
  for (bool& pitchClass : empty.scale)
    pitchClass = false;
  EXPECT_EQ(empty.NearestNote(60), -1);
}

TEST(NPitchQuantizer, NearestNoteIgnoresTheRoundingMode) {
  const NPitchQuantizer chromatic;
  UnderEveryRoundingMode([&] {
    EXPECT_EQ(chromatic.NearestNote(60.3), 60) << std::fegetround();
    EXPECT_EQ(chromatic.NearestNote(60.7), 61) << std::fegetround();
    EXPECT_EQ(chromatic.NearestNote(60.5), 60) << std::fegetround();
  });
}

TEST(NPitchQuantizer, FullSpeedsSnapFromTheSecondBlock) {
  NPitchQuantizer q = WithSpeeds(1, 1, 44100);
  q.Process(61.3, 512);
  EXPECT_EQ(q.outputNote, 61.3) << "the depth restarts at 0 on a new target";
  q.Process(61.2, 512);
  EXPECT_EQ(q.outputNote, 61);
  q.Process(60.4, 512); // a new target
  EXPECT_EQ(q.outputNote, 60.4);
  q.Process(60.3, 512);
  EXPECT_EQ(q.outputNote, 60);
}

TEST(NPitchQuantizer, NotesBelowZeroPassThrough) {
  NPitchQuantizer q;
  q.Process(60.2, 64);
  q.Process(-0.6, 64);
  EXPECT_EQ(q.outputNote, -0.6);
  EXPECT_EQ(q.targetNote, -1);
}

// No smoothing length follows the deviation at once even for an empty block.
TEST(NPitchQuantizer, ZeroSmoothingLengthStaysFinite) {
  NPitchQuantizer q = WithSpeeds(0.5, 1, 48000);
  for (int32_t m : {0, -5, 0, 256}) {
    q.Process(61.3, m);
    EXPECT_TRUE(std::isfinite(q.smoothedDeviation)) << m;
    EXPECT_TRUE(std::isfinite(q.outputNote)) << m;
  }
  EXPECT_NEAR(q.smoothedDeviation, 0.3, 1e-12);
}

TEST(NPitchQuantizer, SlowSpeedsSmoothAndRampTheCorrection) {
  NPitchQuantizer q = WithSpeeds(0, 0, 1000);
  EXPECT_DOUBLE_EQ(q.depthRate, 1.0 / 1001);
  EXPECT_DOUBLE_EQ(q.smoothingLength, 1000);
  q.Process(60.4, 100);
  q.Process(60.4, 100);
  const double deviation = 0.4 - 0.4 * std::exp(-0.2);
  EXPECT_NEAR(q.smoothedDeviation, deviation, 1e-12);
  EXPECT_NEAR(q.outputNote, 60.4 - deviation * 100.0 / 1001, 1e-12);
}

} // namespace
