/*
 * Checks the way of a colour scheme between preset elements, the style and the store file in the
 * user folder. The fixture loads a style without colours and hands it to the manager; the tests
 * then draw a scheme as a picture, write the style's colours into a new preset, and load presets
 * back, directly or from a store. Colours are written as RRGGBB with an optional alpha at the end,
 * but compared as numbers with the alpha in front.
 */
#include "windows/textured/NColorSchemeManager.h"

#include <gtest/gtest.h>

#include "ConfigurationFixture.h"
#include "graphics/bitmap/NBitmap.h"
#include "text/format/NColour.h"

namespace {

class ColorSchemeManagerTest : public ConfigurationTest {
protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // Loaded before the manager gets the style, so a test starts from default colours and flags.
    LoadStyle("<s Style=\"Zeza\"/>");
    schemes.SetSchemeStyle(&configStyle);
  }
  NColorSchemeManager schemes;
};

void Fill(NXmlElement& element,
          std::initializer_list<std::pair<const char*, const char*>> attributes) {
  for (const auto& [key, value] : attributes)
    element.SetAttribute(NXmlKey::FromText(key), NVariant(NString::FromAnsi(value)));
}

// Five swatches of 24 x 24 from left to right in colour order, every pixel
// exactly the colour, alpha included; absent colours are the defaults.
TEST_F(ColorSchemeManagerTest, TheSchemesPictureIsFiveSwatchesOfItsExactColours) {
  NXmlElement scheme;
  Fill(scheme, {{"MainColor0", "FF0000"}, {"MainColor1", "00FF0080"}, {"MainColor3", "10203040"}});
  NCaptionHandle caption(NString("shared"), 24);
  // A second handle on the same caption. It must keep its text when the manager edits the first
  // one.
  const NCaptionHandle other = caption;
  NString name;
  EXPECT_TRUE(schemes.GetPresetName(scheme, name)) << "listed without a name too";
  ASSERT_TRUE(schemes.GetPresetCaption(scheme, caption));
  EXPECT_EQ(Utf8(other.GetText()), "shared") << "a shared caption is copied first";
  const NCaption& shown = *caption.Get();
  ASSERT_NE(shown.OwnedImage, nullptr);
  EXPECT_EQ(shown.Image, shown.OwnedImage.get());
  EXPECT_EQ(shown.ImageKind, NCaption::kImageBitmap);
  const auto& picture = static_cast<const NBitmap&>(*shown.OwnedImage);
  ASSERT_EQ(picture.Width, 120);
  ASSERT_EQ(picture.Height, 24);
  // "00FF0080" becomes 0x8000FF00, and six digits get alpha FF. The absent third colour is an
  // opaque 7F7F7F; the absent fifth takes the fourth's red, green and blue with alpha 0, hence
  // 0x00102030.
  const uint32_t expected[5] = {0xFFFF0000u, 0x8000FF00u, 0xFF7F7F7Fu, 0x40102030u, 0x00102030u};
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 120; ++x)
      ASSERT_EQ(*picture.Pixel(x, y), expected[x / 24]) << x << ", " << y;

  NCaptionHandle none;
  ASSERT_TRUE(schemes.GetPresetCaption(scheme, none));
  EXPECT_NE(none.Get(), nullptr) << "made when there is none";
}

TEST_F(ColorSchemeManagerTest, ANewSchemeTakesTheStylesColoursAsSetAndItsFlags) {
  LoadStyle("<s Style=\"Zeza\" MainColor0=\"FF0000\" MainColor4=\"11223344\" InvertColors=\"1\"/>");
  NXmlElement preset;
  NString name("kept");
  ASSERT_TRUE(schemes.EditNewPresetInfo(preset, 3, nullptr, false, name));
  // The preset is written with all eight digits, so "FF0000" comes back as "FF0000FF".
  // EnableUpperCase is stored as "0" because the style's settings did not turn it on.
  const char* expected[][2] = {{"MainColor0", "FF0000FF"}, {"MainColor1", "7F7F7FFF"},
                               {"MainColor2", "7F7F7FFF"}, {"MainColor3", "7F7F7FFF"},
                               {"MainColor4", "11223344"}, {"InvertColors", "1"},
                               {"EnableUpperCase", "0"}};
  for (const auto& [key, value] : expected)
    EXPECT_EQ(Utf8(preset.GetAttributeText(NXmlKey::FromText(key), NString())), value) << key;
  EXPECT_FALSE(preset.HasAttribute(NXmlKey("name"))) << "nothing asked";
}

TEST_F(ColorSchemeManagerTest, LoadingASchemeSetsTheColoursUsedAndAsSetWithItsFlagDefaults) {
  // Starts with inverted colours, so the later check proves that a scheme without the attribute
  // switches them off and does not keep the style's value.
  LoadStyle("<s Style=\"Zeza\" InvertColors=\"1\"/>");
  NXmlElement partial;
  Fill(partial, {{"MainColor0", "102030"}});
  ASSERT_TRUE(schemes.LoadPresetInfo(partial));
  // The fifth colour again follows the fourth, here the default 7F7F7F, with alpha 0.
  const uint32_t expected[5] = {0xFF102030u, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu, 0x007F7F7Fu};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(configStyle.GetMainColorAsSet(i), expected[i]) << i;
    EXPECT_EQ(configStyle.GetMainColor(i), expected[i]) << i;
  }
  EXPECT_FALSE(configStyle.GetInvertColors());
  // An absent EnableUpperCase means on when a scheme is loaded, whereas absent in the style's own
  // settings it means off. The second scheme sets both flags against their defaults.
  EXPECT_TRUE(configStyle.GetEnableUpperCase()) << "absent: on";

  NXmlElement flags;
  Fill(flags, {{"InvertColors", "1"}, {"EnableUpperCase", "0"}});
  ASSERT_TRUE(schemes.LoadPresetInfo(flags));
  EXPECT_TRUE(configStyle.GetInvertColors());
  EXPECT_FALSE(configStyle.GetEnableUpperCase());
}

// The store follows the style's name in letters and digits; a preset loaded
// through the manager reaches the style and raises PresetLoaded.
TEST_F(ColorSchemeManagerTest, SchemesComeFromTheStoreOfTheStyleAndLoadThroughTheManager) {
  schemes.SetStyleName(NString("Dark Mode-2"));
  EXPECT_EQ(Utf8(schemes.GetStoreName()), "StyleSettings_DarkMode2");
  // The store must be on disk before LoadPresets reads it. The second preset has no name, so it
  // can be reached by its index alone.
  WriteSchemes("StyleSettings_DarkMode2",
               "<preset name=\"Blue\" MainColor0=\"0000FF\"/><preset MainColor0=\"00FF00\"/>");
  schemes.LoadPresets();
  struct Loaded : NEventTarget {
    void Count(NEventData&) { ++runs; }
    int32_t runs = 0;
  } loaded;
  schemes.PresetLoaded.Connect(loaded, &Loaded::Count);
  NXmlElement second;
  // Indexes start at 0, so 1 is the unnamed green preset; its "00FF00" must arrive in the style as
  // 0xFF00FF00.
  schemes.GetTopLevelPresetContent(1, second);
  ASSERT_TRUE(schemes.LoadPresetElement(second, nullptr));
  EXPECT_EQ(configStyle.GetMainColorAsSet(0), 0xFF00FF00u);
  EXPECT_EQ(loaded.runs, 1);
}

} // namespace
