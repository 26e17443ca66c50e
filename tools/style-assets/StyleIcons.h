#pragma once
// The style's standard icons as coverage pictures: each a small pictogram
// drawn from a design on a 26-unit square, so the 26- and the 13-pixel sets
// come from one drawing.

#include <cstdint>
#include <vector>

constexpr int32_t kStyleIconCount = 138;

// The icon's name, index 0 to kStyleIconCount - 1 in the style's order.
const char* StyleIconName(int32_t index);

// size x size coverage bytes (0 to 255), rows from the top.
std::vector<uint8_t> DrawStyleIcon(int32_t index, int32_t size);
