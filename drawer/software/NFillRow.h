#pragma once
// The row of the filled shapes under AlphaBlend: one colour mixed into a run
// of pixels by one weight, four pixels at a time; bit for bit what
// BlendPixel<BlendMode::AlphaBlend> writes for that weight.

#include <cstdint>

// count pixels of destination take colour's blue, green and red mixed in by
// weight (1 to 254); their alpha stays.
void AlphaBlendFillRow(uint32_t* destination, uint32_t colour, uint32_t weight, int32_t count);
