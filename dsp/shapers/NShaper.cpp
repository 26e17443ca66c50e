#include "dsp/shapers/NShaper.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

std::atomic<bool> gSaturationAntialiasing{true};

// Changes of an amount, a ramp step or a scaled input below this are none.
constexpr double kNegligible = 1e-10;
// An amount at or below this has no knee.
constexpr double kNoKnee = 1e-8;
// From this amount on the knee gain is 1.
constexpr double kFullKnee = 0.9999999999;
constexpr float kMaxFoldGain = 1e5f;

// The shapes, each with the curve f of the direct form (single precision,
// on the scaled magnitude u), and for the anti-aliased form its scale k from
// the input to the curve's argument, the antiderivative F within full scale,
// the tangent line that continues F beyond it (slope kLimit, the curve's
// value at full scale) and the curve itself in double for the slope of a
// step too small to divide by.
struct Soft1Shape {
  static constexpr double kScale = 1.5707963267948966;
  static constexpr double kLimit = 1.0;
  static constexpr double kLineOffset = -0.5707963267948966;
  static float Curve(float u) { return sinf(u); }
  static double Antiderivative(double b) { return 1.0 - std::cos(b); }
  static double Slope(double m) { return std::sin(m); }
};

struct Soft2Shape {
  static constexpr double kScale = 1.1941918983186133;
  static constexpr double kLimit = 0.7248232177119183;
  static constexpr double kLineOffset = -0.31394781631824953;
  static float Curve(float u) {
    const float q = 0.15f * u * u;
    return u - q * u - q;
  }
  static double Antiderivative(double b) {
    return b * b * (0.5 - 0.05 * std::fabs(b) - 0.0375 * b * b);
  }
  static double Slope(double m) { return m - 0.15 * m * std::fabs(m) - 0.15 * m * m * m; }
};

struct Soft3Shape {
  static constexpr double kScale = 1.0;
  static constexpr double kLimit = 1.0;
  static constexpr double kLineOffset = -0.33333333333333326;
  static float Curve(float u) { return 1.0f - (u - 1.0f) * (u - 1.0f); }
  static double Antiderivative(double b) {
    return b * b - 0.3333333333333333 * std::fabs(b) * b * b;
  }
  static double Slope(double m) { return m * (2.0 - std::fabs(m)); }
};

// Soft 4 has no output constant: its magnitude is v / (1 + (inputScale v)^2).
struct Soft4Shape {
  static constexpr double kScale = 1.0;
  static constexpr double kLimit = 0.5;
  static constexpr double kLineOffset = -0.15342640972002736;
  static double Antiderivative(double b) { return 0.5 * std::log(b * b + 1.0); }
  static double Slope(double m) { return m / (1.0 + m * m); }
};

struct Clip1Shape {
  static constexpr double kScale = 3.141592653589793;
  static constexpr double kLimit = 0.99627207622075;
  static constexpr double kLineOffset = -0.6795698613736127;
  static float Curve(float u) { return tanhf(u); }
  static double Antiderivative(double b) { return std::log(std::cosh(std::fabs(b))); }
  static double Slope(double m) { return std::tanh(m); }
};

struct Clip2Shape {
  static constexpr double kScale = 3.0;
  static constexpr double kLimit = 1.0;
  static constexpr double kLineOffset = -0.651607518834374;
  static float Curve(float u) { return u * (u * u + 27.0f) / (9.0f * u * u + 27.0f); }
  static double Antiderivative(double b) {
    return 0.05555555555555555 * b * b - 4.394449155 +
           1.3333333333333333 * std::log(9.0 * b * b + 27.0);
  }
  static double Slope(double m) { return m * (m * m + 27.0) / (9.0 * m * m + 27.0); }
};

struct Clip3Shape {
  static constexpr double kScale = 6.283185307179586;
  static constexpr double kLimit = 1.4129651365067377;
  static constexpr double kLineOffset = -1.8503844667068492;
  static float Curve(float u) { return atanf(u); }
  static double Antiderivative(double b) {
    return std::fabs(b) * std::atan(std::fabs(b)) - 0.5 * std::log(b * b + 1.0);
  }
  static double Slope(double m) { return std::atan(m); }
};

// The shaped magnitude of an unscaled magnitude v >= 0, before outputScale.
template <class Shape>
float Magnitude(const NShaperRecord& r, float v) {
  if constexpr (std::is_same_v<Shape, Soft4Shape>) {
    const float u = r.inputScale * v;
    return v / (1.0f + u * u);
  } else {
    return Shape::Curve(v * r.inputScale) * r.shapeScale;
  }
}

// A magnitude above full scale folded back onto [0, 1] with period 2; from
// 2^24 on every float is even and folds to 0, so larger ones are clamped
// before the truncation.
float Fold(float t) {
  t = std::min(t, 16777216.0f);
  const int32_t whole = static_cast<int32_t>(t);
  const float rest = t - static_cast<float>(whole);
  return (whole & 1) != 0 ? 1.0f - rest : rest;
}

// Mixes the signed shaped value s with the input x and adds the
// even-harmonic term, which lifts both polarities alike.
float Mix(const NShaperRecord& r, float x, float s) {
  const float d = s - x;
  const float h = std::min(std::fabs(d), std::fabs(s));
  return (h * h * r.evenHarmonics + d) * r.mix + x;
}

// The magnitude g with the sign of x (-0 counts as positive), mixed.
float SignedMix(const NShaperRecord& r, float x, float g) {
  return Mix(r, x, x < 0.0f ? -g : g);
}

template <class Shape>
float PlainSample(const NShaper& r, NShaperState&, float x) {
  const float t = std::fabs(x);
  return SignedMix(r, x, t >= 1.0f ? r.ceiling : Magnitude<Shape>(r, t) * r.outputScale);
}

template <class Shape>
float FoldSample(const NShaper& r, NShaperState&, float x) {
  float t = std::fabs(x);
  if (t > 1.0f) t = Fold(t);
  return SignedMix(r, x, Magnitude<Shape>(r, t) * r.outputScale);
}

template <class Shape>
float KneeSample(const NShaper& r, NShaperState&, float x) {
  const float t = std::fabs(x), a = r.threshold;
  float g;
  if (t < a)
    g = t * r.outputScale;
  else if (t >= 1.0f)
    g = r.ceiling;
  else
    g = (Magnitude<Shape>(r, t - a) + a) * r.outputScale;
  return SignedMix(r, x, g);
}

template <class Shape>
float KneeFoldSample(const NShaper& r, NShaperState&, float x) {
  const float t = std::fabs(x), a = r.threshold;
  if (t < a) return SignedMix(r, x, t * r.outputScale);
  float p = t - a;
  if (t > 1.0f) p = Fold(p * r.gain) * (1.0f - a);
  return SignedMix(r, x, (Magnitude<Shape>(r, p) + a) * r.outputScale);
}

// The slope of a step too small to divide by: the curve at the step's
// midpoint, the line's slope beyond full scale.
template <class Shape>
double MidpointSlope(double m) {
  if (std::fabs(m) <= Shape::kScale) return Shape::Slope(m);
  return m < 0.0 ? -Shape::kLimit : Shape::kLimit;
}

// The mean slope of the curve between the previous scaled input and this
// one, held within the curve's range (a history left by another shape can
// give any quotient); NaN stays NaN.
template <class Shape>
float AntiAliasedSample(const NShaper& r, NShaperState& state, float x) {
  const double input = x;
  const double b = input * Shape::kScale;
  const double antiderivative = std::fabs(input) <= 1.0
                                    ? Shape::Antiderivative(b)
                                    : Shape::kLimit * std::fabs(b) + Shape::kLineOffset;
  const double delta = b - state.previousInput;
  double slope;
  if (std::fabs(delta) > kNegligible)
    slope = (antiderivative - state.previousAntiderivative) / delta;
  else if (std::isnan(delta))
    slope = state.previousSlope;
  else
    slope = MidpointSlope<Shape>((b + state.previousInput) * 0.5);
  if (slope > Shape::kLimit) slope = Shape::kLimit;
  if (slope < -Shape::kLimit) slope = -Shape::kLimit;
  state = {b, antiderivative, slope};
  return Mix(r, x, static_cast<float>(slope) * r.outputScale);
}

float IdentitySample(const NShaper&, NShaperState&, float x) {
  return x;
}

void CopyKernel(const NShaperRecord*, NShaperState*, const float* source, float* destination,
                int32_t count) {
  if (count > 0 && source != destination) ippsCopy_32f(source, destination, count);
}

// The per-sample functions of one shape by form.
struct ShapeForms {
  NShaper::SampleFunction plain, fold, knee, kneeFold, antiAliased;
};

template <class Shape>
constexpr ShapeForms kForms = {PlainSample<Shape>, FoldSample<Shape>, KneeSample<Shape>,
                               KneeFoldSample<Shape>, AntiAliasedSample<Shape>};

// Per type 0..8: the forms and the constants that inputScale and shapeScale
// derive from.
struct ShapeEntry {
  const ShapeForms* forms;
  float inputConstant;
  float outputConstant;
};

const ShapeEntry kShapes[] = {{&kForms<Soft1Shape>, 1.5707964f, 0.63661975f},
                              {&kForms<Soft2Shape>, 1.1941919f, 0.83738637f},
                              {&kForms<Soft3Shape>, 1.0f, 0.5f},
                              {&kForms<Soft4Shape>, 1.0f, 1.0f},
                              {&kForms<Clip1Shape>, 3.1415927f, 0.31830987f},
                              {&kForms<Clip2Shape>, 3.0f, 0.33333334f},
                              {&kForms<Clip3Shape>, 6.2831855f, 0.15915494f},
                              {&kForms<Soft2Shape>, 1.1941919f, 0.83738637f},
                              {&kForms<Clip3Shape>, 6.2831855f, 0.15915494f}};

// The shape's own rise from the knee to full scale, at v = 1 - threshold.
float ShapePeak(const NShaperRecord& r) {
  const float v = 1.0f - r.threshold, u = v * r.inputScale;
  switch (static_cast<ShaperType>(r.shapeType)) {
  case ShaperType::Soft1:
    return sinf(u) * r.shapeScale;
  case ShaperType::Soft2:
  case ShaperType::Folder1: {
    const float w = (u * u) * 0.15f;
    return (u - (w * u + w)) * r.shapeScale;
  }
  case ShaperType::Soft3:
    return (1.0f - (u - 1.0f) * (u - 1.0f)) * r.shapeScale;
  case ShaperType::Soft4:
    return v / (1.0f + u * u);
  case ShaperType::Clip1:
    return tanhf(u) * r.shapeScale;
  case ShaperType::Clip2:
    return (u * u + 27.0f) * (u * r.shapeScale) / (9.0f * (u * u) + 27.0f);
  default:
    return atanf(u) * r.shapeScale;
  }
}

bool Shapes(int32_t type) {
  return static_cast<uint32_t>(type) <= static_cast<uint32_t>(ShaperType::Folder2);
}

} // namespace

bool SaturationAntialiasing() {
  return gSaturationAntialiasing.load(std::memory_order_relaxed);
}

void SetSaturationAntialiasing(bool on) {
  gSaturationAntialiasing.store(on, std::memory_order_relaxed);
}

NShaper::NShaper() {
  mix = 1.0f;
  threshold = 0.0f;
  evenHarmonics = 0.0f;
  shapeType = -1;
  antialiasing = 1;
  normalize = 1;
  shapePeak = outputScale = ceiling = inputScale = shapeScale = gain = 0.0f;
  SetShape(static_cast<int32_t>(ShaperType::Soft1), 0.0, false);
}

void NShaper::SetShape(int32_t type, double amount, bool allowAntiAlias) {
  const bool antiAlias = SaturationAntialiasing() && allowAntiAlias &&
                         type < static_cast<int32_t>(ShaperType::Folder1) && amount <= kNoKnee;
  const float narrowed = static_cast<float>(amount);
  if (type == shapeType && antiAlias == (antialiasing != 0) &&
      std::fabs(threshold - narrowed) < kNegligible)
    return;
  shapeType = type;
  threshold = narrowed;
  antialiasing = antiAlias ? 1 : 0;
  const bool knee = amount > kNoKnee;
  float kneeGain = 1.0f, rest = 1.0f;
  gain = 1.0f;
  if (knee) {
    kneeGain = amount >= kFullKnee ? 1.0f : static_cast<float>(1.0 / (1.0 - amount));
    gain = std::min(kMaxFoldGain, kneeGain);
    rest = static_cast<float>(1.0 - amount);
  }
  if (Shapes(type)) {
    inputScale = kneeGain * kShapes[type].inputConstant;
    shapeScale = rest * kShapes[type].outputConstant;
  }
  InstallShape(knee);
  mPublishedType.store(type, std::memory_order_relaxed);
  mPublishedAmount.store(narrowed, std::memory_order_relaxed);
}

void NShaper::InstallShape(bool knee) {
  ceiling = 1.0f;
  if (!Shapes(shapeType)) {
    mSample = IdentitySample;
    mKernel = CopyKernel;
    shapePeak = outputScale = 1.0f;
    return;
  }
  const ShapeForms& forms = *kShapes[shapeType].forms;
  const bool fold = shapeType >= static_cast<int32_t>(ShaperType::Folder1);
  if (antialiasing != 0)
    mSample = forms.antiAliased;
  else if (fold)
    mSample = knee ? forms.kneeFold : forms.fold;
  else
    mSample = knee ? forms.knee : forms.plain;
  mKernel = gSimdKernels.ShaperSelect(antialiasing, knee ? 1 : 0, fold ? 1 : 0, shapeType);
  shapePeak = ShapePeak(*this);
  outputScale = 1.0f / (threshold + shapePeak);
  if (antialiasing != 0) outputScale *= shapeScale;
}

void NShaper::Process(NShaperState* state, const float* in, float* out, int32_t count,
                      double mixStart, double mixStep) {
  if (count <= 0) return;
  if (std::fabs(mixStep) < kNegligible) {
    mix = static_cast<float>(mixStart);
    mKernel(this, state, in, out, count);
    return;
  }
  double m = mixStart;
  for (int32_t i = 0; i < count; ++i, m += mixStep) {
    mix = static_cast<float>(m);
    out[i] = mSample(*this, *state, in[i]);
  }
}

void NShaper::ProcessChannels(NShaperState* states, const float* const* in, float* const* out,
                              int32_t count, int32_t channels, bool interpolate, double mixStart,
                              double mixStep, double gainStart, double gainStep, double evenStart,
                              double evenStep) {
  if (count <= 0 || channels <= 0) return;
  if (interpolate) {
    for (int32_t c = 0; c < channels; ++c) {
      double m = mixStart, e = evenStart, g = gainStart;
      for (int32_t i = 0; i < count; ++i, m += mixStep, e += evenStep, g += gainStep) {
        mix = static_cast<float>(m);
        evenHarmonics = static_cast<float>(e);
        out[c][i] = mSample(*this, states[c], static_cast<float>(g) * in[c][i]);
      }
    }
    return;
  }
  mix = static_cast<float>(mixStart);
  evenHarmonics = static_cast<float>(evenStart);
  const bool ramp = std::fabs(gainStep) >= kNegligible;
  const bool scaled = std::fabs(gainStart - 1.0) >= kNegligible;
  const float constantGain = static_cast<float>(gainStart);
  for (int32_t c = 0; c < channels; ++c) {
    if (ramp)
      gSimdKernels.VecMulRamp(out[c], in[c], count, gainStart, gainStep);
    else if (scaled && in[c] == out[c])
      ippsMulC_32f_I(constantGain, out[c], count);
    else if (scaled)
      ippsMulC_32f(in[c], constantGain, out[c], count);
    else if (in[c] != out[c])
      ippsCopy_32f(in[c], out[c], count);
    mKernel(this, &states[c], out[c], out[c], count);
  }
}
