#pragma once
// The style's standard icons as coverage pictures: each a small pictogram
// drawn from a design on a 26-unit square, so the 26- and the 13-pixel sets
// come from one drawing.

#include <cstdint>
#include <vector>

#include "gui/descriptions/NStandardNames.h"

constexpr int32_t kStyleIconCount = NStandardNames::kStdIconCount;

// size x size coverage bytes (0 to 255), rows from the top, of the icon
// index in the order of the standard icon names (gui/descriptions/NStandardNames.h).
std::vector<uint8_t> DrawStyleIcon(int32_t index, int32_t size);
