#pragma once
// The frame all shapes' kernels share, in the namespace of the build that
// includes it (see NSimdVector.h): the anti-aliased kernel, the four direct
// kinds (plain, fold, threshold, threshold-fold), the sign rule and the
// even-harmonic and mix stage, over groups and the element-wise tail.
//
// A shape source writes one trait and instantiates N_SHAPER_KERNEL_SET:
//
//   struct Shape {
//     // The anti-aliased kernel works on d = X * kScale in double.
//     static constexpr double kScale;             // k: full scale in d
//     static constexpr double kContinuationSlope; // the slope of F beyond k, the
//                                                 // largest mean slope the shape has
//     static constexpr bool kAvx2Antialiased;     // AVX-512 hands out the AVX2 kernel
//     static double Antiderivative(double d);     // F(d) for |X| <= 1
//     static double Continuation(double absD);    // F beyond full scale, linear in |d|
//     static double Slope(double m);              // F'(m), the signed shape, |m| <= k
//     // The direct kernels: S(u) = Raw(u, factor) * shapeScale, with factor
//     // inputScale (or (1 - t) inputScale for the folded excess).
//     template <typename L>
//     static typename L::V Raw(typename L::V u, typename L::V factor);
//   };
//
// A shape whose magnitude is not Raw times shapeScale gives, in place of
// Raw, all three of these (V and L as above, c the call's ShaperCall):
//     static V Plain(c, u);        // S(u) outputScale: the plain and fold kinds
//     static V Above(c, u);        // (S(u) + t) outputScale: the threshold kinds
//     static V FoldedAbove(c, f);  // Above of the groups' folded excess f =
//                                  // tri((a - t) gain), before its scaling by 1 - t

#include <cstdint>

#include "dsp/kernels/curve/NCurveLoops.h"
#include "dsp/kernels/shaper/NShaperKernels.h"
#include "dsp/kernels/shaper/NShaperLanes.h"

namespace N_KERNEL_NAMESPACE {

enum class ShaperKind { kPlain, kFold, kThreshold, kThresholdFold };

// The record's values as one call uses them, formed once per call.
struct ShaperCall {
  float mix, dry, even;
  float outputScale, ceiling, inputScale, shapeScale, threshold, gain;
  float wetScale;   // shapeScale * outputScale
  float keptRange;  // 1 - threshold
  float foldFactor; // (1 - threshold) * inputScale, the folded excess's factor in groups

  explicit ShaperCall(const NShaperRecord& r)
      : mix(r.mix), dry(1.0f - r.mix), even(r.evenHarmonics), outputScale(r.outputScale),
        ceiling(r.ceiling), inputScale(r.inputScale), shapeScale(r.shapeScale),
        threshold(r.threshold), gain(r.gain), wetScale(r.shapeScale * r.outputScale),
        keptRange(1.0f - r.threshold),
#if defined(__FMA__)
        foldFactor(Fma(-r.threshold, r.inputScale, r.inputScale))
#else
        foldFactor(keptRange * r.inputScale)
#endif
  {
  }
};

// y = x + m ((s - x) + e h^2) with h = min(|s|, |s - x|), in the form of the
// groups or of the tail (which the anti-aliased kernels use as well).
template <typename L, bool Even>
typename L::V Mix(const ShaperCall& c, typename L::V x, typename L::V s) {
  using V = typename L::V;
  const V wet = L::Sub(s, x);
  V inner;
  if constexpr (L::kGroup) {
    inner = s;
  } else {
    inner = wet;
  }
  if constexpr (Even) {
    // Min(a, b) is a < b ? a : b, so a NaN |s - x| carries through.
    const V h = L::Min(L::Abs(s), L::Abs(wet));
    inner = L::Fma(L::Mul(h, h), L::Set(c.even), inner);
  }
  if constexpr (L::kGroup)
    return L::Fma(inner, L::Set(c.mix), L::Mul(x, L::Set(c.dry)));
  else
    return L::Fma(inner, L::Set(c.mix), x);
}

// The shape's magnitude forms, its own or composed from Raw.
template <typename Shape, typename L>
typename L::V PlainOf(const ShaperCall& c, typename L::V u) {
  if constexpr (requires { Shape::template Plain<L>(c, u); })
    return Shape::template Plain<L>(c, u);
  else
    return L::Mul(Shape::template Raw<L>(u, L::Set(c.inputScale)), L::Set(c.wetScale));
}

template <typename Shape, typename L>
typename L::V AboveWith(const ShaperCall& c, typename L::V u, float factor) {
  return L::Mul(
      L::Fma(Shape::template Raw<L>(u, L::Set(factor)), L::Set(c.shapeScale), L::Set(c.threshold)),
      L::Set(c.outputScale));
}

template <typename Shape, typename L>
typename L::V AboveOf(const ShaperCall& c, typename L::V u) {
  if constexpr (requires { Shape::template Above<L>(c, u); })
    return Shape::template Above<L>(c, u);
  else
    return AboveWith<Shape, L>(c, u, c.inputScale);
}

template <typename Shape, typename L>
typename L::V FoldedAboveOf(const ShaperCall& c, typename L::V folded) {
  if constexpr (requires { Shape::template FoldedAbove<L>(c, folded); })
    return Shape::template FoldedAbove<L>(c, folded);
  else
    return AboveWith<Shape, L>(c, folded, c.foldFactor);
}

// shaped() where a < 1, the ceiling elsewhere. A group wholly at or beyond
// full scale takes the ceiling without evaluating the shape.
template <typename L, typename Shaped>
typename L::V BelowFullScale(const ShaperCall& c, typename L::V a, Shaped shaped) {
  const auto below = L::Less(a, L::Set(1.0f));
  if constexpr (L::kGroup) {
    if (!L::Any(below)) return L::Set(c.ceiling);
  }
  return L::Select(below, shaped(), L::Set(c.ceiling));
}

// The shaped magnitude g of magnitude a by kind.
template <typename Shape, ShaperKind Kind, typename L>
typename L::V Magnitude(const ShaperCall& c, typename L::V a) {
  using V = typename L::V;
  const V one = L::Set(1.0f);
  if constexpr (Kind == ShaperKind::kPlain) {
    return BelowFullScale<L>(c, a, [&] { return PlainOf<Shape, L>(c, a); });
  } else if constexpr (Kind == ShaperKind::kFold) {
    return PlainOf<Shape, L>(c, L::Tri(a));
  } else {
    const V t = L::Set(c.threshold);
    const V excess = L::Sub(a, t);
    V g;
    if constexpr (Kind == ShaperKind::kThreshold) {
      g = BelowFullScale<L>(c, a, [&] { return AboveOf<Shape, L>(c, excess); });
    } else if constexpr (L::kGroup) {
      g = FoldedAboveOf<Shape, L>(c, L::Tri(L::Mul(excess, L::Set(c.gain))));
    } else {
      const V folded = L::Mul(L::Tri(L::Mul(excess, L::Set(c.gain))), L::Set(c.keptRange));
      g = L::Select(L::Less(one, a), AboveOf<Shape, L>(c, folded), AboveOf<Shape, L>(c, excess));
    }
    return L::Select(L::Less(a, t), L::Mul(a, L::Set(c.outputScale)), g);
  }
}

// The direct kernel's samples: groups of the build's widths, then the tail.
// Flattened, so the shape's vector functions are inlined into the loops.
template <typename Shape, ShaperKind Kind, bool Even>
[[gnu::flatten]] void DirectSamples(const ShaperCall& c, const float* source, float* destination,
                                    int32_t count) {
  const auto sample = [&]<int W>(int32_t at) {
    using L = ShaperLanes<W>;
    const typename L::V x = L::Load(source + at);
    const typename L::V g = Magnitude<Shape, Kind, L>(c, L::Abs(x));
    L::Store(destination + at, Mix<L, Even>(c, x, L::FlipSignWhere(L::Less(x, L::Set(0.0f)), g)));
  };
  int32_t i = 0;
  ForEachGroup<kFloatLanes, 4>(count, &i, sample);
  for (; i < count; ++i)
    sample.template operator()<1>(i);
}

// Decides once per call whether the even-harmonic term is there.
template <typename Shape, ShaperKind Kind>
void DirectKernel(const NShaperRecord* record, NShaperState*, const float* source,
                  float* destination, int32_t count) {
  if (count <= 0) return;
  const ShaperCall c(*record);
  if (static_cast<double>(record->evenHarmonics) > 1e-8)
    DirectSamples<Shape, Kind, true>(c, source, destination, count);
  else
    DirectSamples<Shape, Kind, false>(c, source, destination, count);
}

// The anti-aliased slope of the step from dPrev to d: the mean of the shape
// over the step, or for a step of at most 1e-10 the shape at its midpoint
// (a NaN step keeps the slope), held to the continuation slope.
template <typename Shape>
double AntialiasedSlope(double d, double dPrev, double f, double fPrev, double slope) {
  constexpr double kLimit = Shape::kContinuationSlope;
  const double delta = d - dPrev;
  if (Abs(delta) > 1e-10) {
    slope = (f - fPrev) / delta;
  } else if (Abs(delta) <= 1e-10) {
    const double m = (d + dPrev) * 0.5;
    slope = Abs(m) <= Shape::kScale ? Shape::Slope(m) : (m < 0.0 ? -kLimit : kLimit);
  }
  if (slope > kLimit) return kLimit;
  return slope < -kLimit ? -kLimit : slope; // NaN stays NaN
}

template <typename Shape>
void AntialiasedKernel(const NShaperRecord* record, NShaperState* state, const float* source,
                       float* destination, int32_t count) {
  if (count <= 0) return;
  const ShaperCall c(*record);
  double dPrev = state->previousInput, fPrev = state->previousAntiderivative,
         slope = state->previousSlope;
  for (int32_t i = 0; i < count; ++i) {
    const float x = source[i];
    const double wide = x;
    const double d = wide * Shape::kScale;
    const double f = Abs(wide) <= 1.0 ? Shape::Antiderivative(d) : Shape::Continuation(Abs(d));
    slope = AntialiasedSlope<Shape>(d, dPrev, f, fPrev, slope);
    const float s = static_cast<float>(slope) * c.outputScale;
    destination[i] = Mix<ShaperLanes<1>, true>(c, x, s);
    dPrev = d;
    fPrev = f;
  }
  *state = {dPrev, fPrev, slope};
}

template <typename Shape>
constexpr ShaperKernel AntialiasedOf() {
#if defined(__AVX512F__)
  if constexpr (Shape::kAvx2Antialiased)
    return nullptr;
  else
#endif
    return &AntialiasedKernel<Shape>;
}

template <typename Shape>
constexpr NShaperKernelSet ShaperKernelsOf() {
  return {AntialiasedOf<Shape>(), &DirectKernel<Shape, ShaperKind::kPlain>,
          &DirectKernel<Shape, ShaperKind::kFold>, &DirectKernel<Shape, ShaperKind::kThreshold>,
          &DirectKernel<Shape, ShaperKind::kThresholdFold>};
}

} // namespace N_KERNEL_NAMESPACE

// The build's kernel set of one shape (see NShaperKernels.h).
#define N_SHAPER_KERNEL_SET(name, Shape)                                                           \
  const NShaperKernelSet kShaper##name##Kernels = ShaperKernelsOf<Shape>();
