#pragma once
// The weights of a point on an XY pad for each of its corners: the pad
// control shows them and a multiparameter blends its banks with them, so
// both compute the same numbers here.

#include <cstdint>

// Writes count (x, y) pairs, the corners in pad space (x from 0 at the left,
// y from 0 at the top): four corners sit at the pad's corners (top left, top
// right, bottom left, bottom right); any other count sits evenly on the
// inscribed circle, three as a triangle pointing up from the top centre,
// others clockwise on the screen from the right centre. Allocates nothing.
void XYPadCornerPositions(int32_t count, double* corners) noexcept;

// Writes count weights for the point (x, y) in 0..1 (y grows downwards): four
// corners weigh bilinearly; any other count sits on a circle and weighs by
// inverse distance raised to exponent, normalised to sum 1. corners, when
// given, receives count (x, y) pairs. Allocates nothing.
void XYPadCornerWeights(int32_t count, double x, double y, double* weights, double* corners,
                        double exponent) noexcept;
