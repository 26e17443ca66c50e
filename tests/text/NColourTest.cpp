/*
 * Checks the colour helpers: hex texts written and read, RGB turned to HSV and back in bytes and
 * in floats, a pixel recoloured toward a target, and a category name mapped to a colour. The tests
 * mainly walk tables of inputs and expected channels, which Bgra packs into one 32-bit word.
 * Functions that change a colour in place are compared on the whole word, so a lost alpha fails as
 * well. The expected numbers include the rounding of the arithmetic, so a mathematically closer
 * formula can still fail.
 */
#include "text/format/NColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "TestText.h"
#include "tests/RoundingModes.h"

namespace {

// Packs alpha into the top byte, then red, green and blue, so Bgra(255, 128, 0) is 0xFFFF8000.
// Nothing is masked: a channel above 255 would spill into the one above it.
uint32_t Bgra(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// ---------------------------------------------------------------------------
// Colour texts

TEST(ColourText, FormatsRedGreenBlueAlphaInCapitals) {
  EXPECT_EQ(FormatHexColor(Bgra(255, 0, 0)), NString("FF0000FF"));
  EXPECT_EQ(FormatHexColor(Bgra(0x0B, 0x0C, 0xAD, 0x0A)), NString("0B0CAD0A"));
  EXPECT_EQ(FormatHexColor(0), NString("00000000"));
}

TEST(ColourText, WrittenTextsReadBack) {
  // Bgra(1, 2, 3, 254) is written as 010203FE, alpha last, and reads back only because each
  // channel keeps its leading zero.
  const uint32_t colours[] = {0,
                              0xFFFFFFFFu,
                              Bgra(255, 0, 0),
                              Bgra(128, 255, 0, 0),
                              Bgra(0x12, 0x34, 0x56, 0x78),
                              Bgra(1, 2, 3, 254),
                              Bgra(79, 108, 127)};
  for (uint32_t colour : colours)
    EXPECT_EQ(ParseHexColor(FormatHexColor(colour)), colour) << std::hex << colour;
}

TEST(ColourText, ParsesByLength) {
  struct Case {
    NString text;
    uint32_t colour;
  };
  // Eight units are read as red, green, blue, alpha. The other lengths here are read as a plain
  // number whose low 24 bits are the colour, with alpha 255, which is why 8000 gives green 0x80.
  const Case cases[] = {
      {"FF0000FF", Bgra(255, 0, 0)},
      {"FF0000", Bgra(255, 0, 0)},
      {"80FF0000", Bgra(128, 255, 0, 0)}, // 8 units: the last two digits are alpha
      {"ff8000", Bgra(255, 128, 0)},
      {"FF8000", Bgra(255, 128, 0)},
      {u"ff8000", Bgra(255, 128, 0)},
      {"8000", Bgra(0, 0x80, 0)},
      {"", Bgra(0, 0, 0)},
      // Only the low 24 bits of a longer run count, the accumulator wrapping.
      {"FFFFFFFFFFFF00112233", Bgra(0x11, 0x22, 0x33)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHexColor(c.text), c.colour) << Printable(c.text);
}

TEST(ColourText, DigitsStopAtTheFirstOtherUnit) {
  struct Case {
    NString text;
    uint32_t colour;
  };
  // The length of the whole text picks the layout, even when the digits end early. Both marked
  // texts yield the number 0, but the seven units give opaque black and the eight units give alpha
  // 0.
  const Case cases[] = {
      {"#FF0000", Bgra(0, 0, 0)},         // the mark is not skipped
      {"#FF00000", 0},                    // 8 units: even alpha is 0
      {"FF00 red", Bgra(0, 0, 0xFF, 0)},  // digits FF00 read as 0000FF00
      {"12G456", Bgra(0, 0, 0x12)},       // 'G' is no digit
      {u"FF\u0146600", Bgra(0, 0, 0xFF)}, // a unit whose low byte is 'F'
      {" FF0000", Bgra(0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHexColor(c.text), c.colour) << Printable(c.text);
}

TEST(ColourText, ReadsNoUnitPastTheLength) {
  // A borrowed text of exactly 8 bytes, without a terminator.
  auto bytes = std::make_unique<char[]>(8);
  std::memcpy(bytes.get(), "FF0000FF", 8);
  EXPECT_EQ(ParseHexColor(NString::FromLiteral(bytes.get(), 8)), Bgra(255, 0, 0));
  // The same buffer cut to six units: had the two digits after the end been read too, the low 24
  // bits would be 0000FF, a blue.
  EXPECT_EQ(ParseHexColor(NString::FromLiteral(bytes.get(), 6)), Bgra(255, 0, 0));
}

// ---------------------------------------------------------------------------
// HSV

struct HsvCase {
  uint32_t red, green, blue;
  uint8_t hue, saturation, value;
  uint32_t backRed, backGreen, backBlue; // HsvToRgb of the triple
};

// The way back fits hue * 6, whose high part is the sector and whose low byte is the position f
// within it. Hue 85 gives 510 = 1 * 256 + 254, nearly the end of sector 1, so red has fallen to 1
// and not 0. Hue 170 gives 1020 = 3 * 256 + 252, which leaves green at 3.
const HsvCase kHsvTable[] = {
    {255, 0, 0, 0, 255, 255, 255, 0, 0},
    {0, 255, 0, 85, 255, 255, 1, 255, 0}, // sector 1 with f = 254
    {0, 0, 255, 170, 255, 255, 0, 3, 255},
    {255, 255, 0, 42, 255, 255, 255, 252, 0},
    {0, 255, 255, 127, 255, 255, 0, 255, 250},
    {255, 0, 255, 214, 255, 255, 255, 0, 251},
    {255, 0, 100, 240, 255, 255, 255, 0, 95}, // hue -16 wrapped
    {255, 128, 0, 21, 255, 255, 255, 126, 0},
    {255, 255, 255, 0, 0, 255, 255, 255, 255},
    {128, 128, 128, 0, 0, 128, 128, 128, 128},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {10, 20, 30, 149, 170, 30, 10, 20, 30},
    {200, 150, 100, 21, 127, 200, 200, 149, 100},
    {79, 108, 127, 145, 96, 127, 79, 108, 127},
    {127, 93, 0, 31, 255, 127, 127, 93, 0},
};

TEST(Hsv, RoundTripsATableOfColours) {
  for (const HsvCase& c : kHsvTable) {
    SCOPED_TRACE(testing::Message() << c.red << ", " << c.green << ", " << c.blue);
    // Starting at 1, which no row expects, exposes outputs left unwritten, above all for the
    // greys, whose hue and saturation must be set to 0.
    uint8_t hue = 1, saturation = 1, value = 1;
    RgbToHsv(Bgra(c.red, c.green, c.blue, 0x5A), hue, saturation, value);
    EXPECT_EQ(hue, c.hue);
    EXPECT_EQ(saturation, c.saturation);
    EXPECT_EQ(value, c.value);
    uint32_t colour = 0x5A000000u | 0x00FFFFFFu;
    HsvToRgb(colour, hue, saturation, value);
    EXPECT_EQ(colour, Bgra(c.backRed, c.backGreen, c.backBlue, 0x5A)); // alpha left alone
  }
}

TEST(Hsv, RoundTripKeepsTheValueAndStaysClose) {
  // The fixed-point model loses at most 10 levels in any other channel.
  for (uint32_t red = 0; red < 256; red += 5)
    for (uint32_t green = 0; green < 256; green += 5)
      for (uint32_t blue = 0; blue < 256; blue += 5) {
        uint8_t hue, saturation, value;
        const uint32_t colour = Bgra(red, green, blue);
        RgbToHsv(colour, hue, saturation, value);
        uint32_t back = colour;
        HsvToRgb(back, hue, saturation, value);
        const uint32_t channels[] = {red, green, blue};
        const uint32_t backChannels[] = {(back >> 16) & 255, (back >> 8) & 255, back & 255};
        uint32_t backMax = 0;
        for (int i = 0; i < 3; ++i) {
          // The casts come before the subtraction because the channels are unsigned: 3 - 5 would
          // wrap to a huge number instead of giving -2.
          ASSERT_LE(std::abs(int(channels[i]) - int(backChannels[i])), 10)
              << red << ", " << green << ", " << blue;
          backMax = std::max(backMax, backChannels[i]);
        }
        ASSERT_EQ(backMax, value);
      }
}

TEST(Hsv, BandColoursOfTheEqGraph) {
  struct Band {
    uint8_t hue, saturation, value;
    uint32_t colour;
  };
  // At hue 192, 192 * 6 = 1152 = 4 * 256 + 128, halfway through sector 4, so red is half of 120.
  // Hue 255 is one step short of the full turn, which leaves blue at 2 instead of giving pure red.
  const Band bands[] = {
      {192, 255, 120, Bgra(60, 0, 120)},  {160, 255, 60, Bgra(0, 15, 60)},
      {128, 255, 120, Bgra(0, 120, 120)}, {96, 255, 60, Bgra(0, 60, 15)},
      {64, 255, 120, Bgra(60, 120, 0)},   {32, 255, 60, Bgra(60, 45, 0)},
      {255, 255, 120, Bgra(120, 0, 2)},   {224, 255, 60, Bgra(60, 0, 45)},
  };
  for (const Band& band : bands) {
    uint32_t colour = 0xFF000000u;
    HsvToRgb(colour, band.hue, band.saturation, band.value);
    EXPECT_EQ(colour, band.colour) << int(band.hue);
  }
}

TEST(Hsv, ZeroSaturationGivesAGrey) {
  for (int value : {0, 1, 127, 255}) {
    for (int hue : {0, 85, 255}) {
      uint32_t colour = 0;
      HsvToRgb(colour, uint8_t(hue), 0, uint8_t(value));
      EXPECT_EQ(colour, Bgra(value, value, value, 0));
    }
  }
}

struct FloatCase {
  float hue, saturation, value;
  uint32_t red, green, blue;
};

TEST(HsvFloat, Sectors) {
  // Hue 0.25 * 6 = 1.5, halfway through sector 1. The same 127.5 becomes 128 in a coloured result
  // but 127 in a grey, so the two paths must not share one rounding step.
  const FloatCase cases[] = {
      {0.0f, 1.0f, 1.0f, 255, 0, 0},     {0.5f, 1.0f, 1.0f, 0, 255, 255},
      {0.25f, 1.0f, 1.0f, 128, 255, 0}, // q = 127.5, rounded
      {0.75f, 1.0f, 1.0f, 128, 0, 255},  {0.5f, 0.5f, 1.0f, 128, 255, 255},
      {0.0f, 1.0f, 0.5f, 128, 0, 0},     // the value channel is rounded too
      {0.3f, 0.0f, 0.5f, 127, 127, 127}, // a grey is truncated
      {0.9999f, 1.0f, 1.0f, 255, 0, 0},
  };
  for (const FloatCase& c : cases) {
    uint32_t colour = 0x33000000u;
    HsvToRgbFloat(colour, c.hue, c.saturation, c.value);
    EXPECT_EQ(colour, Bgra(c.red, c.green, c.blue, 0x33)) << c.hue << " " << c.saturation;
  }
}

// The channels round halves to even whatever the rounding mode: v = 127.5
// gives 128, p = 95.625 gives 96.
TEST(HsvFloat, ChannelsIgnoreTheRoundingMode) {
  UnderEveryRoundingMode([] {
    uint32_t colour = 0;
    HsvToRgbFloat(colour, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(colour, Bgra(96, 128, 128, 0)) << std::fegetround();
  });
}

TEST(HsvFloat, HuesOutsideATurnWrap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // Only the fraction of a finite hue counts: -0.1 acts as 0.9, where 0.9 * 6 = 5.4 leaves blue at
  // 0.6 * 255 = 153. Adding 1 to -1e-9f rounds to exactly 1.0f, which must land on red and not in
  // a seventh sector. NaN and the infinities count as hue 0.
  const FloatCase cases[] = {
      {1.0f, 1.0f, 1.0f, 255, 0, 0},      {1.5f, 1.0f, 1.0f, 0, 255, 255},
      {7.25f, 1.0f, 1.0f, 128, 255, 0},   {-0.25f, 1.0f, 1.0f, 128, 0, 255},
      {-0.1f, 1.0f, 1.0f, 255, 0, 153},   {-1e-9f, 1.0f, 1.0f, 255, 0, 0},
      {nan, 1.0f, 1.0f, 255, 0, 0},       {infinity, 1.0f, 1.0f, 255, 0, 0},
      {-infinity, 1.0f, 1.0f, 255, 0, 0}, {1e30f, 1.0f, 1.0f, 255, 0, 0},
  };
  for (const FloatCase& c : cases) {
    uint32_t colour = 0x33000000u;
    HsvToRgbFloat(colour, c.hue, c.saturation, c.value);
    EXPECT_EQ(colour, Bgra(c.red, c.green, c.blue, 0x33)) << c.hue;
  }
}

TEST(HsvFloat, SaturationAndValueAreHeldToOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN fails every ordered comparison, so the clamp has to send it somewhere definite: as
  // saturation or value it counts as 0, giving white or black.
  const FloatCase cases[] = {
      {0.5f, 2.0f, 1.0f, 0, 255, 255},  {0.5f, -1.0f, 1.0f, 255, 255, 255},
      {0.5f, 1.0f, 3.0f, 0, 255, 255},  {0.5f, 1.0f, -3.0f, 0, 0, 0},
      {0.5f, nan, 1.0f, 255, 255, 255}, {0.5f, 1.0f, nan, 0, 0, 0},
  };
  for (const FloatCase& c : cases) {
    uint32_t colour = 0;
    HsvToRgbFloat(colour, c.hue, c.saturation, c.value);
    EXPECT_EQ(colour, Bgra(c.red, c.green, c.blue, 0)) << c.saturation << " " << c.value;
  }
}

// ---------------------------------------------------------------------------
// Colourize

struct ColorizeCase {
  // The target's alpha is a mixing amount, not opacity: 0 leaves the recoloured pixel unmixed and
  // 255 gives the target itself.
  uint32_t target;
  bool keepTargetSaturation, adjustBrightness;
  int32_t algorithm;
  uint32_t red, green, blue;
};

TEST(ColorizePixel, HueSaturationAndBrightness) {
  const uint32_t blue = Bgra(0, 0, 255, 0), darkBlue = Bgra(0, 0, 64, 0);
  const uint32_t lightBlue = Bgra(0, 0, 192, 0), yellow = Bgra(255, 230, 0, 0);
  // The pixel below has saturation 127 and value 200. Linear brightness adds the target's value
  // minus 128: 64 gives 200 - 64 = 136, and 192 gives 264, held to 255. The saturated-only kind
  // weights that step by the pixel's own saturation squared, so 169 comes out whether or not the
  // target's saturation is kept.
  const ColorizeCase cases[] = {
      {blue, false, false, 0, 100, 101, 200}, // the pixel's saturation scales the target's
      {blue, true, false, 0, 0, 2, 200},
      {yellow, false, false, 0, 200, 190, 100},
      {yellow, true, false, 0, 200, 179, 0},
      // Full brightness: a dark target darkens, a bright one lightens.
      {darkBlue, true, true, kNColorizeFullBrightness, 0, 1, 101},
      {lightBlue, true, true, kNColorizeFullBrightness, 0, 2, 228},
      {darkBlue, true, true, kNColorizeLinearBrightness, 0, 1, 136},
      {lightBlue, true, true, kNColorizeLinearBrightness, 0, 3, 255}, // clamped
      // -64 * 127 * 127 / 32768 is -31.5, truncated toward zero.
      {darkBlue, true, true, kNColorizeBrightnessOnlySaturated, 0, 1, 169},
      {lightBlue, true, true, kNColorizeBrightnessOnlySaturated, 0, 2, 231},
      {darkBlue, false, true, kNColorizeBrightnessOnlySaturated, 85, 85, 169},
      // An unknown algorithm leaves the brightness.
      {darkBlue, true, true, 3, 0, 2, 200},
      {darkBlue, true, true, -1, 0, 2, 200},
  };
  for (const ColorizeCase& c : cases) {
    uint32_t pixel = Bgra(200, 150, 100, 0x77);
    ColorizePixel(pixel, c.target, c.keepTargetSaturation, c.adjustBrightness, c.algorithm);
    EXPECT_EQ(pixel, Bgra(c.red, c.green, c.blue, 0x77))
        << std::hex << c.target << std::dec << " " << c.keepTargetSaturation << " "
        << c.adjustBrightness << " " << c.algorithm;
  }
}

TEST(ColorizePixel, OnlySaturatedPixelsChangeBrightness) {
  uint32_t pixel = Bgra(100, 100, 100);
  // A grey has saturation 0, so the weight of the brightness step is 0, though the kept target
  // saturation still turns the pixel blue.
  ColorizePixel(pixel, Bgra(0, 0, 64, 0), true, true, kNColorizeBrightnessOnlySaturated);
  EXPECT_EQ(pixel, Bgra(0, 1, 100)); // value 100 kept
}

TEST(ColorizePixel, TargetAlphaMixesWithTheTarget) {
  const uint32_t pixels[] = {Bgra(200, 150, 100, 0x77), Bgra(0, 0, 0, 0), 0xFFFFFFFFu};
  for (uint32_t original : pixels) {
    uint32_t pixel = original;
    ColorizePixel(pixel, Bgra(12, 34, 56, 255), false, true, kNColorizeFullBrightness);
    EXPECT_EQ(pixel, (original & 0xFF000000u) | Bgra(12, 34, 56, 0));
  }
  // The rows for 1, 128 and 254 fit (recoloured * (255 - alpha) + target * alpha) / 256, cut down:
  // at 128 the blue is (200 * 127 + 255 * 128) / 256 = 226. Alpha 0 must bypass this, since 100 *
  // 255 / 256 would already drop red to 99.
  const struct {
    uint32_t alpha, red, green, blue;
  } mixes[] = {{0, 100, 101, 200}, {1, 99, 100, 199}, {128, 49, 50, 226}, {254, 0, 0, 253}};
  for (const auto& mix : mixes) {
    uint32_t pixel = Bgra(200, 150, 100, 0x77);
    ColorizePixel(pixel, Bgra(0, 0, 255, mix.alpha), false, false, 0);
    EXPECT_EQ(pixel, Bgra(mix.red, mix.green, mix.blue, 0x77)) << mix.alpha;
  }
}

// ---------------------------------------------------------------------------
// Categories

TEST(CategoryColor, Table) {
  struct Case {
    NString name;
    uint32_t red, green, blue;
  };
  // Whole names are tried first, then words found anywhere in the name, then the default 79, 108,
  // 127. LowFilter shows that a word needs no separator; Dynamics Pro gets the default because
  // Dynamics counts only as a whole name.
  const Case cases[] = {
      {"Dynamics", 127, 93, 0},        {"dYnAmIcS", 127, 93, 0},
      {"Distortion", 127, 0, 0},       {"Modulation", 0, 73, 127},
      {"Stereo", 0, 127, 125},         {"Spectral", 127, 0, 50},
      {"Special", 127, 0, 0},          {"Synthesis", 127, 42, 110},
      {"Instrument", 127, 42, 110},    {"Studio", 0, 73, 127},
      {"Guitar", 127, 0, 0},           {"Stomps Main", 0, 127, 27},
      {"stomps fx", 127, 93, 0}, // the whole name wins over the word "FX"
      {"Vintage Reverb", 114, 127, 0}, {"Tape Delay", 114, 127, 0},
      {"Multiband EQ", 0, 127, 27},    {"Noise Generator", 127, 42, 110},
      {"LowFilter", 0, 127, 27},       {"SATURATION", 127, 0, 0},
      {"Limiter", 127, 0, 0},          {"Time Stretch", 127, 42, 110},
      {"Pitch Shift", 127, 0, 50},     {"Master FX", 127, 0, 0},
      {"Reverb Filter", 114, 127, 0}, // the first word listed wins
      {"Dynamics Pro", 79, 108, 127},  {"", 79, 108, 127},
      {"Other", 79, 108, 127},         {u"Dyn\u00e4mics", 127, 93, 0}, // accents are ignored too
  };
  for (const Case& c : cases)
    EXPECT_EQ(CategoryColor(c.name), Bgra(c.red, c.green, c.blue)) << Printable(c.name);
}

TEST(CategoryColor, ReadsNoUnitPastTheLength) {
  auto bytes = std::make_unique<char[]>(6);
  // Six bytes fill the block exactly, so a comparison that expects a terminator after the last
  // letter reads outside it.
  std::memcpy(bytes.get(), "Stereo", 6);
  EXPECT_EQ(CategoryColor(NString::FromLiteral(bytes.get(), 6)), Bgra(0, 127, 125));
}

} // namespace
