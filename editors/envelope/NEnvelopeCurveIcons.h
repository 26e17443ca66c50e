#pragma once
// The pictures of the envelope's curve types that the envelope graph menu
// shows in its curvature selector: each type's shape rising from the lower
// left to the upper right of a 48 x 48 coverage mask, drawn with
// anti-aliased lines, a dot where the type's curvature handle sits. GUI
// thread.

#include <cstdint>

class NAlphaMask;

// mask becomes the 48 x 48 picture of curve type (0 .. 12); another type
// leaves it cleared.
void DrawCurveTypeIcon(NAlphaMask& mask, int32_t type);
