/*
 * Checks how a colour adjustment is stored as XML attributes, read back, and turned into the key
 * text that identifies its effect. One Store call serves both directions, chosen by the mode in
 * the context, so a test writes a stored object and then reads the same element through a preset
 * second one. The key text doubles as a compact way to compare two adjustments.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/containers/NBuffer.h"
#include "core/containers/NVariant.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// GetKey fills an out parameter; this turns it into a value that can be compared inside an
// expectation.
std::string KeyOf(const NColorAdjustment& adjustment) {
  NString key;
  adjustment.GetKey(key);
  return Utf8(key);
}

// The three fields get values that differ from their defaults first, so a load that skipped a
// missing attribute would leave 7 or 2 behind and fail the test.
NColorAdjustment Loaded(NXmlElement& element) {
  NColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.AdjustContrast = 7;
  adjustment.ColorizeAlgorithm = 2;
  adjustment.Store(NStoreContext{0, &element});
  return adjustment;
}

TEST(NColorAdjustmentTest, DefaultsStoreNoKeyAndAMissingKeyReadsItsDefault) {
  NXmlElement element;
  NColorAdjustment defaults;
  defaults.Store(NStoreContext{NStoreContext::kWrite, &element});
  // Fields at their defaults write no attribute, so the element stays empty.
  EXPECT_TRUE(element.IsEmpty());
  const NColorAdjustment read = Loaded(element);
  EXPECT_FALSE(read.ColorizeEnable);
  EXPECT_EQ(read.Colorize, 0xFF800000u);
  EXPECT_EQ(read.AdjustContrast, 1);
  EXPECT_EQ(read.ColorizeAlgorithm, 0);
}

TEST(NColorAdjustmentTest, StoredValuesReadBack) {
  NColorAdjustment stored;
  stored.ColorizeEnable = true;
  stored.Colorize = 0x40102030u;
  stored.AdjustBrightness = -0.25;
  stored.AdjustHue = 0.5;
  stored.ColorizeBrightness = true;
  stored.ColorizeAlgorithm = 1;
  NXmlElement element;
  stored.Store(NStoreContext{NStoreContext::kWrite, &element});
  // Memory holds alpha in the top byte, the text holds it last: 0x40102030 becomes 10 20 30 and
  // then 40.
  EXPECT_EQ(Utf8(element.GetAttributeText("Colorize", "")), "10203040");
  EXPECT_EQ(Utf8(element.GetAttributeText("ColorizeAlgorithm", "")), "Linear brightness");
  const NColorAdjustment read = Loaded(element);
  EXPECT_EQ(KeyOf(read), KeyOf(stored));
  EXPECT_EQ(read.AdjustContrast, 1);
}

TEST(NColorAdjustmentTest, TextsReadThroughTheHexAndKeywordRules) {
  struct Case {
    const char* key;
    const char* text;
    uint32_t colour;
    int32_t algorithm;
  };
  // Six digits mean full alpha, eight carry alpha at the end. Keywords match without regard to
  // case, and an unknown or empty one reads as 0.
  const Case cases[] = {
      {"Colorize", "00FF00", 0xFF00FF00u, 0},
      {"Colorize", "00FF0080", 0x8000FF00u, 0},
      {"ColorizeAlgorithm", "LINEAR BRIGHTNESS", 0xFF800000u, 1},
      {"ColorizeAlgorithm", "Sepia", 0xFF800000u, 0},
      {"ColorizeAlgorithm", "", 0xFF800000u, 0},
  };
  for (const Case& c : cases) {
    NXmlElement element;
    element.SetAttribute(NXmlKey::FromText(c.key), NVariant(NString::FromAnsi(c.text)));
    const NColorAdjustment read = Loaded(element);
    EXPECT_EQ(read.Colorize, c.colour) << c.text;
    EXPECT_EQ(read.ColorizeAlgorithm, c.algorithm) << c.text;
  }
  NXmlElement green;
  green.SetAttribute("Colorize", NVariant(NString("00FF00")));
  NColorAdjustment again = Loaded(green);
  NXmlElement written;
  again.Store(NStoreContext{NStoreContext::kWrite, &written});
  // The six-digit form is accepted but not written: the alpha of FF is spelled out on the way
  // back.
  EXPECT_EQ(Utf8(written.GetAttributeText("Colorize", "")), "00FF00FF");
}

TEST(NColorAdjustmentTest, TheKeyTextNamesOnlyWhatChangesTheImage) {
  NColorAdjustment off;
  off.AdjustContrast = 1.5;
  off.ColorizeSaturation = true;
  // With colorizing off, the contrast and the saturation flag have no effect, so the key is the
  // colour alone.
  EXPECT_EQ(KeyOf(off), "800000FF");

  NColorAdjustment contrast;
  contrast.ColorizeEnable = true;
  contrast.AdjustContrast = 1.5;
  // Four numbers of four decimals follow the colour without separators: 0.0000, 1.5000, 0.0000,
  // 0.0000.
  EXPECT_EQ(KeyOf(contrast), "800000FF0.00001.50000.00000.0000");
  EXPECT_TRUE(contrast.ChangesImage());

  NColorAdjustment flags;
  flags.ColorizeEnable = true;
  flags.ColorizeBrightness = true;
  flags.ColorizeAlgorithm = 2;
  EXPECT_EQ(KeyOf(flags), "800000FF012");

  NColorAdjustment clear;
  clear.ColorizeEnable = true;
  // An alpha of 0 switches the effect off even though ColorizeEnable is set, and the key shrinks
  // to the colour again.
  clear.Colorize = 0x00800000u;
  EXPECT_FALSE(clear.ChangesImage());
  EXPECT_EQ(KeyOf(clear), "80000000");
}

} // namespace
