#pragma once
// The 32 x 32 picture of a step type on the step sequencer's type buttons:
// the step curve as an outline in the style's shape colour over columns of
// a contrasting colour, on a transparent ground. GUI thread.

#include <cstdint>

class NBitmap;

inline constexpr int32_t kStepTypeIconSize = 32;

// Draws step curve type (0 .. 36) into icon, made 32 x 32; shape is the
// style colour 1 ("shape").
void DrawStepTypeIcon(NBitmap& icon, int32_t type, uint32_t shape);
