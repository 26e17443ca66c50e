#pragma once
// Rounding of doubles to integers that does not depend on the floating-point
// environment, which a host may have changed.

// Nearest integer, ties to even. NaN and infinities stay as they are.
double RoundHalfEven(double value);

// Whether a whole value converts to int64_t without overflow; false for NaN.
bool FitsInt64(double value);
