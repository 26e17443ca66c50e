#pragma once
// Element-wise kernels of the value objects' block forms (positions turned
// into values on the audio thread). Source and destination may be the same
// buffer; a count of 0 or less does nothing. No allocation, no exception.

#include <cstdint>

// destination[i] = source[i]^4.
void VecPow4(const float* source, float* destination, int32_t count);
void VecPow4D(const double* source, double* destination, int32_t count);

// destination[i] = source[i] * a + b.
void VecScaleOffset(const float* source, float* destination, int32_t count, float a, float b);
void VecScaleOffsetD(const double* source, double* destination, int32_t count, double a, double b);
