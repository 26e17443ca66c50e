// The skin attribute readers: pairs in both forms, colours with and without
// alpha, the disabled alpha inherited from the parent element.

#include <gtest/gtest.h>

#include "SkinFixture.h"

namespace {

TEST(NSkinConventionsTest, PairsReadInEitherFormAndAbsentOnesKeepTheDefault) {
  struct Case {
    const char* attribute;
    NPoint expected;
  };
  // An absent attribute keeps the default {3,5}, while a present but empty one reads as {0,0}. A
  // missing or non-numeric part reads as 0, so "12" gives {12,0}, and both comma and semicolon
  // separate the parts.
  const Case cases[] = {
      {"size=\"120,40\"", {120, 40}}, {"size=\"-4;7\"", {-4, 7}}, {"size=\"12\"", {12, 0}},
      {"size=\"a,b\"", {0, 0}},       {"size=\"\"", {0, 0}},      {"", {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    auto root = ParseSkinXml(std::string("<gui><control ") + c.attribute + "/></gui>");
    EXPECT_EQ(ReadSkinPair(SkinControlElement(*root), "size", {3, 5}), c.expected);
  }
  EXPECT_EQ(Utf8Of(FormatSizePair({300, -7})), "300,-7");
}

TEST(NSkinConventionsTest, ColoursAreOpaqueWithSixDigitsAndTakeTheirAlphaFromEight) {
  struct Case {
    const char* attribute;
    uint32_t expected;
  };
  // Digits run red, green, blue, then alpha: ff800080 has alpha 80, which moves to the top byte
  // and gives 0x80FF8000. Six digits get FF there.
  const Case cases[] = {
      {"color=\"FF8000\"", 0xFFFF8000u},
      {"color=\"ff800080\"", 0x80FF8000u},
      {"color=\"Ff8000\"", 0xFFFF8000u},
      {"", 0x12345678u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    auto root = ParseSkinXml(std::string("<gui><control ") + c.attribute + "/></gui>");
    EXPECT_EQ(ReadSkinColor(SkinControlElement(*root), "color", 0x12345678u), c.expected);
  }
}

TEST(NSkinConventionsTest, TheDisabledAlphaComesFromTheParentUnlessTheElementHasOne) {
  // The first control has no disabledalpha and takes 80 from its parent. The second has 300, of
  // which the low eight bits leave 44. With neither set, the result is 30.
  auto root = ParseSkinXml("<gui disabledalpha=\"80\">"
                           "<control/><control disabledalpha=\"300\"/></gui>");
  EXPECT_EQ(ReadDisabledAlpha(SkinControlElement(*root, 0)), 80);
  EXPECT_EQ(ReadDisabledAlpha(SkinControlElement(*root, 1)), 300 & 0xFF) << "kept in 8 bits";
  auto plain = ParseSkinXml("<gui><control/></gui>");
  EXPECT_EQ(ReadDisabledAlpha(SkinControlElement(*plain)), 30);
}

} // namespace
