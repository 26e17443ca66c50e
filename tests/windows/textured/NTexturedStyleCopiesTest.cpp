// The per-window copies of the textured style: which instance serves a
// window of a given display scale, the copy's scale as the window's DPI
// factor times the user's Resize, the shared library of fixed resources,
// and a copy that cannot be made.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TexturedStyleFixture.h"

namespace {

double ResizeOf(const NXmlElement& document) {
  NXmlElement& element = const_cast<NXmlElement&>(document);
  return element.HasAttribute("Resize") ? element.GetAttribute().ToDouble() : -1;
}

TEST_F(TexturedStyleTest, WindowsOfOneScaleShareOneCopyOfTheFixedStyle) {
  NTexturedStyle style;
  style.SetResources(BuildLibrary(TexturedLibrary("", {}, "Resize=\"1.25\"")));
  style.ReadStyle(nullptr);
  ASSERT_DOUBLE_EQ(style.GetScale(), 1.25);

  StyledControl plain;
  ScaledControl same(1.0), first(1.5), second(1.5), doubled(2.0);
  EXPECT_EQ(style.GetForWindow(&plain), &style);
  EXPECT_EQ(style.GetForWindow(&same), &style);
  EXPECT_EQ(style.GetCopyCount(), 0);

  auto* copy = dynamic_cast<NTexturedStyle*>(style.GetForWindow(&first));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &style);
  EXPECT_EQ(style.GetForWindow(&second), copy);
  EXPECT_EQ(style.GetCopyCount(), 1);
  EXPECT_DOUBLE_EQ(copy->GetWindowScale(), 1.5);
  EXPECT_DOUBLE_EQ(copy->GetScale(), 1.5 * 1.25);
  EXPECT_EQ(&copy->GetResources(), &style.GetResources()); // the library is shared

  auto* large = dynamic_cast<NTexturedStyle*>(style.GetForWindow(&doubled));
  ASSERT_NE(large, nullptr);
  EXPECT_DOUBLE_EQ(large->GetScale(), 2.5);
  EXPECT_DOUBLE_EQ(ResizeOf(style.GetResources()), 1.25);
  EXPECT_EQ(style.GetCopyCount(), 2);

  style.ReadStyle(nullptr); // reading again drops the copies
  EXPECT_EQ(style.GetCopyCount(), 0);
  EXPECT_DOUBLE_EQ(style.GetScale(), 1.25);
}

TEST_F(TexturedStyleTest, CopyOfALoadedStyleReadsItsFileAgainAndKeepsTheSettings) {
  WriteStyleFile("Blue.nstyle", TexturedLibrary("", {}, "marker=\"Blue\""));
  NTexturedStyle style;
  style.SetFolder(FolderPath());
  NXmlElement settings;
  settings.SetAttribute("Style", NVariant(NString("Blue")));
  settings.SetAttribute("Resize", NVariant(1.25));
  style.Load(settings);
  style.ReadStyle(nullptr);

  ScaledControl doubled(2.0);
  auto* copy = dynamic_cast<NTexturedStyle*>(style.GetForWindow(&doubled));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &style);
  EXPECT_DOUBLE_EQ(copy->GetScale(), 2.5);
  EXPECT_NE(&copy->GetResources(), &style.GetResources());
  EXPECT_EQ(TextOf(copy->GetStyleName()), "Blue");
  EXPECT_DOUBLE_EQ(ResizeOf(style.GetSettings()), 1.25);

  // Without its file the next copy cannot be made: the style itself serves
  // and its settings are as they were.
  std::filesystem::remove(folder / "Blue.nstyle");
  ScaledControl tripled(3.0);
  EXPECT_EQ(style.GetForWindow(&tripled), &style);
  EXPECT_EQ(style.GetCopyCount(), 1);
  EXPECT_DOUBLE_EQ(ResizeOf(style.GetSettings()), 1.25);
  EXPECT_EQ(style.GetForWindow(&doubled), copy);
}

TEST_F(TexturedStyleTest, CopyScaleIsMeasuredFromTheDefaultDisplayScale) {
  UseDisplay(192);
  NTexturedStyle style;
  style.SetResources(BuildLibrary(TexturedLibrary("")));
  style.ReadStyle(nullptr);
  EXPECT_DOUBLE_EQ(style.GetWindowScale(), 2.0);
  EXPECT_DOUBLE_EQ(style.GetScale(), 2.0);
  ScaledControl onDefault(2.0), single(1.0);
  EXPECT_EQ(style.GetForWindow(&onDefault), &style);
  auto* copy = dynamic_cast<NTexturedStyle*>(style.GetForWindow(&single));
  ASSERT_NE(copy, &style);
  EXPECT_DOUBLE_EQ(copy->GetScale(), 1.0);
  EXPECT_EQ(ResizeOf(style.GetResources()), -1); // no "Resize" before, none after
}

} // namespace
