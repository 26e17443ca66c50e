/*
 * Computes blocks of samples one element at a time over buffers the caller owns: mixing and
 * panning, filters, resampling, waveshaping and wavetable reads. Nothing is kept between calls
 * inside the code; whatever must carry into the next block travels through a return value, as in
 * the ramps, or through a pointer such as the biquad states, the scramble key or the shaper state.
 * The shaper entry points turn run-time numbers into template arguments, so the choice of curve is
 * settled outside the sample loop. The oscillator reads share two interpolators, which rely on
 * guard entries around the table. A count of zero runs no iterations.
 */
#include "bench/reference/NScalarKernels.h"

#include <cmath>

namespace scalar {

void Negate(float* buffer, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    buffer[i] = -buffer[i];
}

// The upper bound is applied first, so lo wins if the bounds cross. A NaN fails the first
// comparison and becomes hi before the lower test.
void Clamp(float* dst, const float* src, int32_t count, float lo, float hi) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = src[i] < hi ? src[i] : hi;
    dst[i] = x > lo ? x : lo;
  }
}

// floor rounds down, so negative input also lands in the unit range: -0.25 gives 0.75. A tiny
// negative such as -1e-9 rounds up to exactly 1.
void Frac(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[i] - std::floor(src[i]);
}

// Returns the value one step past the last one written, ready to be the next block's start: start
// 0, step 0.25 and count 4 write 0, 0.25, 0.5, 0.75 and return 1. Summing in double keeps the
// drift small.
double Ramp(float* dst, int32_t count, double start, double step) {
  double v = start;
  for (int32_t i = 0; i < count; ++i, v += step)
    dst[i] = static_cast<float>(v);
  return v;
}

// The index is widened before the multiplication, so a long block with a large stride doesn't
// overflow 32 bits.
void GatherStrided(float* dst, const float* src, int32_t count, int32_t stride) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[static_cast<int64_t>(i) * stride];
}

void MulAdd(float* acc, const float* src, int32_t count, float c) {
  for (int32_t i = 0; i < count; ++i)
    acc[i] += src[i] * c;
}

void LinComb(float* dst, const float* a, const float* b, int32_t count, float ga, float gb) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = a[i] * ga + b[i] * gb;
}

// The gain advances in double and is rounded to float only for the product. As with Ramp, the
// returned gain continues the next block.
double MulRamp(float* dst, const float* src, int32_t count, double start, double step) {
  double g = start;
  for (int32_t i = 0; i < count; ++i, g += step)
    dst[i] = static_cast<float>(g) * src[i];
  return g;
}

// Multiplies x by the conjugate of y on interleaved real and imaginary parts; count is in complex
// pairs, not floats. For x = 1+2i and y = 3+4i the result is 11+2i. Both parts are computed before
// either is stored, so dst may be x or y itself.
void ComplexMulConj(float* dst, const float* x, const float* y, int32_t count) {
  for (int32_t k = 0; k < 2 * count; k += 2) {
    const float re = x[k] * y[k] + x[k + 1] * y[k + 1];
    const float im = x[k + 1] * y[k] - x[k] * y[k + 1];
    dst[k] = re;
    dst[k + 1] = im;
  }
}

void Cube(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[i] * src[i] * src[i];
}

void PowerSum2(float* dst, const float* a, const float* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = a[i] * a[i] + b[i] * b[i];
}

void Add(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] += src[i];
}

void AddToDouble(double* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] += src[i];
}

// XORs the buffer with a byte sequence that depends only on the starting key, so a second run from
// the same key restores the data. The advanced key is written back, so splitting a buffer over
// several calls gives the same bytes as one call.
void ScrambleBytes(uint8_t* buffer, int32_t length, uint8_t* key) {
  uint8_t k = *key;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] ^= k;
    k = static_cast<uint8_t>(static_cast<uint8_t>(k + 0x9D) ^ 0x5C);
  }
  *key = k;
}

// Each sample passes through every section before the next sample starts, the output of one
// section being the input of the next. The states are updated in place and must be kept between
// blocks; with no sections the input is copied.
void BiquadCascadeDf2t(const double* coefficients, double* states, int32_t sections,
                       const float* src, float* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    double x = src[i];
    for (int32_t s = 0; s < sections; ++s) {
      const double* c = coefficients + 5 * s;
      double* z = states + 2 * s;
      const double y = c[0] * x + z[0];
      // This must come before the next line, because it needs z[1] from the previous sample.
      z[0] = c[1] * x + c[3] * y + z[1];
      z[1] = c[2] * x + c[4] * y;
      x = y;
    }
    dst[i] = static_cast<float>(x);
  }
}

void MidSideHalf(float* out1, float* out2, const float* in1, const float* in2, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Both inputs are read before either output is written, so the outputs may be the input
    // buffers.
    const float x = in1[i], y = in2[i];
    out1[i] = (x + y) * 0.5f;
    out2[i] = (x - y) * 0.5f;
  }
}

// Pan at or above 0: the left channel attenuated, its share folded right.
void StereoPanorama(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                    int32_t count, float gain, float pan) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = inLeft[i], y = inRight[i];
    // With gain 1 and pan 0.25, the left output is 0.75x and the right one 0.25x + y, so what the
    // left loses the right gains.
    outLeft[i] = gain * (1.0f - pan) * x;
    outRight[i] = gain * pan * x + gain * y;
  }
}

void StereoPanoramaRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                        int32_t count, float panStart, float panStep) {
  for (int32_t i = 0; i < count; ++i) {
    // Computed from the index rather than accumulated, so rounding errors don't add up along the
    // block.
    const float p = panStart + static_cast<float>(i) * panStep;
    const float x = inLeft[i], y = inRight[i];
    if (p < 0) {
      // p is negative here, so subtracting adds to the left: p = -0.5 gives x + 0.5y on the left
      // and 0.5y on the right. Both branches give plain x and y at p = 0, so a ramp crosses the
      // centre without a jump.
      outLeft[i] = x - p * y;
      outRight[i] = (1.0f + p) * y;
    } else {
      outLeft[i] = (1.0f - p) * x;
      outRight[i] = p * x + y;
    }
  }
}

void StereoCross(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                 int32_t count, float width) {
  // Width 1 gives a = 1 and b = 0 and leaves the channels alone, width 0 puts their average on
  // both sides, and width -1 swaps them.
  const float a = 0.5f * (1.0f + width), b = 0.5f * (1.0f - width);
  for (int32_t i = 0; i < count; ++i) {
    const float x = inLeft[i], y = inRight[i];
    outLeft[i] = a * x + b * y;
    outRight[i] = b * x + a * y;
  }
}

void MergeMaxConst(float* block, int32_t count, float c, float amount) {
  for (int32_t i = 0; i < count; ++i) {
    const float d = block[i];
    block[i] = d + ((c > d ? c : d) - d) * amount;
  }
}

// Blends between the untouched block at amount 0 and the full product with src at amount 1.
void MergeMul(float* block, const float* src, int32_t count, float amount) {
  for (int32_t i = 0; i < count; ++i)
    block[i] += (src[i] * block[i] - block[i]) * amount;
}

void MergeMax(float* block, const float* src, int32_t count, float amount) {
  for (int32_t i = 0; i < count; ++i) {
    const float d = block[i];
    block[i] = d + ((src[i] > d ? src[i] : d) - d) * amount;
  }
}

// A running sum covers src[i - h] up to but not including src[i + r], so window 5 is centred and
// window 4 reaches one further back than forward. The divisor stays at window near the ends, as if
// zeros lay outside: a block of ones with window 5 starts at 0.6. dst must not be src, as samples
// behind i are read again after their outputs are written.
void MovingAverage(float* dst, const float* src, int32_t count, int32_t window) {
  const int32_t h = window / 2, r = window - h;
  double sum = 0;
  // Primes the sum for index 0, stopping early when the block is shorter than the half window.
  for (int32_t j = 0; j < r && j < count; ++j)
    sum += src[j];
  for (int32_t i = 0; i < count; ++i) {
    dst[i] = static_cast<float>(sum / window);
    if (i - h >= 0) sum -= src[i - h];
    if (i + r < count) sum += src[i + r];
  }
}

void PowGain(float* dst, const float* src, int32_t count, double slope, double scale) {
  const float p = static_cast<float>(slope * 0.16609640474436813);
  const double perIndex = 1.0 / (40.0 * count);
  for (int32_t i = 0; i < count; ++i) {
    // The position is i * scale / (40 * count), floored at 1 below so that early elements keep
    // gain 1. With count 100 and scale 4000, t equals i: indices 0 and 1 pass unchanged and index
    // 4 is multiplied by 4^p.
    const float t = static_cast<float>(i * scale * perIndex);
    dst[i] = src[i] * std::pow(t > 1.0f ? t : 1.0f, p);
  }
}

void PowerCurve(float* dst, const float* src, int32_t count, float inputOffset, float inputScale,
                float outputOffset, float outputScale, float inner, float outer) {
  for (int32_t i = 0; i < count; ++i) {
    // c falls below zero once the scaled input exceeds 1 with a positive inner power; the floor on
    // the next line keeps a fractional outer power from returning NaN. With both powers at 1 the
    // curve is a straight line.
    const float c = 1.0f - std::pow((src[i] + inputOffset) * inputScale, inner);
    dst[i] = (1.0f - std::pow(c > 0.0f ? c : 0.0f, outer)) * outputScale + outputOffset;
  }
}

// The quarter-turn shift puts the minimum, offset - scale, at src = x0; the maximum, offset +
// scale, comes where (src - x0) * rate reaches pi, for a positive scale.
void SineCurve(float* dst, const float* src, int32_t count, float x0, float rate, float offset,
               float scale) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = std::sin((src[i] - x0) * rate - 1.5707964f) * scale + offset;
}

// Interpolates between source[k] and source[k + 1] with a cubic that hits both exactly. It also
// reads source[k - 1] and source[k + 2], so the caller must provide one sample before the first
// position and two after the last whole one. Positions must not be negative, as the cast truncates
// towards zero.
void ResampleCubic(float* dst, int32_t count, const float* source, double start, double step) {
  for (int32_t i = 0; i < count; ++i) {
    const double position = start + i * step;
    const int64_t k = static_cast<int64_t>(position);
    const float f = static_cast<float>(position - static_cast<double>(k));
    const float* s = source + k - 1;
    dst[i] = s[1] + f * (0.5f * (s[2] - s[0]) + f * ((s[0] + 2 * s[2] - 2.5f * s[1] - 0.5f * s[3]) +
                                                     f * 0.5f * (s[3] - s[0] + 3 * (s[1] - s[2]))));
  }
}

namespace {

// Takes a magnitude, since the cubic and the parabola are odd curves only once the caller restores
// the sign. The last line is shape 2; shape 3 has no case here, so Plain and Above handle it
// before calling.
float ShapeOf(int shape, float v) {
  if (shape == 0) return std::sin(v);
  if (shape == 1) return v - 0.15f * v * v - 0.15f * v * v * v;
  if (shape == 4) return std::tanh(v);
  if (shape == 5) return v * (v * v + 27.0f) / (9.0f * v * v + 27.0f);
  if (shape == 6) return std::atan(v);
  return v * (2.0f - v);
}

float Triangle(float v) {
  const int32_t n = static_cast<int32_t>(std::fmin(v, 16777216.0f));
  const float r = v - static_cast<float>(n);
  return (n & 1) != 0 ? 1.0f - r : r;
}

// (Shaped(u) + t) outputScale above the threshold; Soft 4 (shape 3) has no
// shapeScale: u / (1 + (inputScale u)^2).
template <int Shape>
float Above(float u, const ShaperParams& p) {
  if (Shape == 3) {
    const float w = p.inputScale * u;
    return (u / (1.0f + w * w) + p.threshold) * p.outputScale;
  }
  // The threshold is added before the output scale, so at u = 0 the result is threshold *
  // outputScale, just where the linear part of ShaperLoop ends.
  return (ShapeOf(Shape, u * p.inputScale) * p.shapeScale + p.threshold) * p.outputScale;
}

// The curve from zero without a threshold. Shape 3 ignores shapeScale here too, so setting that
// field has no effect on it.
template <int Shape>
float Plain(float u, const ShaperParams& p) {
  if (Shape == 3) {
    const float w = p.inputScale * u;
    return u / (1.0f + w * w) * p.outputScale;
  }
  return ShapeOf(Shape, u * p.inputScale) * (p.shapeScale * p.outputScale);
}

// Works on the magnitude and puts the sign back afterwards, so the shape itself is symmetric.
// Kinds 2 and 3 share the linear part below the threshold and differ only above it.
template <int Shape, int Kind>
void ShaperLoop(float* dst, const float* src, int32_t count, const ShaperParams& p) {
  const float t = p.threshold;
  for (int32_t i = 0; i < count; ++i) {
    const float x = src[i], a = std::fabs(x);
    float g;
    if (Kind == 0) {
      // The ceiling is used as given, without outputScale, so it has to be in output units
      // already.
      g = a < 1.0f ? Plain<Shape>(a, p) : p.ceiling;
    } else if (Kind == 1) {
      g = Plain<Shape>(Triangle(a), p);
    } else if (a < t) {
      g = a * p.outputScale;
    } else if (Kind == 2) {
      g = a < 1.0f ? Above<Shape>(a - t, p) : p.ceiling;
    } else {
      // Up to full scale the excess over the threshold is shaped directly; beyond it the excess is
      // folded and scaled to the room above the threshold. With t = 0.5 and gain 2, a = 1.25 gives
      // 1.5, folded to 0.5 and scaled to 0.25. The two sides meet at a = 1 when gain is 1 / (1 -
      // t).
      g = Above<Shape>(a <= 1.0f ? a - t : Triangle((a - t) * p.gain) * (1.0f - t), p);
    }
    const float s = x < 0.0f ? -g : g;
    // h is zero where the shape gives zero or leaves the sample unchanged, so the even term
    // vanishes there. Its square ignores the sign and makes the halves differ: with mix and even
    // at 1, x = 0.5 and s = 0.75 give 0.8125, while the negated pair gives -0.6875.
    const float h = std::fmin(std::fabs(s), std::fabs(s - x));
    dst[i] = x + p.mix * ((s - x) + p.even * h * h);
  }
}

// Turns the run-time kind into a template argument; a kind outside 0 to 3 leaves dst untouched.
template <int Shape>
void ShaperKind(float* dst, const float* src, int32_t count, int kind, const ShaperParams& p) {
  if (kind == 0) ShaperLoop<Shape, 0>(dst, src, count, p);
  if (kind == 1) ShaperLoop<Shape, 1>(dst, src, count, p);
  if (kind == 2) ShaperLoop<Shape, 2>(dst, src, count, p);
  if (kind == 3) ShaperLoop<Shape, 3>(dst, src, count, p);
}

// k, the antiderivative below and beyond full scale, and the slope limit.
template <int Shape>
struct Antiderivative {
  // Indexed by shape: a sample times its entry is the curve's argument, so full scale lands
  // exactly on the entry.
  static constexpr double kScale[] = {
      1.5707963267948966, 1.1941918983186133, 1.0, 1.0, 3.141592653589793, 3.0, 6.283185307179586};
  // Each limit is the curve's value at full scale; for shape 3 that is 1 / (1 + 1) = 0.5. Changing
  // a scale means changing its limit and the constant in Beyond as well.
  static constexpr double kLimit[] = {1.0, 0.7248232177119183, 1.0, 0.5, 0.99627207622075,
                                      1.0, 1.4129651365067377};
  // The integral of the curve from 0 to |d|, the same for both signs because the curve is odd. The
  // constant in shape 5 cancels the logarithm at d = 0, so each integral starts from zero.
  static double Below(double d) {
    const double a = std::fabs(d);
    if (Shape == 0) return 1.0 - std::cos(d);
    if (Shape == 1) return d * d * (0.5 - 0.05 * a - 0.0375 * d * d);
    if (Shape == 3) return 0.5 * std::log(1.0 + d * d);
    if (Shape == 4) return std::log(std::cosh(a));
    if (Shape == 5) return d * d / 18.0 + 4.0 / 3.0 * std::log(9.0 * d * d + 27.0) - 4.394449155;
    if (Shape == 6) return a * std::atan(a) - 0.5 * std::log(d * d + 1.0);
    return d * d - a * a * a / 3.0;
  }
  // Past full scale the curve is flat, so its integral is a straight line with slope kLimit. The
  // offset makes it meet Below at kScale: for the parabola both give 2/3 at 1.
  static double Beyond(double a) {
    if (Shape == 0) return a - 0.5707963267948966;
    if (Shape == 1) return 0.7248232177119183 * a - 0.31394781631824953;
    if (Shape == 3) return 0.5 * a - 0.15342640972002736;
    if (Shape == 4) return 0.99627207622075 * a - 0.6795698613736127;
    if (Shape == 5) return a - 0.651607518834374;
    if (Shape == 6) return 1.4129651365067377 * a - 1.8503844667068492;
    return a - 1.0 / 3.0;
  }
  // The curve itself with its sign, held at the limit beyond full scale; it stands in for the
  // divided difference when two arguments nearly coincide.
  static double At(double m) {
    if (std::fabs(m) > kScale[Shape]) return std::copysign(kLimit[Shape], m);
    if (Shape == 0) return std::sin(m);
    if (Shape == 1) return m - 0.15 * m * std::fabs(m) - 0.15 * m * m * m;
    if (Shape == 3) return m / (1.0 + m * m);
    if (Shape == 4) return std::tanh(m);
    if (Shape == 5) return m * (m * m + 27.0) / (9.0 * m * m + 27.0);
    if (Shape == 6) return std::atan(m);
    return m * (2.0 - std::fabs(m));
  }
};

template <int Shape>
void AntialiasedLoop(float* dst, const float* src, int32_t count, const ShaperParams& p,
                     double* state) {
  using A = Antiderivative<Shape>;
  const double limit = A::kLimit[Shape];
  // The previous argument, its integral and the last slope continue from the preceding block, so
  // the first sample here is differenced against the last one there.
  double dPrev = state[0], fPrev = state[1], slope = state[2];
  for (int32_t i = 0; i < count; ++i) {
    const float x = src[i];
    const double d = x * A::kScale[Shape];
    const double f = std::fabs(x) <= 1.0f ? A::Below(d) : A::Beyond(std::fabs(d));
    // The output is the curve's mean between two successive arguments, the change in integral over
    // the change in argument. For the parabola from 0.2 to 0.6 that is (0.288 - 0.0373) / 0.4,
    // about 0.627. A step within 1e-10 would divide by almost nothing, so the midpoint value is
    // used. A NaN step meets neither condition and keeps the old slope.
    const double delta = d - dPrev;
    if (std::fabs(delta) > 1e-10)
      slope = (f - fPrev) / delta;
    else if (std::fabs(delta) <= 1e-10)
      slope = A::At(0.5 * (d + dPrev));
    // A mean of the curve can't exceed its limit, but rounding in a small difference can push the
    // quotient past it.
    slope = std::fmax(-limit, std::fmin(limit, slope));
    const float s = static_cast<float>(slope) * p.outputScale;
    const float h = std::fmin(std::fabs(s), std::fabs(s - x));
    dst[i] = x + p.mix * ((s - x) + p.even * h * h);
    dPrev = d;
    fPrev = f;
  }
  state[0] = dPrev;
  state[1] = fPrev;
  state[2] = slope;
}

} // namespace

// Picks the curve at compile time and passes kind on to ShaperKind. A shape outside 0 to 6 writes
// nothing.
void ShaperDirect(float* dst, const float* src, int32_t count, int shape, int kind,
                  const ShaperParams& p) {
  if (shape == 0) ShaperKind<0>(dst, src, count, kind, p);
  if (shape == 1) ShaperKind<1>(dst, src, count, kind, p);
  if (shape == 2) ShaperKind<2>(dst, src, count, kind, p);
  if (shape == 3) ShaperKind<3>(dst, src, count, kind, p);
  if (shape == 4) ShaperKind<4>(dst, src, count, kind, p);
  if (shape == 5) ShaperKind<5>(dst, src, count, kind, p);
  if (shape == 6) ShaperKind<6>(dst, src, count, kind, p);
}

// state holds three doubles; zeros are a valid start, matching a preceding silent sample. It
// belongs to one shape, since the scale and integral differ between shapes. Of p only mix, even
// and outputScale are used.
void ShaperAntialiased(float* dst, const float* src, int32_t count, int shape,
                       const ShaperParams& p, double* state) {
  if (shape == 0) AntialiasedLoop<0>(dst, src, count, p, state);
  if (shape == 1) AntialiasedLoop<1>(dst, src, count, p, state);
  if (shape == 2) AntialiasedLoop<2>(dst, src, count, p, state);
  if (shape == 3) AntialiasedLoop<3>(dst, src, count, p, state);
  if (shape == 4) AntialiasedLoop<4>(dst, src, count, p, state);
  if (shape == 5) AntialiasedLoop<5>(dst, src, count, p, state);
  if (shape == 6) AntialiasedLoop<6>(dst, src, count, p, state);
}

void Sine(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = std::sin(src[i]);
}

void Tanh(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = std::tanh(src[i]);
}

void Atan(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = std::atan(src[i]);
}

void Scale(float* dst, const float* src, int32_t count, float c) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = src[i] * c;
}

} // namespace scalar

namespace scalar {
namespace {

float OscLinear(const float* e, int32_t n, float t) {
  return e[n] + t * (e[n + 1] - e[n]);
}
// Reads e[n - 1] to e[n + 2], so over entries 0 to 8191 the table needs one guard entry in front
// and two behind. The linear read needs just the first one behind.
float OscCubic(const float* e, int32_t n, float t) {
  const float ym = e[n - 1], y0 = e[n], y1 = e[n + 1], y2 = e[n + 2];
  const float c1 = 0.5f * (y1 - ym);
  const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
  const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
  return y0 + t * (c1 + t * (c2 + t * c3));
}
// Phase is in cycles and the mask wraps whole ones: 1.25 gives 10240, masked to 2048, the same
// entry as 0.25. It should not be negative, because truncation towards zero would make the
// fraction negative.
float OscAt(const float* e, float phase, bool cubic) {
  const float v = phase * 8192.0f;
  const int32_t whole = static_cast<int32_t>(v);
  const float t = v - static_cast<float>(whole);
  return cubic ? OscCubic(e, whole & 8191, t) : OscLinear(e, whole & 8191, t);
}

} // namespace

void OscRead(const float* e, float* out, const float* phase, int32_t count, bool cubic) {
  for (int32_t i = 0; i < count; ++i)
    out[i] = OscAt(e, phase[i], cubic);
}

// The interpolation still runs in float; only the stored result is widened.
void OscReadD(const float* e, double* out, const float* phase, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    out[i] = OscAt(e, phase[i], false);
}

void OscReadFixed(const float* e, float* out, uint32_t acc, uint32_t step, int32_t count,
                  bool cubic) {
  for (int32_t i = 0; i < count; ++i, acc += step) {
    // The top 13 bits are the entry, 0 to 8191, and the low 19 the fraction, which a float holds
    // exactly. An accumulator of 0x40000000 reads entry 2048 with fraction 0. Unsigned overflow of
    // acc wraps the cycle, so no mask is needed.
    const int32_t n = static_cast<int32_t>(acc >> 19);
    const float t = static_cast<float>(acc & 0x7ffffu) * 0x1p-19f;
    out[i] = cubic ? OscCubic(e, n, t) : OscLinear(e, n, t);
  }
}

// Works in two stages: some modes bend the phase before the table read, others change the value
// after it, and mode 5 does both. A mode without a case gives the plain linear read.
void OscMode(int mode, const float* e, float* out, const float* phase, const float* depth,
             int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = phase[i], d = depth[i];
    float p = x;
    if (mode == 1) {
      // For depths 0 to 1 the break point stays between 0.01 and 0.99, so neither division meets
      // zero. Depth 0.5 puts it at 0.5 and leaves the phase unchanged.
      const float c = 0.98f * d + 0.01f;
      p = x <= c ? 0.5f * x / c : 0.5f * (x - c) / (1.0f - c) + 0.5f;
    } else if (mode == 2) {
      // The exponent runs from 1 at depth 0.5 to 8 at either end, giving x^8 at depth 1 and its
      // mirror image 1 - (1 - x)^8 at depth 0.
      p = d >= 0.5f ? powf(x, exp2f(6.0f * d - 3.0f))
                    : fmaxf(1.0f - powf(1.0f - x, exp2f(3.0f - 6.0f * d)), 0.0f);
    } else if (mode == 11) {
      // k is 1 at depth 0.5, which leaves the phase straight; the second half of the cycle is the
      // first turned about its midpoint.
      const float k = expf(8.0f * d - 4.0f);
      p = x <= 0.5f ? 0.5f * powf(x + x, k) : fminf(1.0f - 0.5f * powf(2.0f - x - x, k), 1.0f);
    } else if (mode == 15) {
      // f falls from 1 to 0 and rises again, so the table is read backwards and then forwards,
      // with the same depth bend as mode 2.
      const float f = fabsf(2.0f * x - 1.0f);
      p = d >= 0.5f ? fminf(powf(f, exp2f(6.0f * d - 3.0f)), 1.0f)
                    : fmaxf(1.0f - powf(1.0f - f, exp2f(3.0f - 6.0f * d)), 0.0f);
    } else if (mode == 4 || mode == 5) {
      // Reads 1 to 16 cycles of the table per input cycle as depth goes from 0 to 1; OscAt wraps
      // the phase.
      p = x * (15.0f * d + 1.0f);
    }
    float v = OscAt(e, p, false);
    if (mode == 7) v *= sinf(6.2831855f * x * (15.0f * d + 1.0f));
    if (mode == 17) v += d * (OscAt(e, fmaxf(1.0f - x, 0.0f), false) - v);
    if (mode == 5) {
      const double xd = x;
      // Fades in from 0 at the start of the cycle to 1 at a quarter and back out over the last
      // quarter, which hides the jump where a fractional number of table cycles is cut off.
      if (xd < 0.25) v *= static_cast<float>(0.5 - 0.5 * cos(xd * 12.566370614359172));
      if (xd > 0.75)
        v *= static_cast<float>(0.5 - 0.5 * cos(xd * 12.566370614359172 - 6.283185307179586));
    }
    out[i] = v;
  }
}

} // namespace scalar

namespace scalar {
namespace {

// A NaN comes out as hi, since fminf returns its other argument, so phases made from it stay in
// range.
float ClampF(float v, float lo, float hi) {
  return fmaxf(fminf(v, hi), lo);
}

} // namespace

void OscValueMode(int mode, const float* e, float* out, const float* phase, const float* depth,
                  int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float x = phase[i], d = depth[i];
    const float v = OscAt(e, x, false);
    if (mode == 22) {
      // The exponent is 1 at depth 0.5 and runs from about 1/20 to 20. The sign is split off below
      // because powf of a negative base with a fractional exponent is NaN.
      const float k = exp2f(d * 8.643856f - 4.321928f);
      out[i] = v < 0.0f ? -powf(-v, k) : powf(v, k);
    } else if (mode == 24) {
      out[i] = v * OscAt(e, x + d, false);
    } else if (mode == 27) {
      // Maps a value in -1 to 1 onto phase 0 to 1 and looks it up again, twice in all; depth then
      // fades from the plain read to the result.
      const float r = OscAt(e, ClampF(0.5f * v + 0.5f, 0.0f, 1.0f), false);
      out[i] = v + d * (OscAt(e, ClampF(0.5f * r + 0.5f, 0.0f, 1.0f), false) - v);
    } else {
      // k grows from 0.5 to 2.5, so a value in -1 to 1 spans one table cycle at depth 0 and five
      // at depth 1. Each mode without its own case above ends up in this branch.
      const float k = 2.0f * d * d + 0.5f;
      const float r = OscAt(e, k * (ClampF(v, -1.0f, 1.0f) + 1.0f), false);
      out[i] = OscAt(e, k * (ClampF(r, -1.0f, 1.0f) + 1.0f), false);
    }
  }
}

} // namespace scalar
