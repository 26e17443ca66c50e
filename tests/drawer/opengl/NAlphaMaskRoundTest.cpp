#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"

namespace {

std::vector<int> Rows(const NAlphaMask& mask) {
  std::vector<int> values;
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = 0; x < mask.Width; ++x) values.push_back(mask.Row(y)[x]);
  return values;
}

void Blank(NAlphaMask& mask, int32_t width, int32_t height) {
  mask.Create(width, height);
  mask.Fill(0);
  mask.ClipToWhole();
}

TEST(AlphaMaskRoundRectangle, CornersAreGradedAndTheRestFull) {
  // The corner mask of radius 2: q = 1, the disc's centres the middle two.
  NAlphaMask corner;
  Blank(corner, 4, 4);
  corner.FillRoundRectangle({0, 0, 3, 3}, 2, 255);
  const int g = (255 * 256) >> 8; // coverage 1 at distance 1
  const int e = ((int(std::nearbyint(255 * (2 - std::sqrt(2.0)))) & 0xff) * 256) >> 8;
  EXPECT_EQ(Rows(corner), (std::vector<int>{e, g, g, e, g, 255, 255, g, g, 255, 255, g, e, g, g, e}));
  // Radius 1 on 2 x 2: q = 0, all full.
  NAlphaMask small;
  Blank(small, 2, 2);
  small.FillRoundRectangle({0, 0, 1, 1}, 1, 255);
  EXPECT_EQ(Rows(small), (std::vector<int>{255, 255, 255, 255}));
  // Half the value, and nothing outside the clip rectangle.
  NAlphaMask clipped;
  Blank(clipped, 4, 1);
  clipped.Clip = {1, 0, 2, 0};
  clipped.FillRoundRectangle({0, 0, 3, 0}, 0, 128);
  EXPECT_EQ(Rows(clipped), (std::vector<int>{0, 128, 128, 0}));
}

} // namespace
