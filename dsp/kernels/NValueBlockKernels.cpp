/*
 * The four public functions are typed entries to two templates, so float and double share one
 * formula, each in its own precision. Elements are handled singly in ascending order, and
 * source[i] is read before destination[i] is written.
 */
#include "dsp/kernels/NValueBlockKernels.h"

namespace {

template <class T>
void Pow4(const T* source, T* destination, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Squaring the square takes two multiplications: -3 gives 9, then 81.
    const T square = source[i] * source[i];
    destination[i] = square * square;
  }
}

template <class T>
void ScaleOffset(const T* source, T* destination, int32_t count, T a, T b) {
  for (int32_t i = 0; i < count; ++i)
    destination[i] = source[i] * a + b;
}

} // namespace

void VecPow4(const float* source, float* destination, int32_t count) {
  Pow4(source, destination, count);
}

void VecPow4D(const double* source, double* destination, int32_t count) {
  Pow4(source, destination, count);
}

void VecScaleOffset(const float* source, float* destination, int32_t count, float a, float b) {
  ScaleOffset(source, destination, count, a, b);
}

void VecScaleOffsetD(const double* source, double* destination, int32_t count, double a, double b) {
  ScaleOffset(source, destination, count, a, b);
}
