// Cubic resampling at 32.32 fixed-point positions. Compiled once per
// instruction set; see NSimdVector.h.

#include "dsp/kernels/table/NFixedPointRamp.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdVector.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

constexpr int32_t kStackPositions = 1024;
constexpr double kFixedOne = 4294967296.0; // 2^32

// The fraction's low 32 bits as a float in [0, 1): one rounding, through the
// exact double.
float Fraction(int64_t position) {
  return static_cast<float>(static_cast<double>(static_cast<uint32_t>(position)) / kFixedOne);
}

int32_t Index(int64_t position) {
  return static_cast<int32_t>(position >> 32);
}

// Catmull-Rom through s1 and s2 at fraction f, s0 and s3 their neighbours.
template <typename X>
X CatmullRom(X s0, X s1, X s2, X s3, X f) {
  const X half = Splat(f, 0.5f);
  const X a = Mul(half, Sub(s2, s0));
  const X b = Fma(Splat(f, -0.5f), s3, Fma(Splat(f, -2.5f), s1, Fma(Splat(f, 2.0f), s2, s0)));
  const X c = Mul(half, Fma(Splat(f, 3.0f), Sub(s1, s2), Sub(s3, s0)));
  return Fma(f, Fma(f, Fma(f, c, b), a), s1);
}

// One group of kFloatLanes outputs: contiguous loads when the indices run on
// by one, otherwise the samples gathered lane by lane; the values agree.
void ResampleGroup(float* dst, const float* source, const int64_t* positions) {
  float fractions[kFloatLanes];
  int32_t first = Index(positions[0]);
  bool contiguous = true;
  for (int k = 0; k < kFloatLanes; ++k) {
    fractions[k] = Fraction(positions[k]);
    contiguous = contiguous && Index(positions[k]) == first + k;
  }
  VF s[4];
  if (contiguous) {
    for (int tap = 0; tap < 4; ++tap)
      s[tap] = Load(source + first + tap - 1);
  } else {
    float taps[4][kFloatLanes];
    for (int k = 0; k < kFloatLanes; ++k)
      for (int tap = 0; tap < 4; ++tap)
        taps[tap][k] = source[Index(positions[k]) + tap - 1];
    for (int tap = 0; tap < 4; ++tap)
      s[tap] = Load(taps[tap]);
  }
  Store(dst, CatmullRom(s[0], s[1], s[2], s[3], Load(fractions)));
}

void ResampleAt(float* dst, const float* source, const int64_t* positions, int32_t count) {
  int32_t i = 0;
  for (; i + kFloatLanes <= count; i += kFloatLanes)
    ResampleGroup(dst + i, source, positions + i);
  for (; i < count; ++i) {
    const float* s = source + Index(positions[i]) - 1;
    dst[i] = CatmullRom(s[0], s[1], s[2], s[3], Fraction(positions[i]));
  }
}

} // namespace

// Positions a chunk at a time on the stack: the same ramp as one array, with
// no heap and no pass over a long array of positions written just before.
void VecResampleCubic(float* dst, int32_t count, const float* source, int32_t sourceLength,
                      double start, double step) {
  if (count <= 0) return;
  alignas(32) int64_t positions[kStackPositions];
  NFixedRamp ramp = StartFixedRamp(start, step, sourceLength);
  int32_t done = 0;
  while (done < count) {
    const int32_t chunk = count - done < kStackPositions ? count - done : kStackPositions;
    const int32_t usable = FillFixedPositions(positions, chunk, ramp);
    ResampleAt(dst + done, source, positions, usable);
    done += usable;
    if (usable < chunk) break;
  }
  ippsZero_32f(dst + done, count - done);
}

} // namespace N_KERNEL_NAMESPACE
