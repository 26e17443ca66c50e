/*
 * Checks the copy of an equaliser's filters from which a graph reads its curve. The fixture fills
 * the cascade by hand instead of running a rebuild, so each test knows exactly which sections
 * exist. Take copies the sections and cuts, and GetResponseDb then evaluates that copy at a log10
 * frequency for one channel. Expected values come from an independent evaluation of the same
 * coefficients. The last tests make Take fail in several ways and check that the earlier copy
 * survives.
 */
#include "dsp/equalizer/EqResponseSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>

#include "TestText.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NLockable.h"
#include "dsp/equalizer/NEqualizer.h"

namespace eqresponsesnapshottest {

constexpr int32_t kPeak = 0;
constexpr int32_t kHighPass = 5;
constexpr double kRate = 48000;

// A lock that is always busy (the audio thread holding it), counting tries.
class BusyLock : public NLockable {
public:
  // The waited mark is sticky, so one waiting call among several would still show at the end.
  bool Acquire(bool wait, bool, bool) override {
    ++tries;
    waited = waited || wait;
    return false;
  }
  void Release(bool) override {}
  int tries = 0;
  bool waited = false;
};

// A lock whose acquisition fails with something other than an NException.
class BrokenLock : public NLockable {
public:
  // The exception is a plain standard one, so a handler for NException alone would let it through
  // and fail the test.
  bool Acquire(bool, bool, bool) override { throw std::runtime_error("broken"); }
  void Release(bool) override { ADD_FAILURE() << "released without a hold"; }
};

std::string gLogged;
// A plain function, because the observer is installed as a function pointer; the text therefore
// has to go through a global.
void NoteLog(const NString& text) {
  gLogged = Printable(text);
}

// |H| in dB of biquads in series, from the textbook formula.
double ReferenceDb(const NBiquadFilter* const* filters, int count, double hz) {
  const double w = 2 * M_PI * hz / kRate;
  const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
  double m = 1;
  for (int i = 0; i < count; ++i) {
    const NBiquadFilter& f = *filters[i];
    // The feedback coefficients are stored with the sign that adds past outputs, y = b0 x + ... +
    // a1 y1 + a2 y2, hence the minus signs in the denominator.
    m *= std::abs((f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.a1 * z1 - f.a2 * z2));
  }
  // With count 0 the product stays 1, which is 0 dB.
  return 20 * std::log10(m);
}

// An equaliser at 48 kHz with two bands and one section per band.
struct TwoBandEqualizer : ::testing::Test {
  void SetUp() override {
    eq.SetBandCount(2);
    // The bands must exist before AddSection, which stores pointers to them.
    eq.UpdateBands(false);
    eq.SetSampleRate(2, kRate);
    AddSection(0, kPeak, 6, 1000, 1.0);
    AddSection(1, kPeak, -9, 6000, 2.0);
  }
  // Appends one section that is on for both sides and keeps cascadeCount in step with the list. A
  // negative bandIndex gives a section without a band.
  EqFilterSection& AddSection(int32_t bandIndex, int32_t type, double gain, double hz, double q) {
    const int32_t index = eq.cascadeCount++;
    eq.cascade.SetCount(index + 1, true);
    EqFilterSection& section = eq.cascade[index];
    section.filter.Setup(type, gain, hz, kRate, q);
    section.enabled[0] = section.enabled[1] = true;
    section.band = bandIndex < 0 ? nullptr : &eq.GetBands()[bandIndex];
    return section;
  }
  EqBand& Band(int32_t i) { return eq.GetBands()[i]; }
  const NBiquadFilter* Filter(int32_t i) { return &eq.cascade[i].filter; }

  NEqualizer eq;
  EqResponseSnapshot snapshot;
};

TEST_F(TwoBandEqualizer, SerialResponseIsTheProductOfTheSections) {
  // A null second argument means no solo band, so the whole equaliser is copied.
  snapshot.Take(eq, nullptr);
  ASSERT_EQ(snapshot.used, 2);
  const NBiquadFilter* both[] = {Filter(0), Filter(1)};
  for (double hz : {20.0, 440.0, 1000.0, 6000.0, 15000.0})
    EXPECT_NEAR(snapshot.GetResponseDb(std::log10(hz), 0), ReferenceDb(both, 2, hz), 1e-9) << hz;
  // x is log10 of the frequency, so 3 is 1000 Hz. The tolerance of 0.1 dB leaves room for the
  // skirt of the cut at 6 kHz.
  EXPECT_NEAR(snapshot.GetResponseDb(3, 0), 6, 0.1) << "the bell's peak";
}

TEST_F(TwoBandEqualizer, ASectionOffForTheChannelAddsNothingInSeries) {
  // The flag is chosen by the channel's parity: channels 1 and 3 read enabled[1], channel 0 reads
  // enabled[0].
  eq.cascade[1].enabled[1] = false;
  snapshot.Take(eq, nullptr);
  const NBiquadFilter* first[] = {Filter(0)};
  const NBiquadFilter* both[] = {Filter(0), Filter(1)};
  const double x = std::log10(6000.0);
  EXPECT_NEAR(snapshot.GetResponseDb(x, 1), ReferenceDb(first, 1, 6000), 1e-9);
  EXPECT_NEAR(snapshot.GetResponseDb(x, 3), ReferenceDb(first, 1, 6000), 1e-9)
      << "channel 3 is right";
  EXPECT_NEAR(snapshot.GetResponseDb(x, 0), ReferenceDb(both, 2, 6000), 1e-9);
}

TEST_F(TwoBandEqualizer, ParallelModesAverageOrSum) {
  eq.cascade[1].enabled[0] = false; // adds 1 + 0i on the left
  eq.parallel = true;
  const double hz = 1000;
  const double w = 2 * M_PI * hz / kRate;
  const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
  const NBiquadFilter& f = *Filter(0);
  // Kept complex, since parallel outputs add with their phases; adding magnitudes would give a
  // different curve.
  const std::complex<double> h = (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.a1 * z1 - f.a2 * z2);
  const struct {
    int32_t mode;
    // The switched-off section still counts as a path with gain 1, so mode 1 divides by 2 and not
    // by 1.
    double expected;
  } cases[] = {{1, std::abs(h + 1.0) / 2}, {2, std::abs(h + 1.0)}};
  for (const auto& c : cases) {
    eq.combinationMode = c.mode;
    snapshot.Take(eq, nullptr);
    EXPECT_NEAR(snapshot.GetResponseDb(3, 0), 20 * std::log10(c.expected), 1e-9) << c.mode;
  }
  // The parallel flag alone is not enough. In mode 0 the switched-off section drops out, as it
  // does in series.
  eq.combinationMode = 0;
  snapshot.Take(eq, nullptr);
  const NBiquadFilter* first[] = {Filter(0)};
  EXPECT_NEAR(snapshot.GetResponseDb(3, 0), ReferenceDb(first, 1, hz), 1e-9)
      << "parallel mode 0 is serial";
}

TEST_F(TwoBandEqualizer, NyquistAndAnEmptyEqualizer) {
  snapshot.Take(eq, nullptr);
  // Half of 48 kHz is 24000 Hz, about 4.38 on the axis; 4.5 is about 31.6 kHz. From Nyquist up the
  // result is a fixed floor of -200 dB.
  const double nyquist = std::log10(kRate / 2);
  EXPECT_EQ(snapshot.GetResponseDb(nyquist, 0), -200.0);
  EXPECT_EQ(snapshot.GetResponseDb(4.5, 0), -200.0);
  EXPECT_GT(snapshot.GetResponseDb(nyquist - 1e-6, 0), -200.0);

  eq.cascadeCount = 0;
  snapshot.Take(eq, nullptr);
  EXPECT_EQ(snapshot.used, 0);
  // With no sections and no cuts the curve is flat at 0 dB, yet the floor at Nyquist still
  // applies.
  EXPECT_EQ(snapshot.GetResponseDb(3, 0), 0.0);
  EXPECT_EQ(snapshot.GetResponseDb(nyquist, 0), -200.0);
  // Readers must go by used, because the list keeps entries from the larger copy behind it.
  EXPECT_EQ(snapshot.sections.Count(), 2) << "the copy never shrinks";
}

TEST_F(TwoBandEqualizer, MutedAndOwnerlessSectionsAreLeftOut) {
  AddSection(-1, kPeak, 12, 300, 1.0); // the audition's band-pass has no band
  // Three sections go in; the muted band's and the ownerless one are dropped, which leaves the one
  // of band 0.
  Band(1).mute = true;
  snapshot.Take(eq, nullptr);
  ASSERT_EQ(snapshot.used, 1);
  EXPECT_EQ(snapshot.sections[0].band, &Band(0));
}

TEST_F(TwoBandEqualizer, ASoloBandShowsItsSectionsAloneWithoutCuts) {
  // An active low cut is set up so that its absence from the solo copy means something.
  eq.lowCut[0].Setup(kHighPass, 0, 200, kRate, 0.7071);
  eq.lowCutCount = 1;
  eq.lowCutActive = true;
  snapshot.Take(eq, &Band(1));
  ASSERT_EQ(snapshot.used, 1);
  EXPECT_FALSE(snapshot.cascadesOn);
  const NBiquadFilter* second[] = {Filter(1)};
  EXPECT_NEAR(snapshot.GetResponseDb(3.5, 0), ReferenceDb(second, 1, std::pow(10, 3.5)), 1e-9);

  // The first pass disables the band without muting it, the second mutes it while enabled. Either
  // state alone must empty the solo copy.
  for (bool disable : {true, false}) {
    Band(1).enabled = !disable;
    Band(1).mute = !disable;
    snapshot.Take(eq, &Band(1));
    EXPECT_EQ(snapshot.used, 0);
    EXPECT_EQ(snapshot.GetResponseDb(3.5, 0), 0.0) << "0 dB over the whole axis";
    EXPECT_EQ(snapshot.GetResponseDb(4.3, 0), 0.0) << "even above Nyquist";
  }
}

TEST_F(TwoBandEqualizer, CutCascadesMultiplyTheSections) {
  eq.lowCut[0].Setup(kHighPass, 0, 200, kRate, 0.7071);
  eq.lowCut[1].Setup(kHighPass, 0, 200, kRate, 0.7071);
  eq.lowCutCount = 2;
  eq.lowCutActive = true;
  // Without sections the curve can come from the cuts alone.
  eq.cascadeCount = 0;
  snapshot.Take(eq, nullptr);
  // The low cut is made of high-pass filters, so it is highPassOn that goes up.
  EXPECT_TRUE(snapshot.cascadesOn && snapshot.highPassOn && !snapshot.lowPassOn);
  const NBiquadFilter* cuts[] = {&eq.lowCut[0], &eq.lowCut[1]};
  for (double hz : {50.0, 200.0, 2000.0})
    EXPECT_NEAR(snapshot.GetResponseDb(std::log10(hz), 0), ReferenceDb(cuts, 2, hz), 1e-9) << hz;
  eq.parallel = true;
  eq.combinationMode = 1;
  snapshot.Take(eq, nullptr);
  EXPECT_NEAR(snapshot.GetResponseDb(std::log10(50.0), 0), ReferenceDb(cuts, 2, 50), 1e-9)
      << "no parallel sections to average: the cuts alone, not 0 / 0";
}

TEST_F(TwoBandEqualizer, ALowRateOrABusyLockKeepsThePreviousCopy) {
  snapshot.Take(eq, nullptr);
  const double before = snapshot.GetResponseDb(3, 0);
  // The source is changed along with the rate: had Take copied anything, used would be 0 instead
  // of 2.
  eq.cascadeCount = 0;
  eq.sampleRate = 0.5;
  snapshot.Take(eq, nullptr);
  EXPECT_EQ(snapshot.used, 2);
  EXPECT_EQ(snapshot.sampleRate, kRate);

  BusyLock lock;
  eq.lock = &lock;
  // The rate is valid again, so the lock is now the one thing that can stop the copy.
  eq.sampleRate = 96000;
  snapshot.Take(eq, nullptr);
  EXPECT_EQ(lock.tries, 1);
  EXPECT_FALSE(lock.waited) << "the GUI never waits for the audio thread";
  EXPECT_EQ(snapshot.used, 2);
  EXPECT_EQ(snapshot.sampleRate, kRate);
  // Exact equality is right here, as the same stored coefficients are evaluated twice.
  EXPECT_EQ(snapshot.GetResponseDb(3, 0), before);
}

TEST_F(TwoBandEqualizer, AnyOtherFailureIsLoggedAndTheCopyStays) {
  snapshot.Take(eq, nullptr);
  BrokenLock lock;
  eq.lock = &lock;
  // A copy that went through despite the exception would show as used 0.
  eq.cascadeCount = 0;
  gLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&NoteLog);
  snapshot.Take(eq, nullptr);
  // The observer is global state, so it is put back before the expectations run.
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(gLogged, "SYSTEM EXCEPTION! EqShapeGraph::Paint");
  EXPECT_EQ(snapshot.used, 2);
}

} // namespace eqresponsesnapshottest
