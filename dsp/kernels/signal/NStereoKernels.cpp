// Stereo pairs: mid/side, panorama with gain and pan law, width cross-feed.
// Compiled once per instruction set; see NSimdVector.h. Every kernel is a 2x2
// matrix per sample: left out = LL x + LR y, right out = RL x + RR y, both
// inputs read before either output is written, so outputs may be inputs.

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdMask.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// X is float for a constant matrix or a tail element and VF for a vector whose lanes may each have
// their own coefficients, so ApplyAt serves both.
template <typename X>
struct Matrix {
  // Matrices are built by position, so this order (left row, then right row) must match each
  // braced initialiser below.
  X ll, lr, rl, rr;
};

template <typename X>
Matrix<X> SplatMatrix(const Matrix<float>& m, X like) {
  return {Splat(like, m.ll), Splat(like, m.lr), Splat(like, m.rl), Splat(like, m.rr)};
}

// P(g, p): the far channel is attenuated by 1 - |p| and what it loses is
// folded into the near one; the column is taken per lane by the sign of p.
template <typename X>
Matrix<X> PanMatrix(X g, X p) {
  // Both signs are worked out and Select picks per lane, because a pan ramp can cross zero inside
  // one vector. With g = 1, p = 0.25 gives rows (0.75, 0) and (0.25, 1); p = -0.25 gives (1, 0.25)
  // and (0, 0.75). At p = 0 it is g times the identity. p isn't clamped: past 1 in magnitude the
  // attenuated gain turns negative.
  const auto negative = Less(p, Splat(p, 0.0f));
  const X one = Splat(p, 1.0f), zero = Splat(p, 0.0f), gp = Mul(g, p);
  return {Select(negative, g, Mul(g, Sub(one, p))), Select(negative, FlipSign(gp), zero),
          Select(negative, zero, gp), Select(negative, Mul(g, Add(one, p)), g)};
}

// K = (law - 1) |p| + 1 times P(g, p).
template <typename X>
Matrix<X> PanLawMatrix(X g, X p, X law) {
  const X one = Splat(p, 1.0f);
  // The factor is 1 in the centre and reaches law at |p| = 1, the same on both sides: law 0.5 and
  // p = -0.5 give 0.75. A law of 1 leaves the plain pan matrix.
  const X k = Fma(Sub(law, one), Abs(p), one);
  const Matrix<X> m = PanMatrix(g, p);
  return {Mul(m.ll, k), Mul(m.lr, k), Mul(m.rl, k), Mul(m.rr, k)};
}

// start + i * step in single precision, for the element(s) at `at`.
template <typename X>
X RampAt(int32_t at, X like, float start, float step) {
  // Worked out from the index instead of by repeated addition, so rounding errors don't build up
  // along the block and no state passes between calls.
  return Fma(IndicesLike(at, like), Splat(like, step), Splat(like, start));
}

// The normalised or plain width scale of a constant width, identical in every
// variant: u = 0.5 / sqrt(0.5 w^2 + 0.5) with an exact root, or 0.5.
Matrix<float> WidthMatrix(float width, bool normalise) {
  // Mid is scaled by a + b = 2u and side by a - b = 2uw. Normalising keeps the sum of the squares
  // of these two gains at 2 for any width. Width 1 gives a = 1, b = 0 in both modes; width 0 gives
  // 0.5 for both plainly and about 0.707 normalised. The root's argument is at least 0.5, so the
  // division can't meet a zero.
  const float u = normalise ? 0.5f / Sqrt(width * width * 0.5f + 0.5f) : 0.5f;
  const float a = u * (1.0f + width), b = u * (1.0f - width);
  return {a, b, b, a};
}

// One step for a vector (X = VF) or a single element (X = float); like serves to choose the type.
// The two flags are template arguments, so the loops carry no test for them.
template <bool kGains, bool kAdd, typename Coefficients, typename X>
void ApplyAt(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
             const float* gains, int32_t at, X like, Coefficients coefficients) {
  X x = InRegister(LoadLike(inLeft + at, like)), y = InRegister(LoadLike(inRight + at, like));
  if constexpr (kGains) {
    const X g = LoadLike(gains + at, like);
    // The per-sample gain scales both inputs before the matrix, so it reaches both outputs alike.
    x = Mul(x, g);
    y = Mul(y, g);
  }
  const Matrix<X> m = coefficients(at, like);
  X left = Fma(m.lr, y, Mul(m.ll, x)), right = Fma(m.rr, y, Mul(m.rl, x));
  if constexpr (kAdd) {
    left = Add(LoadLike(outLeft + at, like), left);
    right = Add(LoadLike(outRight + at, like), right);
  }
  // The stores come last, after the inputs and, when adding, the old outputs have been read.
  // Moving one up would break calls whose outputs are their inputs.
  Store(outLeft + at, left);
  Store(outRight + at, right);
}

// The index handed to ApplyAt counts from the start of the block in both loops, so a ramp runs on
// without a jump from the vectors into the tail.
template <bool kGains, bool kAdd, typename Coefficients>
void ApplyPass(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
               int32_t count, const float* gains, Coefficients coefficients) {
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u)
      ApplyAt<kGains, kAdd>(outLeft, outRight, inLeft, inRight, gains, i + u * kFloatLanes, VF{},
                            coefficients);
  for (; i < count; ++i)
    ApplyAt<kGains, kAdd>(outLeft, outRight, inLeft, inRight, gains, i, 0.0f, coefficients);
}

// coefficients(at, like) gives the matrix of the element(s) at `at`.
template <typename Coefficients>
void ApplyMatrix(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                 int32_t count, bool add, const float* gains, Coefficients coefficients) {
  // A null gains means no per-sample gain. The choice among the four loops is made once per block.
  if (gains) {
    if (add)
      ApplyPass<true, true>(outLeft, outRight, inLeft, inRight, count, gains, coefficients);
    else
      ApplyPass<true, false>(outLeft, outRight, inLeft, inRight, count, gains, coefficients);
  } else if (add) {
    // The null gains is passed along but not read, since kGains is false.
    ApplyPass<false, true>(outLeft, outRight, inLeft, inRight, count, gains, coefficients);
  } else {
    ApplyPass<false, false>(outLeft, outRight, inLeft, inRight, count, gains, coefficients);
  }
}

void ApplyConstant(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                   int32_t count, bool add, const float* gains, const Matrix<float>& m) {
  ApplyMatrix(outLeft, outRight, inLeft, inRight, count, add, gains,
              [m](int32_t, auto like) { return SplatMatrix(m, like); });
}

// Both inputs of a sample are read before either output is written.
template <typename Op>
void MapPair(float* out1, float* out2, const float* in1, const float* in2, int32_t count, Op op) {
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep)
    for (int u = 0; u < kUnroll; ++u) {
      const int32_t at = i + u * kFloatLanes;
      // op runs twice on the same loaded pair, and its last argument says which output is wanted.
      const VF x = Load(in1 + at), y = Load(in2 + at);
      Store(out1 + at, op(x, y, true));
      Store(out2 + at, op(x, y, false));
    }
  for (; i < count; ++i) {
    const float x = in1[i], y = in2[i];
    out1[i] = op(x, y, true);
    out2[i] = op(x, y, false);
  }
}

// The width matrix of w_i = start + i step, formed in double precision and
// rounded to float coefficients.
template <typename D>
void WidthCoefficients(D w, bool normalise, D& a, D& b) {
  const D half = Splat(w, 0.5), one = Splat(w, 1.0);
  if (normalise) {
    // u is rounded to float precision before it multiplies, while the products stay in double
    // until the caller narrows them.
    const D u = RoundToFloat(Div(half, Sqrt(Fma(Mul(w, w), half, half))));
    a = Mul(Add(one, w), u);
    b = Mul(Sub(one, w), u);
  } else {
    // The plain case is (1 + w) / 2 and (1 - w) / 2 with one fused step each: w = 2 gives 1.5 and
    // -0.5.
    a = Fma(w, half, half);
    b = Fma(FlipSign(half), w, half);
  }
}

// The unnamed float parameter picks this overload for tail elements, as VF picks the one below for
// vectors.
Matrix<float> WidthRampAt(int32_t at, float, double start, double step, bool normalise) {
  double a, b;
  WidthCoefficients(Fma(static_cast<double>(at), step, start), normalise, a, b);
  const float fa = static_cast<float>(a), fb = static_cast<float>(b);
  return {fa, fb, fb, fa};
}

// A float vector holds as many lanes as two double vectors, so the widths are formed in two
// halves, the second starting kDoubleLanes elements later, and then narrowed into one vector in
// that order.
Matrix<VF> WidthRampAt(int32_t at, VF, double start, double step, bool normalise) {
  VD a[2], b[2];
  for (int half = 0; half < 2; ++half) {
    const VD w =
        Fma(IndicesLike(at + half * kDoubleLanes, VD{}), Splat(VD{}, step), Splat(VD{}, start));
    WidthCoefficients(w, normalise, a[half], b[half]);
  }
  const VF fa = NarrowToFloats(a[0], a[1]), fb = NarrowToFloats(b[0], b[1]);
  return {fa, fb, fb, fa};
}

} // namespace

// Gives half the sum and half the difference: 1 and 0.5 become 0.75 and 0.25. VecMidSide on that
// result restores 1 and 0.5.
void VecMidSideHalf(float* out1, float* out2, const float* in1, const float* in2, int32_t count) {
  MapPair(out1, out2, in1, in2, count, [](auto x, auto y, bool mid) {
    return Mul(mid ? Add(x, y) : Sub(x, y), Splat(x, 0.5f));
  });
}

void VecMidSide(float* out1, float* out2, const float* in1, const float* in2, int32_t count) {
  MapPair(out1, out2, in1, in2, count,
          [](auto x, auto y, bool mid) { return mid ? Add(x, y) : Sub(x, y); });
}

void VecStereoPanorama(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                       int32_t count, float gain, float pan, bool add, const float* gains) {
  if (count <= 0) return;
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, add, gains, PanMatrix(gain, pan));
}

// Gain and pan of element i are start + i * step. The end values aren't returned, so a caller that
// continues the ramp works out start + count * step itself.
void VecStereoPanoramaRamp(float* outLeft, float* outRight, const float* inLeft,
                           const float* inRight, int32_t count, float gainStart, float gainStep,
                           float panStart, float panStep, bool add, const float* gains) {
  ApplyMatrix(outLeft, outRight, inLeft, inRight, count, add, gains, [=](int32_t at, auto like) {
    return PanMatrix(RampAt(at, like, gainStart, gainStep), RampAt(at, like, panStart, panStep));
  });
}

void VecStereoPanoramaLaw(float* outLeft, float* outRight, const float* inLeft,
                          const float* inRight, int32_t count, float gain, float pan, float law,
                          bool add, const float* gains) {
  if (count <= 0) return;
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, add, gains,
                PanLawMatrix(gain, pan, law));
}

// Gain, pan and law each run linearly, but the matrix is rebuilt at each position because their
// product isn't linear.
void VecStereoPanoramaLawRamp(float* outLeft, float* outRight, const float* inLeft,
                              const float* inRight, int32_t count, float gainStart, float gainStep,
                              float panStart, float panStep, float lawStart, float lawStep,
                              bool add, const float* gains) {
  ApplyMatrix(outLeft, outRight, inLeft, inRight, count, add, gains, [=](int32_t at, auto like) {
    return PanLawMatrix(RampAt(at, like, gainStart, gainStep), RampAt(at, like, panStart, panStep),
                        RampAt(at, like, lawStart, lawStep));
  });
}

// The width cross-feed first, then the panorama, as one matrix P W.
void VecStereoCrossPanorama(float* outLeft, float* outRight, const float* inLeft,
                            const float* inRight, int32_t count, float gain, float pan, float width,
                            bool add, const float* gains) {
  if (count <= 0) return;
  const Matrix<float> p = PanMatrix(gain, pan), w = WidthMatrix(width, true);
  const float a = w.ll, b = w.lr;
  // The product is written out with W = (a b; b a). The order matters, as the two matrices don't
  // commute in general. Gain 1, pan 0.5 and width 1 give a = 1, b = 0 and so the pan matrix
  // itself, (0.5, 0) and (0.5, 1).
  const Matrix<float> m = {Fma(p.lr, b, p.ll * a), Fma(p.lr, a, p.ll * b), Fma(p.rr, b, p.rl * a),
                           Fma(p.rr, a, p.rl * b)};
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, add, gains, m);
}

void VecStereoCross(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                    int32_t count, float width, bool normalise) {
  // Width 1 is the identity in both modes, so a copy will do. The floats next to 1 lie about 6e-8
  // and 1.2e-7 away, so in effect just 1 itself passes this test.
  if (static_cast<double>(Abs(width - 1.0f)) < 1e-10) {
    if (outLeft != inLeft) ippsCopy_32f(inLeft, outLeft, count);
    if (outRight != inRight) ippsCopy_32f(inRight, outRight, count);
    return;
  }
  if (count <= 0) return;
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, false, nullptr,
                WidthMatrix(width, normalise));
}

// The width is followed in double precision and narrowed when the coefficients are formed, so long
// blocks keep their place on the ramp.
void VecStereoCrossRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                        int32_t count, double widthStart, double widthStep, bool normalise) {
  ApplyMatrix(outLeft, outRight, inLeft, inRight, count, false, nullptr,
              [=](int32_t at, auto like) {
                return WidthRampAt(at, like, widthStart, widthStep, normalise);
              });
}

} // namespace N_KERNEL_NAMESPACE
