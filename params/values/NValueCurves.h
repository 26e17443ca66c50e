#pragma once
// The curves between the fraction of a range and a position that give the
// small end of a range most of a control's travel, as layers over a double
// value class whose Denormalize is min + span * Unshape(position). A curved
// value steps finely in positions: one fine step is 1/4000 of the travel,
// wherever the value stands.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

inline double FourthRootShape(double fraction) {
  return std::sqrt(std::sqrt(fraction));
}

inline double FourthPowerUnshape(double position) {
  const double square = position * position;
  return square * square;
}

// A fraction f sits at the position f^(1/4): the first 1/16 of the range
// fills half of the travel.
template <class Base>
class NFourthRootCurve : public Base {
public:
  using Base::Base;

  bool StepFine(int32_t count) override { return this->StepFineInPositions(count); }
  double Shape(double fraction) const override { return FourthRootShape(fraction); }
  double Unshape(double position) const override { return FourthPowerUnshape(position); }
  void UnshapeBlock(double* block, int32_t count) const noexcept override {
    gSimdKernels.VecPow4D(block, block, count);
  }
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override {
    gSimdKernels.VecPow4(block, block, count);
  }
  // x^4 span + min in one pass over the block.
  void DenormalizeBlock(double* block, int32_t count) const noexcept override {
    gSimdKernels.VecPow4ScaleOffsetD(block, block, count, double(this->mMax) - double(this->mMin),
                                     double(this->mMin));
  }
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override {
    gSimdKernels.VecPow4ScaleOffset(block, block, count, float(this->mMax - this->mMin),
                                    float(this->mMin));
  }
};

// A fraction f sits at the position sqrt(f): the first quarter of the range
// fills half of the travel.
template <class Base>
class NSquareRootCurve : public Base {
public:
  using Base::Base;

  bool StepFine(int32_t count) override { return this->StepFineInPositions(count); }
  double Shape(double fraction) const override { return std::sqrt(std::max(0.0, fraction)); }
  double Unshape(double position) const override { return position * position; }
  void UnshapeBlock(double* block, int32_t count) const noexcept override {
    if (count > 0) ippsSqr_64f_I(block, count);
  }
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override {
    if (count > 0) ippsSqr_32f_I(block, count);
  }
  // x^2 span + min in one pass over the block.
  void DenormalizeBlock(double* block, int32_t count) const noexcept override {
    gSimdKernels.VecSquareScaleOffsetD(block, block, count, double(this->mMax) - double(this->mMin),
                                       double(this->mMin));
  }
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override {
    gSimdKernels.VecSquareScaleOffset(block, block, count, float(this->mMax - this->mMin),
                                      float(this->mMin));
  }
};
