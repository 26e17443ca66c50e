#include "dsp/buffers/NRingBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kSideTaps = 18;
constexpr int32_t kTaps = 2 * kSideTaps + 1;
constexpr int32_t kSubPositions = 128;
constexpr double kCutoff = 0.83147;
constexpr double kWindowHalfLength = 19.25;
constexpr double kWindowShape = 10.1;

// The modified Bessel function of the first kind, order 0, by its series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    const double ratio = x / (2.0 * k);
    term *= ratio * ratio;
    sum += term;
  }
  return sum;
}

double SincKernel(double t) {
  const double arg = std::numbers::pi * kCutoff * t;
  const double sinc = t == 0 ? 1.0 : std::sin(arg) / arg;
  const double r = t / kWindowHalfLength;
  return kCutoff * sinc * BesselI0(kWindowShape * std::sqrt(1 - r * r)) / BesselI0(kWindowShape);
}

const std::array<double, kSincTableSize> kSincTable = [] {
  std::array<double, kSincTableSize> table{};
  for (int32_t m = 0; m < kSincTableSize; ++m)
    table[m] = SincKernel(double(m) / kSubPositions);
  return table;
}();

double KernelAt(int32_t entry, double fraction) {
  return kSincTable[entry] + (kSincTable[entry + 1] - kSincTable[entry]) * fraction;
}

// Moves the whole part of a fraction outside [0, 1) into the index, modulo
// the power-of-two length (an int32 wraps at a multiple of it); a NaN or
// infinite fraction counts as 0. The table is read at the fraction only.
void FoldIntoFraction(int32_t& index, double& fraction, int32_t length) {
  if (!std::isfinite(fraction)) {
    fraction = 0;
    return;
  }
  const double whole = std::floor(fraction);
  double shift = std::fmod(whole, length); // exact, below length in size
  fraction -= whole;
  if (fraction >= 1) { // a tiny negative fraction rounds up to 1
    fraction = 0;
    shift += 1;
  }
  index = static_cast<int32_t>(static_cast<uint32_t>(index) +
                               static_cast<uint32_t>(static_cast<int32_t>(shift)));
}

} // namespace

const double* const SincInterpolationTable = kSincTable.data();

bool NRingBuffer::SetLength(int32_t length) {
  if (length == mLength) return false;
  mRequestedLength = length;
  const int32_t effective = std::max(length, 1);
  // Growing keeps a larger block; shrinking moves to the canonical capacity
  // (the length below 3, else the next power of two).
  mData.SetCount(effective);
  mLength = effective;
  position = 0;
  return true;
}

float NRingBuffer::ReadSinc(int32_t index, double fraction) const {
  if (mLength == 0) return 0; // nothing stored yet
  if (!(fraction >= 0 && fraction < 1)) FoldIntoFraction(index, fraction, mLength);
  const int32_t mask = mLength - 1;
  const int32_t centre =
      static_cast<int32_t>(static_cast<uint32_t>(index) & static_cast<uint32_t>(mask));
  const double x = fraction * kSubPositions;
  const double y = kSubPositions - x;
  const int32_t xi = static_cast<int32_t>(x);
  const int32_t yi = static_cast<int32_t>(y);
  const double xf = x - xi;
  const double yf = y - yi;

  // The window's samples from the oldest (centre - 18) to the newest.
  float gathered[kTaps];
  const float* window;
  if (mLength > 2 * kSideTaps && centre >= kSideTaps && centre + kSideTaps < mLength) {
    window = mData.Items() + centre - kSideTaps;
  } else {
    for (int32_t k = 0; k < kTaps; ++k)
      gathered[k] = mData[(centre - kSideTaps + k) & mask];
    window = gathered;
  }
  const float* c = window + kSideTaps;
  double sum = c[0] * KernelAt(xi, xf);
  for (int32_t i = 0; i < kSideTaps; ++i) {
    sum += c[-1 - i] * KernelAt(kSubPositions * (i + 1) + xi, xf);
    sum += c[1 + i] * KernelAt(kSubPositions * i + yi, yf);
  }
  return static_cast<float>(sum);
}
