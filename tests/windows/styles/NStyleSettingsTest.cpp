#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StyleFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "core/containers/NException.h"
#include "io/resources/NResourceLibrary.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/styles/StyleSettingsPresets.h"

namespace {

std::string Text(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(static_cast<char>(text.UnitAt(i)));
  return out;
}

class StyleSettingsTest : public ::testing::Test {
protected:
  void SetUp() override { StyleLibrary().LoadInto(mStyle); }
  // settings applied to the definition, then the style read.
  void Apply(NXmlElement& settings) {
    mStyle.LoadSettings(settings);
    mStyle.ReadStyle(nullptr);
  }
  std::string DefinitionText(const NXmlKey& key) {
    return Text(mStyle.GetResources().GetAttributeText(key, NString("(absent)")));
  }
  static void WriteSchemes(const std::string& storeName, const std::string& presets) {
    std::ofstream(FakeHomeEnvironment::gUser + "/" + storeName + ".presets")
        << "<" << storeName << "presets>" << presets << "</" << storeName << "presets>";
  }

  const DisplayScale mDisplay{0};
  TestStyle mStyle;
};

TEST_F(StyleSettingsTest, SettingsReachTheDefinitionAndComeBackAsStored) {
  NXmlElement settings;
  settings.SetAttribute("Resize", NVariant(NString("1.5")));
  settings.SetAttribute("ColorScheme", NVariant(NString("3")));
  settings.SetAttribute("EnableUpperCase", NVariant(NString("1")));
  settings.SetAttribute("MainColor1", NVariant(NString("FF0000")));
  settings.SetAttribute("MainColor2", NVariant(NString("FF000080")));
  Apply(settings);
  EXPECT_EQ(DefinitionText("Resize"), "1.5");
  EXPECT_EQ(DefinitionText("InvertColors"), "0");
  EXPECT_EQ(DefinitionText("EnableUpperCase"), "1");
  EXPECT_EQ(mStyle.GetMainColorAsSet(1), 0xFFFF0000u); // six digits: opaque
  EXPECT_EQ(mStyle.GetMainColorAsSet(2), 0x80FF0000u); // eight digits: RRGGBBAA
  EXPECT_EQ(mStyle.GetMainColorAsSet(0), 0xFF7F7F7Fu); // absent: the default grey
  EXPECT_EQ(mStyle.GetMainColorAsSet(4), 0x007F7F7Fu); // the grey, transparent

  NXmlElement stored;
  mStyle.StoreSettings(stored);
  EXPECT_EQ(Text(stored.GetAttributeText("MainColor2", NString())), "FF000080");
  EXPECT_EQ(Text(stored.GetAttributeText("MainColor4", NString())), "7F7F7F00");
  EXPECT_DOUBLE_EQ(stored.GetRequiredAttribute("Resize").ToDouble(), 1.5);
  EXPECT_EQ(stored.GetRequiredAttribute("ColorScheme").ToInt(), 3);
  EXPECT_TRUE(stored.GetRequiredAttribute("EnableUpperCase").ToBool());
  EXPECT_FALSE(stored.GetRequiredAttribute("InvertColors").ToBool());

  // Read into a second style, the stored settings give the same colours.
  TestStyle second;
  StyleLibrary().LoadInto(second);
  second.LoadSettings(stored);
  second.ReadStyle(nullptr);
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i)
    EXPECT_EQ(second.GetMainColorAsSet(i), mStyle.GetMainColorAsSet(i)) << i;
}

TEST_F(StyleSettingsTest, AbsentResizeIsTheTextOneAndColorSchemeReadsItsLeadingNumber) {
  struct Case {
    const char* scheme; // null: absent
    int32_t read;
    bool stored;
  } const cases[] = {{"-2", -2, false}, {nullptr, 0, true}, {"", 0, true}, {"12x", 12, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.scheme ? test.scheme : "absent");
    NXmlElement settings;
    if (test.scheme) settings.SetAttribute("ColorScheme", NVariant(NString::FromAnsi(test.scheme)));
    Apply(settings);
    EXPECT_EQ(DefinitionText("Resize"), "1");
    EXPECT_EQ(mStyle.GetColorScheme(), test.read);
    NXmlElement stored;
    mStyle.StoreSettings(stored);
    EXPECT_EQ(stored.HasAttribute("ColorScheme"), test.stored);
  }
}

TEST_F(StyleSettingsTest, InvertColorsKeepsHueAndTurnsBrightness) {
  NXmlElement settings;
  settings.SetAttribute("InvertColors", NVariant(int32_t{1}));
  settings.SetAttribute("MainColor0", NVariant(NString("FFFFFFFF")));
  settings.SetAttribute("MainColor2", NVariant(NString("000000FF")));
  settings.SetAttribute("MainColor3", NVariant(NString("FF800080")));
  Apply(settings);
  EXPECT_EQ(mStyle.GetMainColor(0), 0xFF000000u);
  EXPECT_EQ(mStyle.GetMainColor(1), 0xFF808080u); // the default grey 127
  EXPECT_EQ(mStyle.GetMainColor(2), 0xFFFFFFFFu);
  EXPECT_EQ(mStyle.GetMainColor(3), 0x80000000u); // brightest channel 255: black, alpha kept
  EXPECT_EQ(mStyle.GetMainColorAsSet(0), 0xFFFFFFFFu);
  EXPECT_TRUE(mStyle.GetInvertColors());
}

TEST_F(StyleSettingsTest, IsSameSettingsComparesOnlyWhatTheSettingsName) {
  NXmlElement settings;
  settings.SetAttribute("Resize", NVariant(1.25));
  settings.SetAttribute("MainColor1", NVariant(NString("102030FF")));
  settings.SetAttribute("MainColor2", NVariant(NString("405060FF")));
  Apply(settings);
  NXmlElement stored;
  mStyle.StoreSettings(stored);
  EXPECT_TRUE(mStyle.IsSameSettings(stored));

  struct Case {
    const char* name;
    void (*change)(NXmlElement&);
    bool same;
  } const cases[] = {
      {"main colour 2 missing", [](NXmlElement& s) { s.RemoveAttribute("MainColor2"); }, true},
      {"no colours at all",
       [](NXmlElement& s) {
         for (const NXmlKey& key :
              {NXmlKey("MainColor0"), NXmlKey("MainColor1"), NXmlKey("MainColor2"),
               NXmlKey("MainColor3"), NXmlKey("MainColor4")})
           s.RemoveAttribute(key);
       },
       true},
      {"another main colour 1",
       [](NXmlElement& s) { s.SetAttribute("MainColor1", NVariant(NString("102031FF"))); }, false},
      {"main colour 1 as six digits",
       [](NXmlElement& s) { s.SetAttribute("MainColor1", NVariant(NString("102030"))); }, true},
      {"another resize", [](NXmlElement& s) { s.SetAttribute("Resize", NVariant(1.2500001)); },
       false},
      {"resize absent", [](NXmlElement& s) { s.RemoveAttribute("Resize"); }, false},
      {"inverted", [](NXmlElement& s) { s.SetAttribute("InvertColors", NVariant(int32_t{2})); },
       false},
      {"upper case", [](NXmlElement& s) { s.SetAttribute("EnableUpperCase", NVariant(true)); },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NXmlElement changed;
    changed.Assign(stored);
    test.change(changed);
    EXPECT_EQ(mStyle.IsSameSettings(changed), test.same);
  }
}

TEST_F(StyleSettingsTest, DefaultColorsComeFromTheStylesColourScheme) {
  EXPECT_EQ(Text(StyleSettingsPresets::StoreNameFor(NString("My Style-1.x"))),
            "StyleSettings_MyStyle1x");
  WriteSchemes("StyleSettings_Night", "<preset name=\"Day\" MainColor0=\"FFFFFFFF\"/>"
                                      "<preset name=\"Dark\" MainColor0=\"000010FF\" "
                                      "InvertColors=\"1\"/>");
  NXmlElement settings;
  settings.SetAttribute("Style", NVariant(NString("Night")));
  settings.SetAttribute("SetDefaultColors", NVariant(int32_t{1}));
  settings.SetAttribute("ColorScheme", NVariant(int32_t{1}));
  settings.SetAttribute("MainColor0", NVariant(NString("FF0000FF")));
  Apply(settings);
  EXPECT_EQ(Text(settings.GetAttributeText("MainColor0", NString())), "000010FF");
  EXPECT_EQ(mStyle.GetMainColorAsSet(0), 0xFF000010u);
  EXPECT_TRUE(mStyle.GetInvertColors());
  EXPECT_EQ(mStyle.GetColorScheme(), 1);

  // A scheme the store lacks: the style's own colours.
  NXmlElement missing;
  missing.SetAttribute("Style", NVariant(NString("Night")));
  missing.SetAttribute("SetDefaultColors", NVariant(int32_t{1}));
  missing.SetAttribute("ColorScheme", NVariant(int32_t{5}));
  missing.SetAttribute("InvertColors", NVariant(int32_t{1}));
  missing.SetAttribute("MainColor3", NVariant(NString("FF0000FF")));
  Apply(missing);
  EXPECT_FALSE(missing.HasAttribute("InvertColors"));
  EXPECT_FALSE(missing.HasAttribute("MainColor3"));
  EXPECT_FALSE(mStyle.GetInvertColors());

  // Without SetDefaultColors the settings stay as they are.
  NXmlElement plain;
  plain.SetAttribute("Style", NVariant(NString("Night")));
  plain.SetAttribute("ColorScheme", NVariant(int32_t{5}));
  plain.SetAttribute("MainColor3", NVariant(NString("FF0000FF")));
  mStyle.ApplyDefaultColors(plain);
  EXPECT_TRUE(plain.HasAttribute("MainColor3"));
}

TEST_F(StyleSettingsTest, SettingsNeedTheResources) {
  TestStyle empty;
  NXmlElement settings;
  try {
    empty.LoadSettings(settings);
    ADD_FAILURE() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Style resources have not been loaded.");
    EXPECT_EQ(error.GetCode(), 0);
  }
}

} // namespace
