#pragma once
// The row of the commonest blit, AlphaBlend of bitmap pixels, four pixels at
// a time; bit for bit what BlendPixel<BlendMode::AlphaBlend> writes.

#include <cstdint>

// count source pixels into destination under the global alpha (its low 8
// bits count).
void AlphaBlendRow(uint32_t* destination, const uint32_t* source, int32_t count, uint32_t alpha);
