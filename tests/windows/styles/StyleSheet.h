#pragma once
// Contact sheets of the style's built-in pictures: a page to draw them on,
// and the comparison of a sheet with its reference in
// tests/windows/styles/data. The sheet is written under the build folder
// and its path printed; a sheet that differs prints both paths: look at
// them before replacing a reference.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NImageFile.h"
#include "io/TestFolder.h"

inline NBitmap Page(int32_t width, int32_t height, uint32_t colour) {
  NBitmap page(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *page.Pixel(x, y) = colour;
  return page;
}

inline void ExpectMatchesReference(const std::string& name, NBitmap& sheet) {
  // A channel may differ by this much, and this share of the pixels by more.
  constexpr int32_t kTolerance = 8;
  constexpr double kDifferingShare = 0.01;
  const std::string output = std::string(STYLE_ASSET_OUTPUT) + "/" + name + ".png";
  const std::string reference = std::string(STYLE_ASSET_TEST_DATA) + "/" + name + ".png";
  std::filesystem::create_directories(STYLE_ASSET_OUTPUT);
  SavePNG(sheet, ToText(output));
  std::cout << "sheet " << name << ": " << output << "\n";
  if (!std::filesystem::exists(reference)) {
    ADD_FAILURE() << "no reference " << reference << "; look at " << output;
    return;
  }
  NBitmap expected;
  LoadPNGFile(expected, ToText(reference));
  ASSERT_EQ(expected.Width, sheet.Width) << reference;
  ASSERT_EQ(expected.Height, sheet.Height) << reference;
  int64_t differing = 0;
  for (int32_t y = 0; y < sheet.Height; ++y)
    for (int32_t x = 0; x < sheet.Width; ++x) {
      const uint32_t a = *sheet.Pixel(x, y), b = *expected.Pixel(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int32_t(a >> shift & 255) - int32_t(b >> shift & 255)) > kTolerance) {
          ++differing;
          break;
        }
    }
  EXPECT_LE(double(differing), kDifferingShare * double(sheet.Area()))
      << differing << " pixels differ: " << output << " against " << reference;
}
