/*
 * Checks how an equaliser lays out its bands and which edits survive a new layout. A band count
 * takes effect through the UpdateBands call after it, whose argument forces the defaults back onto
 * existing bands. Each band also has process copies of its position, gain and width, which
 * UpdateBands refreshes. The remaining tests cover the bitmap slots, the areas layer and the
 * defaults and type names of a lone band.
 */
#include "dsp/equalizer/NEqualizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestText.h"

namespace {

constexpr int32_t kPeak = 0;
constexpr int32_t kLowShelf = 2;
constexpr int32_t kHighShelf = 3;

// Band positions are log10 of the frequency; this turns them back into Hz.
double Hertz(double x) {
  return std::pow(10.0, x);
}

// An equaliser of count bands, set up as the side-chain filter does.
struct EqualizerOfBands {
  explicit EqualizerOfBands(int32_t count) {
    eq.SetBandCount(count);
    eq.UpdateBands(false);
  }
  NEqualizer eq;
};

class CountingBinding : public NEqualizerBandBinding {
public:
  // Counts the calls, to show that bands are bound again on every update, forced or not.
  void BindBands() override { ++bindings; }
  int bindings = 0;
};

} // namespace

TEST(NEqualizer, SixDefaultBands) {
  EqualizerOfBands six(6);
  const NEqBandList& bands = six.eq.GetBands();
  ASSERT_EQ(bands.Count(), 6);
  const double hertz[] = {53.65, 143.9, 386.1, 1035.9, 2779.0, 7455.2};
  for (int32_t i = 0; i < 6; ++i) {
    const EqBand& band = bands[i];
    EXPECT_NEAR(Hertz(band.x), hertz[i], 0.06) << i;
    // The bands split the three decades from 20 Hz to 20 kHz into count + 1 equal steps. For i = 3
    // of 6 that is 1.30103 + 12 / 7 = 3.0153, or 1035.9 Hz.
    EXPECT_DOUBLE_EQ(band.x, NEqualizer::kLogFrequencyMin + 3.0 * (i + 1) / 7) << i;
    EXPECT_EQ(band.y, 0);
    // One band starts enabled, the one at count / 2: index 3 of 6 here, 0 of 1 and 20 of 40 in
    // later tests.
    EXPECT_EQ(band.enabled, i == 3) << i;
    EXPECT_EQ(band.type, i == 0 ? kLowShelf : i == 5 ? kHighShelf : kPeak) << i;
    EXPECT_EQ(band.width, EqBand::kDefaultWidth);
    // This is the mapping from width to Q. The default width is the one that gives 1 / sqrt(2),
    // about 0.7071.
    EXPECT_NEAR(20 - 19.95 * std::pow(band.width, 0.25), 0.70710678, 1e-8);
    EXPECT_EQ(band.processX, band.x);
    EXPECT_EQ(band.owner, &six.eq);
  }
  // The limits are log10 of 20 and of 20000.
  EXPECT_EQ(bands.xMin, 1.3010299956639813);
  EXPECT_EQ(bands.xMax, 4.301029995663981);
  EXPECT_EQ(bands.yMin, -24);
  EXPECT_EQ(bands.yMax, 24);
}

TEST(NEqualizer, ThreeBandsKeepTheirOtherFields) {
  NEqualizer eq;
  eq.SetBandCount(3);
  eq.UpdateBands(false);
  // These three fields lie outside the layout, so even a forced update must leave them as set.
  eq.GetBands()[1].order = 4;
  eq.GetBands()[1].mute = true;
  eq.GetBands()[2].harmonicsDepth = 0.5;
  eq.UpdateBands(true);
  struct Expected {
    double hertz;
    double y;
    int32_t type;
  };
  // Three bands have a layout of their own in place of the even spacing: the middle one sits at
  // the geometric mean, sqrt(200 * 10000) = 1414.2 Hz, and none is enabled.
  const Expected expected[] = {{200, -3, kLowShelf}, {1414.2, 3, kPeak}, {10000, -3, kHighShelf}};
  for (int32_t i = 0; i < 3; ++i) {
    const EqBand& band = eq.GetBands()[i];
    EXPECT_NEAR(Hertz(band.x), expected[i].hertz, 0.1) << i;
    EXPECT_EQ(band.y, expected[i].y);
    EXPECT_EQ(band.type, expected[i].type);
    EXPECT_EQ(band.width, 0.9);
    EXPECT_FALSE(band.enabled);
    EXPECT_EQ(band.processY, band.y);
  }
  EXPECT_EQ(eq.GetBands()[1].order, 4);
  EXPECT_TRUE(eq.GetBands()[1].mute);
  EXPECT_EQ(eq.GetBands()[2].harmonicsDepth, 0.5);
}

TEST(NEqualizer, ForceRestoresAndNoForceKeepsEditedBands) {
  EqualizerOfBands six(6);
  CountingBinding binding;
  // The binding is set after the first layout, so the count starts at zero for the two updates
  // below.
  six.eq.SetBandBinding(&binding);
  // The reference is used across both updates, which works because an unchanged count keeps the
  // band objects.
  EqBand& band = six.eq.GetBands()[2];
  band.x = 3.5;
  band.y = 7;
  band.width = 0.2;
  band.enabled = true;
  band.harmonics[5] = false;
  band.L = false;

  six.eq.UpdateBands(false);
  EXPECT_EQ(band.x, 3.5);
  EXPECT_EQ(band.processX, 3.5) << "the process copies are refreshed";
  EXPECT_EQ(band.processY, 7);
  EXPECT_EQ(band.processWidth, 0.2);
  EXPECT_EQ(binding.bindings, 1);

  // Forcing also resets the harmonic items and the channel flags, unlike the order and mute
  // checked above.
  six.eq.UpdateBands(true);
  EXPECT_DOUBLE_EQ(band.x, NEqualizer::kLogFrequencyMin + 9.0 / 7);
  EXPECT_EQ(band.y, 0);
  EXPECT_EQ(band.width, EqBand::kDefaultWidth);
  EXPECT_FALSE(band.enabled);
  EXPECT_TRUE(band.harmonics[5]);
  EXPECT_TRUE(band.L);
  EXPECT_EQ(band.processX, band.x);
  EXPECT_EQ(binding.bindings, 2);
}

TEST(NEqualizer, CountChangesAddAndRemoveAtTheEnd) {
  NEqualizer eq;
  // Invented addresses that are compared but not dereferenced here; they show which slot each band
  // took its bitmap from.
  NBitmap* const fake[3] = {reinterpret_cast<NBitmap*>(0x10), reinterpret_cast<NBitmap*>(0x20),
                            reinterpret_cast<NBitmap*>(0x30)};
  for (int32_t i = 0; i < 3; ++i)
    eq.Bitmap(i) = fake[i];
  eq.SetBandCount(2);
  eq.UpdateBands(false);
  const EqBand* first = &eq.GetBands()[0];
  eq.SetBandCount(3);
  eq.UpdateBands(false);
  ASSERT_EQ(eq.GetBands().Count(), 3);
  EXPECT_EQ(&eq.GetBands()[0], first) << "existing bands stay";
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(eq.GetBands()[i].bitmap, fake[i]) << i;
    EXPECT_EQ(eq.GetBands()[i].owner, &eq);
  }
  eq.SetBandCount(1);
  eq.UpdateBands(false);
  ASSERT_EQ(eq.GetBands().Count(), 1);
  EXPECT_EQ(&eq.GetBands()[0], first);
  // The kept object takes the one-band layout although nothing was forced. Where a band is both
  // first and last, the type of the last wins.
  EXPECT_EQ(eq.GetBands()[0].type, kHighShelf) << "the only band is first and last";
  EXPECT_TRUE(eq.GetBands()[0].enabled);
  eq.SetBandCount(0);
  eq.UpdateBands(true);
  EXPECT_EQ(eq.GetBands().Count(), 0);
}

TEST(NEqualizer, BandsBeyondTheBitmapSlotsHaveNone) {
  NEqualizer eq;
  // Slot 31 is the last of 32, so band 31 still gets a bitmap and band 32 gets null.
  eq.Bitmap(31) = reinterpret_cast<NBitmap*>(0x40);
  eq.SetBandCount(40);
  eq.UpdateBands(false);
  ASSERT_EQ(eq.GetBands().Count(), 40);
  EXPECT_EQ(eq.GetBands()[31].bitmap, eq.Bitmap(31));
  EXPECT_EQ(eq.GetBands()[32].bitmap, nullptr);
  EXPECT_TRUE(eq.GetBands()[20].enabled);
}

TEST(NEqualizer, ConstructedAreasLayer) {
  NEqualizer eq;
  NGraphAreas& areas = eq.GetAreas();
  EXPECT_EQ(areas.rowHeight, 20);
  EXPECT_FALSE(areas.fromTop);
  EXPECT_FALSE(areas.invertRows);
  EXPECT_TRUE(areas.maximizeRows);
  EXPECT_EQ(areas.alpha, 0.5);
  EXPECT_EQ(areas.borderAlpha, 1.0);
  EXPECT_EQ(areas.Areas().Count(), 0);
}

TEST(EqBand, DefaultsAndTypeNames) {
  EqBand band;
  // A band on its own starts enabled; it is the equaliser's layout that switches most of them off.
  EXPECT_TRUE(band.enabled);
  EXPECT_EQ(band.harmonicsMaxCount, 16);
  EXPECT_EQ(band.harmonicsSemitones, 12);
  for (bool item : band.harmonics)
    EXPECT_TRUE(item);
  EXPECT_TRUE(band.L && band.R);
  EXPECT_EQ(band.processWidth, EqBand::kDefaultWidth);
  EXPECT_STREQ(EqBand::TypeName(10), "AllPass");
  EXPECT_STREQ(EqBand::TypeName(11), "AllPass");
  EXPECT_STREQ(EqBand::TypeName(12), "");
  // Matching ignores case. An unmatched name gives 0, the same as Peak, and AllPass gives 0 too
  // although TypeName knows it.
  const std::pair<NString, int32_t> names[] = {{"lowshelf", 2}, {"NOTCH", 9}, {"Peak", 0},
                                               {"AllPass", 0},  {"", 0},      {"Bell", 0}};
  for (auto [name, type] : names)
    EXPECT_EQ(EqBand::FindType(name), type) << testing::PrintToString(name);
}
