#pragma once
// The in-place square and exponential primitives of the vector library that
// the value objects' block forms use, as plain loops. Results follow the
// library's convention: 0 for success, a negative status for bad arguments
// (the data is then left untouched).

#include <cstdint>

using IppStatus = int;

constexpr IppStatus ippStsNoErr = 0;
constexpr IppStatus ippStsSizeErr = -6;    // length 0 or less
constexpr IppStatus ippStsNullPtrErr = -8; // no data

IppStatus ippsSqr_64f_I(double* sourceDestination, int length);
IppStatus ippsSqr_32f_I(float* sourceDestination, int length);
IppStatus ippsExp_64f_I(double* sourceDestination, int length);
IppStatus ippsExp_32f_I(float* sourceDestination, int length);
