#pragma once
// A styled rectangle as styles describe their elements: a flat or two-colour
// gradient fill and a border whose corners are square, rounded or cut.
// NDrawer::PaintBevelFrame draws it. The values are those of the style
// definitions' "gradienttype" and "cornertype" keys, in this order.

#include <cstdint>

#include "drawer/NBlendMode.h"
#include "drawer/NColor.h"
#include "drawer/NRect.h"

enum class GradientType : int32_t {
  Vertical = 0,                 // first colour at the top, second at the bottom
  VerticalInverted = 1,         // second at the top, first at the bottom
  VerticalDouble = 2,           // upper half first to second, lower half back
  VerticalDoubleInverted = 3,   // upper half second to first, lower half back
  Horizontal = 4,               // first colour at the left, second at the right
  HorizontalInverted = 5,       // second at the left, first at the right
  HorizontalDouble = 6,         // left half first to second, right half back
  HorizontalDoubleInverted = 7, // left half second to first, right half back
};

enum class CornerType : int32_t {
  Normal = 0,
  Round = 1,
  RoundExterior = 2,
  RoundLeftLine = 3,
  RoundRightLine = 4,
  RoundLeftRightLine = 5,
  RoundTopLine = 6,
  RoundBottomLine = 7,
  RoundTopBottomLine = 8,
  Triangle = 9,
  TriangleExterior = 10,
};

struct NRectangleStyle {
  NRect Rect;
  BlendMode BorderMode = BlendMode::AlphaBlend;
  BlendMode FillMode = BlendMode::AlphaBlend;
  int32_t BorderWidth = 0; // pixels
  int32_t CornerSize = 0;  // pixels
  // The border is drawn only when its alpha is not 0.
  NColor BorderColor;
  // The fill is drawn only when its alpha is not 0; a second colour equal to
  // it makes the fill flat, any other a gradient from the first to it.
  NColor FillColor;
  NColor SecondFillColor;
  GradientType Gradient = GradientType::Vertical;
  CornerType Corner = CornerType::Normal;
};
