/*
 * Checks the per-pixel blend operators against fixed expected pixels and against formulas
 * recomputed in the test. Blend turns a run-time mode into a template argument through the
 * dispatcher and runs both operator families on separate copies of the destination, so one
 * expected value can be demanded of both. The exhaustive AlphaBlend sweep skips that path and
 * calls the colour operator directly. Expected values rest on integer arithmetic that rounds down,
 * so a change of rounding in an operator shows up as a channel that is off by one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NBlendModes.h"

namespace blendmodestest {

// Blue sits in the lowest byte and alpha in the highest. Nothing is masked, so each argument must
// stay within 0 to 255 or it spills into the next channel.
constexpr uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return blue | green << 8 | red << 16 | alpha << 24;
}
constexpr uint32_t Grey(uint32_t level, uint32_t alpha = 255) {
  return Bgra(level, level, level, alpha);
}

// Prints the channels in the argument order of Bgra, so a failure message can be compared directly
// with a table row.
std::string Show(uint32_t pixel) {
  char text[32];
  std::snprintf(text, sizeof text, "(%u, %u, %u, %u)", pixel & 255, pixel >> 8 & 255,
                pixel >> 16 & 255, pixel >> 24);
  return text;
}

// Both operator families on one pixel: the colour form with the alpha, and
// the sampled form with white of that alpha as the modulation.
struct Blended {
  uint32_t byColour;
  uint32_t bySample;
  // Starts as the source pixel and is passed to the sampled operator as an lvalue; afterwards its
  // alpha byte holds the weight the operator worked out.
  uint32_t sample;
};

// Both results start as the destination because the operators blend in place. For Copy no operator
// runs, so the destination comes back unchanged and callers have to leave that mode out.
Blended Blend(BlendMode mode, uint32_t source, uint32_t destination, uint32_t alpha) {
  Blended result{destination, destination, source};
  // Without this flag, a mode the dispatcher passed over would return the plain destination and
  // satisfy any case that expects no change.
  bool drew = false;
  DispatchBlendMode("blend", mode, [&]<BlendMode Mode>() {
    drew = true;
    if constexpr (Mode != BlendMode::Copy) {
      BlendPixel<Mode>(source, result.byColour, alpha);
      // The shift keeps only the low eight bits of alpha: 0x1FF reaches this form as 255, while
      // the colour form above receives the whole number.
      BlendSample<Mode>(alpha << 24 | 0xFFFFFFu, result.bySample, result.sample);
    }
  });
  EXPECT_TRUE(drew);
  return result;
}

struct WorkedValue {
  BlendMode mode;
  uint32_t source, destination, alpha, expected;
};

TEST(BlendOperators, WorkedValuesOfEveryModeInBothFamilies) {
  using enum BlendMode;
  const uint32_t green = Bgra(0, 255, 0, 255);
  const uint32_t paleGreen = Bgra(100, 200, 100, 255); // hue 85, saturation 127, value 200
  const uint32_t brown = Bgra(40, 80, 160, 77);        // hue 14, saturation 191, value 160
  // The weight is ((source alpha + 1) * alpha) >> 8. In the first row that is 201 * 255 >> 8 =
  // 200, so blue becomes (100 * 55 + 10 * 200) >> 8 = 29 and the destination alpha 130 stays. In
  // the Overlay rows the weight is 128: alpha 200 + 128 is capped at 255, and 20 + 128 gives 148.
  const WorkedValue cases[] = {
      {AlphaBlend, Bgra(10, 20, 30, 200), Bgra(100, 110, 120, 130), 255, Bgra(29, 39, 49, 130)},
      {AlphaBlend, Grey(90), Grey(10, 3), 255, Grey(90, 3)},
      {AlphaBlend, Grey(90), Grey(10), 0, Grey(10)},
      {Combine, Grey(255), Grey(127), 255, Grey(254)},
      {Combine, Grey(0), Grey(128), 255, Grey(0)},
      {Combine, Grey(0), Grey(255), 255, Grey(254)},
      {Combine, Bgra(255, 0, 0, 255), Bgra(127, 128, 255, 9), 255, Bgra(254, 0, 254, 9)},
      {Modulate, Grey(200), Grey(100), 255, Grey(78)},
      {Modulate, Bgra(7, 99, 201, 255), Grey(255), 255, Bgra(7, 99, 201, 255)},
      {Screen, Grey(0), Grey(0), 255, Grey(0)},
      {Screen, Grey(100), Grey(100), 255, Grey(161)},
      {ModulateScreen, Grey(200), Bgra(0, 128, 255, 40), 255, Bgra(0, 163, 255, 40)},
      {ScreenModulate, Grey(200), Bgra(0, 128, 255, 40), 255, Bgra(200, 163, 200, 40)},
      {Color, paleGreen, brown, 255, Bgra(40, 160, 40, 77)},
      {ColorWithSaturation, paleGreen, brown, 255, Bgra(80, 160, 80, 77)},
      {ColorWithSaturation, green, Grey(255), 255, Bgra(0, 255, 1, 255)},
      {ColorMulSaturation, paleGreen, brown, 255, Bgra(100, 160, 100, 77)},
      {CopyS, paleGreen, brown, 255, Bgra(80, 106, 160, 77)},
      {CopyV, paleGreen, brown, 255, Bgra(50, 99, 200, 77)},
      {Overlay, Bgra(10, 20, 30, 255), Grey(0, 0), 128, Bgra(10, 20, 30, 128)},
      {Overlay, Bgra(10, 20, 30, 255), Grey(100, 200), 128, Bgra(54, 59, 64, 255)},
      {Overlay, Bgra(10, 20, 30, 255), Grey(100, 20), 128, Bgra(54, 59, 64, 148)},
      {Invert, Bgra(0, 0, 0, 255), Bgra(10, 20, 30, 60), 255, Bgra(245, 235, 225, 60)},
      {Invert, Bgra(0, 0, 0, 255), Bgra(10, 20, 30, 60), 128, Bgra(127, 127, 127, 60)},
      {Add, Grey(100), Grey(200), 128, Grey(250)},
      {Add, Grey(100), Grey(200), 255, Grey(255)},
      {Subtract, Grey(100), Grey(200), 255, Grey(100)},
      {Subtract, Grey(250), Grey(100), 255, Grey(0)},
      {Average, Bgra(10, 20, 30, 255), Grey(0, 0), 128, Bgra(10, 20, 30, 128)},
      {Average, Bgra(10, 20, 30, 255), Bgra(100, 60, 31, 9), 255, Bgra(55, 40, 30, 9)},
      {Min, Bgra(10, 200, 100, 255), Grey(50), 255, Bgra(10, 50, 50, 255)},
      {Max, Bgra(10, 200, 100, 255), Grey(50), 255, Bgra(50, 200, 100, 255)},
      {Lighten, Bgra(255, 0, 0, 255), Grey(0), 255, Grey(255)},
      {Lighten, Bgra(100, 0, 0, 255), Bgra(50, 100, 200, 255), 255, Bgra(63, 127, 255, 255)},
      {Darken, Bgra(100, 0, 0, 255), Bgra(50, 100, 200, 255), 255, Bgra(11, 22, 45, 255)},
      {Darken, Grey(0), Bgra(50, 100, 200, 255), 255, Grey(0)},
      {Difference, Grey(10), Grey(200), 255, Grey(0)},
      {Difference, Bgra(200, 10, 0, 255), Bgra(50, 0, 0, 255), 255, Bgra(150, 10, 0, 255)},
      {IncContrast, Grey(0), Bgra(200, 128, 127, 255), 255, Bgra(255, 144, 127, 255)},
      {IncContrast, Grey(0), Grey(50), 255, Grey(0)},
      {IncContrast, Grey(255), Bgra(3, 128, 250, 255), 255, Bgra(3, 128, 250, 255)},
      {DecContrast, Grey(0), Bgra(0, 90, 255, 255), 255, Grey(127)},
      {DecContrast, Grey(128), Grey(0), 255, Grey(64)},
      {LightenByContrast, Grey(255), Bgra(0, 1, 200, 255), 255, Grey(255)},
      {DarkenByContrast, Grey(0), Bgra(255, 1, 200, 255), 255, Grey(0)},
  };
  for (const WorkedValue& c : cases) {
    const Blended result = Blend(c.mode, c.source, c.destination, c.alpha);
    const std::string name = "mode " + std::to_string(static_cast<int32_t>(c.mode)) + ", " +
                             Show(c.source) + " over " + Show(c.destination);
    // Comparing the printed forms makes a mismatch show its four channels instead of one large
    // integer.
    EXPECT_EQ(Show(result.byColour), Show(c.expected)) << "colour: " << name;
    EXPECT_EQ(Show(result.bySample), Show(c.expected)) << "sample: " << name;
  }
}

TEST(BlendOperators, WeightedWriteOfEveryChannelPairAndWeight) {
  // An opaque colour under alpha w has the weight w; AlphaBlend then writes
  // mix(d, s, w) into every channel, the short paths at 0 and 255 exact.
  const auto mix = [](uint32_t d, uint32_t s, uint32_t w) {
    // The two weights divide by 256 but add up to 255, so the general formula would lose one even
    // at full weight: 200 * 255 >> 8 is 199. That is why 0 and 255 need their own branches. In
    // between the loss is expected: 200 over 200 at weight 128 gives 199.
    return w == 0 ? d : w == 255 ? s : (d * (255 - w) + s * w) >> 8;
  };
  for (uint32_t w = 0; w < 256; ++w)
    for (uint32_t s = 0; s < 256; ++s)
      for (uint32_t d = 0; d < 256; ++d) {
        // The complements give the three channels different pairs of inputs, so an operator that
        // swaps channels or lets one carry into its neighbour cannot pass the whole sweep. The
        // alpha of 99 must survive each write.
        uint32_t pixel = Bgra(d, 255 - d, d, 99);
        BlendPixel<BlendMode::AlphaBlend>(Bgra(s, 255 - s, 255 - s, 255), pixel, w);
        // ASSERT ends the test at the first mismatch; the loops cover 256 * 256 * 256
        // combinations, far too many to report one by one.
        ASSERT_EQ(pixel, Bgra(mix(d, s, w), mix(255 - d, 255 - s, w), mix(d, 255 - s, w), 99))
            << w << " " << s << " " << d;
      }
}

TEST(BlendOperators, WeightOfTheSourceAlphaAndTheAlphaArgument) {
  // Overlay over a transparent pixel writes the weight as the alpha.
  const struct {
    // A source alpha of 254 under 255 gives 255 * 255 >> 8 = 254, and 0 under 255 gives 255 >> 8 =
    // 0. The 0x1FF row requires that bits above the low eight of the alpha argument leave the
    // weight at 255.
    uint32_t sourceAlpha, alpha, weight;
  } cases[] = {{255, 255, 255}, {0, 255, 0},     {0, 77, 0},       {254, 255, 254},
               {255, 128, 128}, {200, 255, 200}, {255, 0x1FF, 255}};
  for (const auto& c : cases) {
    const Blended result = Blend(BlendMode::Overlay, Bgra(1, 2, 3, c.sourceAlpha), 0, c.alpha);
    EXPECT_EQ(result.byColour, Bgra(1, 2, 3, c.weight)) << c.sourceAlpha << " " << c.alpha;
    EXPECT_EQ(result.bySample, Bgra(1, 2, 3, c.weight)) << c.sourceAlpha << " " << c.alpha;
    EXPECT_EQ(result.sample, Bgra(1, 2, 3, c.weight)) << "the sample keeps its weight";
  }
}

TEST(BlendOperators, OnlyOverlayAndAverageWriteTheAlpha) {
  const uint32_t sources[] = {Bgra(10, 200, 90, 255), Bgra(250, 3, 128, 130), Grey(255), Grey(0),
                              Bgra(77, 77, 0, 1)};
  // Alpha 0 and 1 stand side by side because the rule for transparent destinations applies at
  // exactly 0; 250 lets Overlay's sum pass 255.
  const uint32_t destinations[] = {Bgra(40, 80, 160, 0), Bgra(40, 80, 160, 1),
                                   Bgra(255, 0, 128, 128), Grey(0, 250), Grey(255, 255)};
  for (int32_t value = 1; value < kBlendModeCount; ++value) {
    const BlendMode mode = BlendMode(value);
    // Blend runs no operator for Copy, so there is no result to check.
    if (mode == BlendMode::Copy) continue;
    for (uint32_t alpha : {0u, 1u, 100u, 255u})
      for (uint32_t source : sources)
        for (uint32_t destination : destinations) {
          const Blended result = Blend(mode, source, destination, alpha);
          // The product is formed before the shift: source alpha 130 under alpha 100 gives 131 *
          // 100 >> 8 = 51.
          const uint32_t w = ((source >> 24) + 1) * alpha >> 8, dA = destination >> 24;
          // Over a transparent pixel these two modes replace the alpha with the weight, even a
          // weight of 0. Over any other pixel Average keeps the destination alpha and Overlay adds
          // to it.
          const bool takesColour =
              (mode == BlendMode::Overlay || mode == BlendMode::Average) && dA == 0;
          uint32_t expectedAlpha = dA;
          if (takesColour)
            expectedAlpha = w;
          else if (mode == BlendMode::Overlay)
            expectedAlpha = std::min(dA + w, 255u);
          EXPECT_EQ(result.byColour >> 24, expectedAlpha)
              << value << " " << Show(source) << " over " << Show(destination) << " " << alpha;
          // Compares whole pixels, so the alpha check above and the weight 0 check below hold for
          // the sampled form too.
          EXPECT_EQ(result.bySample, result.byColour)
              << value << " " << Show(source) << " over " << Show(destination) << " " << alpha;
          // The transparent case is left out because Overlay writes the source colour there even
          // at weight 0, which changes the pixel although its alpha stays 0.
          if (w == 0 && !takesColour) {
            EXPECT_EQ(result.byColour, destination) << "weight 0 changes nothing: " << value;
          }
        }
  }
}

} // namespace blendmodestest
