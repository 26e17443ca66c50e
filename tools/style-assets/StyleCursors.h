#pragma once
// The style's standard cursors, drawn at double density (twice the pixels
// of a 24- to 36-pixel pointer), white with a black edge, each with its hot
// spot in the picture's pixels.

#include <cstdint>
#include <vector>

#include "ImageCanvas.h"

constexpr int32_t kStyleCursorCount = 16;

struct StyleCursor {
  int32_t hotX, hotY;
  ImageCanvas picture;
};

// In the style's order: arrow, wait, cross, ibeam, link, no, pen, eraser,
// selection, move, size, arrowud, arrowlr, hollow, then twice the plain
// pointer that the two unnamed cursors share.
std::vector<StyleCursor> DrawStyleCursors();
