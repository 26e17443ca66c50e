#include "windows/styles/NStyleImage.h"

#include "windows/styles/NStyle.h"

static_assert(NStyle::kMainColorCount == NStyleColorization::kAmountCount,
              "one amount per main colour");

uint32_t NStyleImage::ColorizeByStyle(const NStyleColorization& colorization, uint32_t colour,
                                      const NStyle& style, NStyleColorization::Amounts which) {
  uint32_t mainColours[NStyleColorization::kAmountCount];
  for (int32_t i = 0; i < NStyleColorization::kAmountCount; ++i)
    mainColours[i] = style.GetMainColor(i);
  return colorization.ColorizeByMainColors(colour, mainColours, which);
}
