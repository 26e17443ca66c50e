/*
 * Checks filling and copying rectangles of four-byte pixels against a buffer whose spare pixels
 * keep a marker value. A write outside the requested region changes a marker and fails the test.
 * Negative row steps and refused arguments are covered as well.
 */
#include "platform/ipp/NIppImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 5 x 4 image of 32-bit pixels in a buffer with a guard pixel past each
// row (stride 6) and after the last.
struct Image {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(6 * 4 + 1, 0xEEEEEEEEu);
  Ipp8u* At(int32_t x, int32_t y) { return reinterpret_cast<Ipp8u*>(&pixels[y * 6 + x]); }
  // Steps count in bytes, not pixels: six pixels of four bytes are 24.
  static constexpr int kStep = 6 * 4;
};

TEST(NIppImageTest, SetAndCopyWriteTheRegionRowByRowAndNothingElse) {
  Image image;
  const Ipp8u value[4] = {1, 2, 3, 4};
  ASSERT_EQ(ippiSet_8u_C4R(value, image.At(1, 1), Image::kStep, {3, 2}), ippStsNoErr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
      // The bytes 1, 2, 3, 4 in memory read as 0x04030201 on a little-endian processor.
      EXPECT_EQ(image.pixels[y * 6 + x], inside ? 0x04030201u : 0xEEEEEEEEu) << x << "," << y;
    }
  Image target;
  // The source is one column wider than the filled region, so the fourth pixel of each copied row
  // must carry the marker.
  ASSERT_EQ(ippiCopy_8u_C4R(image.At(1, 1), Image::kStep, target.At(0, 2), Image::kStep, {4, 2}),
            ippStsNoErr);
  EXPECT_EQ(target.pixels[2 * 6], 0x04030201u);
  EXPECT_EQ(target.pixels[2 * 6 + 3], 0xEEEEEEEEu) << "copied from outside the set region";
  EXPECT_EQ(target.pixels[3 * 6 + 4], 0xEEEEEEEEu);
  EXPECT_EQ(target.pixels[24], 0xEEEEEEEEu);
}

TEST(NIppImageTest, NegativeStepsWalkUpAndBadArgumentsWriteNothing) {
  Image image;
  // The first pixel of each row holds its row number, which shows where a row ended up.
  for (int32_t y = 0; y < 4; ++y)
    image.pixels[y * 6] = uint32_t(y);
  // Rows 0 to 2 moved down by one, last row first, within one image.
  ASSERT_EQ(ippiCopy_8u_C4R(image.At(0, 2), -Image::kStep, image.At(0, 3), -Image::kStep, {1, 3}),
            ippStsNoErr);
  // The order matters: row 2 goes to 3, then 1 to 2, then 0 to 1. Starting at the top would
  // overwrite row 1 before it is read and spread the 0 downwards.
  EXPECT_EQ(image.pixels[3 * 6], 2u);
  EXPECT_EQ(image.pixels[1 * 6], 0u);

  const Ipp8u value[4] = {9, 9, 9, 9};
  EXPECT_EQ(ippiSet_8u_C4R(value, nullptr, Image::kStep, {1, 1}), ippStsNullPtrErr);
  EXPECT_EQ(ippiSet_8u_C4R(value, image.At(0, 0), Image::kStep, {0, 1}), ippStsSizeErr);
  // Three pixels need 12 bytes, more than the step of 8, so rows would overlap. The copy below
  // fails on its target step in the same way: 8 bytes against 4.
  EXPECT_EQ(ippiSet_8u_C4R(value, image.At(0, 0), 8, {3, 2}), ippStsStepErr);
  EXPECT_EQ(ippiCopy_8u_C4R(image.At(0, 0), Image::kStep, image.At(0, 1), 4, {2, 2}),
            ippStsStepErr);
  EXPECT_EQ(image.pixels[1], 0xEEEEEEEEu);
}

} // namespace
