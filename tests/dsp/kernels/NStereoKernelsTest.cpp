/*
 * Checks the stereo kernels for mid/side, panorama and width against scalar loops, then against
 * identities and hand-worked values. The small functions at the top turn gain, pan, law and width
 * into a 2x2 matrix, and Apply runs that matrix over the samples as the reference. A row of the
 * case table pairs a kernel call with its reference loop, and RunKernelCases takes the whole
 * table. The later tests fetch kernels by slot name for each available instruction set and call
 * them directly. The order of operations in the reference fixes its rounding, so rearranging the
 * arithmetic can change the expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// Rows are destinations and columns are sources: left = ll * x + lr * y and right = rl * x + rr *
// y. The functions below fill it by position, so the order of the four members matters.
struct Coefficients {
  float ll, lr, rl, rr;
};

// Moves part of one channel into the other; the columns sum to g, so a source's gain is split and
// not lost. With g = 1 and p = -0.5 the matrix is {1, 0.5, 0, 0.5}: left takes half of the right
// source. At p = 0 both formulas come to {g, 0, 0, g}, which is why a ramp can cross the centre
// without a jump.
Coefficients Pan(float g, float p) {
  if (p < 0) return {g, -(g * p), 0.0f, g * (1.0f + p)};
  return {g * (1.0f - p), 0.0f, g * p, g};
}

// Scales the Pan matrix by k, which runs linearly from 1 at the centre to law at p = -1 or +1. For
// law 0.7071 and p = -0.4, k = 1 - 0.2929 * 0.4 = 0.8828.
Coefficients PanLaw(bool fused, float g, float p, float law) {
  const float k = MulAdd(fused, law - 1.0f, std::fabs(p), 1.0f);
  const Coefficients m = Pan(g, p);
  return {m.ll * k, m.lr * k, m.rl * k, m.rr * k};
}

// The matrix is symmetric: a keeps a channel in place and b feeds it to the other side. Width 1
// gives a = 1 and b = 0, width 0 gives a = b, and width -1 gives a = 0 and b = 1.
Coefficients Width(float w, bool normalise) {
  // Normalising makes a * a + b * b equal 1, up to rounding. At w = 0, u = 0.5 / sqrt(0.5) =
  // 0.7071 against the plain 0.5; at w = 1 or -1 both forms give 0.5.
  const float u = normalise ? 0.5f / std::sqrt(w * w * 0.5f + 0.5f) : 0.5f;
  const float a = u * (1.0f + w), b = u * (1.0f - w);
  return {a, b, b, a};
}

// Works in double from the sample index and narrows to float at the end, unlike Width, which is
// float throughout. With start 0.2 and step 0.0017, sample 100 has w = 0.37.
Coefficients WidthRamp(bool fused, double start, double step, int32_t i, bool normalise) {
  const double w = MulAdd(fused, static_cast<double>(i), step, start);
  double a, b;
  if (normalise) {
    // u is rounded to float and widened again before it multiplies, so the cast is part of the
    // expected result; keeping the full double could change the last bits of a and b.
    const double u = static_cast<float>(0.5 / std::sqrt(MulAdd(fused, w * w, 0.5, 0.5)));
    a = (1.0 + w) * u;
    b = (1.0 - w) * u;
  } else {
    a = MulAdd(fused, w, 0.5, 0.5);
    b = MulAdd(fused, -0.5, w, 0.5);
  }
  return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(b),
          static_cast<float>(a)};
}

// Computes the value from i directly instead of adding step again and again, so rounding errors do
// not pile up along the block.
float RampAt(bool fused, float start, float step, int32_t i) {
  return MulAdd(fused, static_cast<float>(i), step, start);
}

// The matrix of sample i applied to sources 0 and 1 (times source 2 when
// `gains`), into or onto destinations 0 and 1.
template <typename MatrixAt>
void Apply(bool fused, float* const* d, const float* const* s, int32_t n, bool add, bool gains,
           MatrixAt matrixAt) {
  for (int32_t i = 0; i < n; ++i) {
    // Both sources are read before either destination is written, so d may name the same arrays as
    // s.
    float x = s[0][i], y = s[1][i];
    if (gains) {
      x *= s[2][i];
      y *= s[2][i];
    }
    const Coefficients m = matrixAt(i);
    // The first product is rounded by itself and the second goes through MulAdd. Swapping the two
    // terms would leave the algebra alone but could change the rounding when fused.
    const float left = MulAdd(fused, m.lr, y, m.ll * x);
    const float right = MulAdd(fused, m.rr, y, m.rl * x);
    // The old destination value is added after the row is complete, as a rounding step of its own.
    d[0][i] = add ? d[0][i] + left : left;
    d[1][i] = add ? d[1][i] + right : right;
  }
}

// Multiplies the two matrices so that width acts on the sources first and pan on its result; the
// other order gives a different matrix. The widened left holds a * x and the widened right b * x,
// hence ll = m.ll * a + m.lr * b.
Coefficients CrossPan(bool fused, float g, float p, float w) {
  const Coefficients m = Pan(g, p), v = Width(w, true);
  const float a = v.ll, b = v.lr;
  return {MulAdd(fused, m.lr, b, m.ll * a), MulAdd(fused, m.lr, a, m.ll * b),
          MulAdd(fused, m.rr, b, m.rl * a), MulAdd(fused, m.rr, a, m.rl * b)};
}

using Call = void (*)(AnyKernel, float* const*, const float* const*, int32_t);
using Reference = void (*)(bool, float* const*, const float* const*, int32_t);

// sources counts the arrays a case reads from s: 2 for the audio pair, 3 when s[2] carries
// per-sample gains. Call and Reference are plain function pointers, so the outer lambdas in the
// table cannot capture anything.
KernelCase<float> Stereo(const char* slot, int sources, Call call, Reference reference) {
  return {slot, sources, 2, true, 0, true, SameLength, SameLength, call, reference};
}

// The constants of a case stand twice, in the kernel call and in the reference, and must be
// changed together. The cast has to name the function type that belongs to the slot string, as the
// compiler cannot check it.
const std::vector<KernelCase<float>> kCases = {
    Stereo(
        "VecMidSideHalf", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMidSideHalfFn>(k)(d[0], d[1], s[0], s[1], n);
        },
        [](bool, float* const* d, const float* const* s, int32_t n) {
          for (int32_t i = 0; i < n; ++i) {
            const float x = s[0][i], y = s[1][i];
            d[0][i] = (x + y) * 0.5f;
            d[1][i] = (x - y) * 0.5f;
          }
        }),
    Stereo(
        "VecMidSide", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecMidSideFn>(k)(d[0], d[1], s[0], s[1], n);
        },
        [](bool, float* const* d, const float* const* s, int32_t n) {
          for (int32_t i = 0; i < n; ++i) {
            const float x = s[0][i], y = s[1][i];
            d[0][i] = x + y;
            d[1][i] = x - y;
          }
        }),
    Stereo(
        "VecStereoPanorama", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          // The last two arguments are the add flag and the gain array. They must agree with the
          // two flags given to Apply: false and null here, true and s[2] in the next case.
          reinterpret_cast<VecStereoPanoramaFn>(k)(d[0], d[1], s[0], s[1], n, 0.8f, 0.3f, false,
                                                   nullptr);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          Apply(fused, d, s, n, false, false, [](int32_t) { return Pan(0.8f, 0.3f); });
        }),
    Stereo(
        "VecStereoPanorama", 3,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoPanoramaFn>(k)(d[0], d[1], s[0], s[1], n, 1.25f, -0.6f, true,
                                                   s[2]);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // A negative pan takes the other branch of Pan: 1.25 and -0.6 give {1.25, 0.75, 0, 0.5}.
          Apply(fused, d, s, n, true, true, [](int32_t) { return Pan(1.25f, -0.6f); });
        }),
    Stereo(
        "VecStereoPanoramaRamp", 3,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoPanoramaRampFn>(k)(d[0], d[1], s[0], s[1], n, 1.0f, -0.0005f,
                                                       -0.5f, 0.001f, true, s[2]);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // The pan reaches zero at sample 500 (-0.5 + 500 * 0.001), so a longer block uses both
          // branches of Pan. The inner lambda captures fused because Apply hands it just the
          // index.
          Apply(fused, d, s, n, true, true, [fused](int32_t i) {
            return Pan(RampAt(fused, 1.0f, -0.0005f, i), RampAt(fused, -0.5f, 0.001f, i));
          });
        }),
    Stereo(
        "VecStereoPanoramaLaw", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoPanoramaLawFn>(k)(d[0], d[1], s[0], s[1], n, 1.0f, -0.4f,
                                                      0.7071f, false, nullptr);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          Apply(fused, d, s, n, false, false,
                [fused](int32_t) { return PanLaw(fused, 1.0f, -0.4f, 0.7071f); });
        }),
    Stereo(
        "VecStereoPanoramaLawRamp", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoPanoramaLawRampFn>(k)(d[0], d[1], s[0], s[1], n, 0.9f, 0.0001f,
                                                          0.6f, -0.0013f, 0.5f, 0.0004f, false,
                                                          nullptr);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // Three ramps share one index; the pan falls from 0.6 and changes sign between samples
          // 461 and 462.
          Apply(fused, d, s, n, false, false, [fused](int32_t i) {
            return PanLaw(fused, RampAt(fused, 0.9f, 0.0001f, i), RampAt(fused, 0.6f, -0.0013f, i),
                          RampAt(fused, 0.5f, 0.0004f, i));
          });
        }),
    Stereo(
        "VecStereoCrossPanorama", 3,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoCrossPanoramaFn>(k)(d[0], d[1], s[0], s[1], n, 0.7f, 0.25f,
                                                        1.6f, false, s[2]);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          Apply(fused, d, s, n, false, true,
                [fused](int32_t) { return CrossPan(fused, 0.7f, 0.25f, 1.6f); });
        }),
    Stereo(
        "VecStereoCross", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoCrossFn>(k)(d[0], d[1], s[0], s[1], n, 0.3f, true);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          Apply(fused, d, s, n, false, false, [](int32_t) { return Width(0.3f, true); });
        }),
    Stereo(
        "VecStereoCross", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoCrossFn>(k)(d[0], d[1], s[0], s[1], n, -1.5f, false);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // Beyond -1 the direct path turns negative and the crossed one exceeds 1: a = -0.25 and
          // b = 1.25.
          Apply(fused, d, s, n, false, false, [](int32_t) { return Width(-1.5f, false); });
        }),
    Stereo(
        "VecStereoCrossRamp", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoCrossRampFn>(k)(d[0], d[1], s[0], s[1], n, 0.2, 0.0017, true);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          Apply(fused, d, s, n, false, false,
                [fused](int32_t i) { return WidthRamp(fused, 0.2, 0.0017, i, true); });
        }),
    Stereo(
        "VecStereoCrossRamp", 2,
        [](AnyKernel k, float* const* d, const float* const* s, int32_t n) {
          reinterpret_cast<VecStereoCrossRampFn>(k)(d[0], d[1], s[0], s[1], n, 1.1, -0.003, false);
        },
        [](bool fused, float* const* d, const float* const* s, int32_t n) {
          // The width falls through 1 between samples 33 and 34, where b changes from negative to
          // positive.
          Apply(fused, d, s, n, false, false,
                [fused](int32_t i) { return WidthRamp(fused, 1.1, -0.003, i, false); });
        }),
};

TEST(StereoKernels, EveryVariantMatchesItsScalarLoop) {
  RunKernelCases(kCases);
}

// A finite stereo block of n samples.
struct Pair {
  // The channels get seeds of their own, so that a mix-up of left and right can show.
  explicit Pair(int32_t n, int seed = 1)
      : left(Samples<float>(n, seed, false)), right(Samples<float>(n, seed + 1, false)) {}
  std::vector<float> left, right;
};

// 37 is 2 * 16 + 5, 4 * 8 + 5 and 9 * 4 + 1, so groups of 16, 8 or 4 samples leave a remainder to
// be handled.
constexpr int32_t kN = 37;

TEST(StereoKernels, IdentitiesHoldInEveryVariant) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const Pair in(kN);
    const auto pan = Variant<VecStereoPanoramaFn>("VecStereoPanorama", isa);
    const auto panRamp = Variant<VecStereoPanoramaRampFn>("VecStereoPanoramaRamp", isa);
    const auto law = Variant<VecStereoPanoramaLawFn>("VecStereoPanoramaLaw", isa);
    const auto lawRamp = Variant<VecStereoPanoramaLawRampFn>("VecStereoPanoramaLawRamp", isa);
    const auto cross = Variant<VecStereoCrossFn>("VecStereoCross", isa);
    const auto crossRamp = Variant<VecStereoCrossRampFn>("VecStereoCrossRamp", isa);

    // Step-0 ramps equal the constant kernels; law 1 equals no law; a gain
    // array of ones equals none.
    Pair constant(kN, 5), ramped(kN, 5), lawed(kN, 5), lawRamped(kN, 5), ones(kN, 5);
    // The five Pairs share seed 5 because the calls below add to what the destination holds;
    // different starting contents would spoil the comparison.
    const std::vector<float> unit(kN, 1.0f);
    pan(constant.left.data(), constant.right.data(), in.left.data(), in.right.data(), kN, 0.8f,
        -0.35f, true, nullptr);
    panRamp(ramped.left.data(), ramped.right.data(), in.left.data(), in.right.data(), kN, 0.8f,
            0.0f, -0.35f, 0.0f, true, nullptr);
    law(lawed.left.data(), lawed.right.data(), in.left.data(), in.right.data(), kN, 0.8f, -0.35f,
        1.0f, true, nullptr);
    lawRamp(lawRamped.left.data(), lawRamped.right.data(), in.left.data(), in.right.data(), kN,
            0.8f, 0.0f, -0.35f, 0.0f, 1.0f, 0.0f, true, unit.data());
    pan(ones.left.data(), ones.right.data(), in.left.data(), in.right.data(), kN, 0.8f, -0.35f,
        true, unit.data());
    // Vector equality compares the floats with ==, so these kernels may not differ from one
    // another by even one rounding.
    for (const Pair* other : {&ramped, &lawed, &lawRamped, &ones}) {
      EXPECT_EQ(other->left, constant.left);
      EXPECT_EQ(other->right, constant.right);
    }

    // Width 1 copies (and does nothing in place); a width ramp of step 0 from
    // 1 reproduces the inputs exactly, normalised or not.
    Pair out(kN, 9), inPlace = in;
    // At width 1 the normalised u is 0.5 / sqrt(1) = 0.5, hence a = 1, b = 0 and an exact copy.
    cross(out.left.data(), out.right.data(), in.left.data(), in.right.data(), kN, 1.0f, true);
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);
    cross(inPlace.left.data(), inPlace.right.data(), inPlace.left.data(), inPlace.right.data(), kN,
          1.0f, false);
    EXPECT_EQ(inPlace.left, in.left);
    for (bool normalise : {false, true}) {
      Pair ramp(kN, 9);
      crossRamp(ramp.left.data(), ramp.right.data(), in.left.data(), in.right.data(), kN, 1.0, 0.0,
                normalise);
      EXPECT_EQ(ramp.left, in.left) << normalise;
      EXPECT_EQ(ramp.right, in.right) << normalise;
    }
    // Width -1 without normalisation swaps the channels exactly.
    cross(out.left.data(), out.right.data(), in.left.data(), in.right.data(), kN, -1.0f, false);
    EXPECT_EQ(out.left, in.right);
    EXPECT_EQ(out.right, in.left);
  }
}

TEST(StereoKernels, InPlaceEqualsSeparateArraysWithTheAddFlagToo) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto pan = Variant<VecStereoPanoramaRampFn>("VecStereoPanoramaRamp", isa);
    const auto midSide = Variant<VecMidSideHalfFn>("VecMidSideHalf", isa);
    for (bool add : {false, true}) {
      const Pair in(kN);
      // separate starts as a copy of in because an in-place call with add also finds the input in
      // its destination; with other contents the two could not agree.
      Pair separate = in, inPlace = in;
      pan(separate.left.data(), separate.right.data(), in.left.data(), in.right.data(), kN, 1.0f,
          0.01f, -0.2f, 0.02f, add, nullptr);
      pan(inPlace.left.data(), inPlace.right.data(), inPlace.left.data(), inPlace.right.data(), kN,
          1.0f, 0.01f, -0.2f, 0.02f, add, nullptr);
      EXPECT_EQ(inPlace.left, separate.left) << add;
      EXPECT_EQ(inPlace.right, separate.right) << add;
    }
    Pair pair(kN);
    const Pair original = pair;
    // Halved mid/side followed by the plain form returns the input: (x + y) / 2 + (x - y) / 2 = x.
    // The sums round, so the check below allows a small error that grows with the sample.
    midSide(pair.left.data(), pair.right.data(), pair.left.data(), pair.right.data(), kN);
    Variant<VecMidSideFn>("VecMidSide", isa)(pair.left.data(), pair.right.data(), pair.left.data(),
                                             pair.right.data(), kN);
    for (int32_t i = 0; i < kN; ++i) {
      EXPECT_NEAR(pair.left[i], original.left[i], 1e-6f * (1 + std::fabs(original.left[i])));
      EXPECT_NEAR(pair.right[i], original.right[i], 1e-6f * (1 + std::fabs(original.right[i])));
    }
  }
}

TEST(StereoKernels, PanExtremesFoldAndARampThroughTheCentreHasNoJump) {
  for (KernelIsa isa : AvailableIsas()) {
    SCOPED_TRACE(IsaName(isa));
    const auto pan = Variant<VecStereoPanoramaFn>("VecStereoPanorama", isa);
    const float l[1] = {0.25f}, r[1] = {0.5f};
    float outL[1] = {3}, outR[1] = {3};
    // Gain 2 at pan +1 gives {0, 0, 2, 2}, so right = 2 * 0.25 + 2 * 0.5 = 1.5. The 3s in the
    // outputs must vanish because add is false.
    pan(outL, outR, l, r, 1, 2.0f, 1.0f, false, nullptr);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(outR[0], 1.5f);
    // Adds onto the result of the call before, so the order counts: {2, 2, 0, 0} lifts left from 0
    // to 1.5 and leaves right at 1.5.
    pan(outL, outR, l, r, 1, 2.0f, -1.0f, true, nullptr);
    EXPECT_EQ(outL[0], 1.5f);
    EXPECT_EQ(outR[0], 1.5f);
    pan(outL, outR, l, r, 1, 2.0f, 0.0f, false, nullptr);
    EXPECT_EQ(outL[0], 0.5f);
    EXPECT_EQ(outR[0], 1.0f);
    // Law 0.5 at pan +1 halves the folded sum.
    Variant<VecStereoPanoramaLawFn>("VecStereoPanoramaLaw", isa)(outL, outR, l, r, 1, 1.0f, 1.0f,
                                                                 0.5f, false, nullptr);
    EXPECT_EQ(outR[0], 0.375f);
    // Width 0: both channels the mid, lifted by 3 dB when normalised.
    const auto cross = Variant<VecStereoCrossFn>("VecStereoCross", isa);
    cross(outL, outR, l, r, 1, 0.0f, false);
    EXPECT_EQ(outL[0], 0.375f);
    EXPECT_EQ(outR[0], 0.375f);
    cross(outL, outR, l, r, 1, 0.0f, true);
    EXPECT_FLOAT_EQ(outL[0], 0.75f / std::sqrt(2.0f));

    // From -0.5 to +0.5 on a constant pair: neighbouring outputs differ by no
    // more than one step's worth anywhere, the crossing included.
    constexpr int32_t n = 101;
    const std::vector<float> ones(n, 1.0f);
    std::vector<float> left(n), right(n);
    Variant<VecStereoPanoramaRampFn>("VecStereoPanoramaRamp",
                                     isa)(left.data(), right.data(), ones.data(), ones.data(), n,
                                          1.0f, 0.0f, -0.5f, 0.01f, false, nullptr);
    // On a pair of ones both branches of Pan give left = 1 - p and right = 1 + p, so neighbours
    // differ by 0.01; the bound leaves 0.0001 for rounding.
    for (int32_t i = 1; i < n; ++i) {
      EXPECT_LE(std::fabs(left[i] - left[i - 1]), 0.0101f) << i;
      EXPECT_LE(std::fabs(right[i] - right[i - 1]), 0.0101f) << i;
    }
    // Sample 50 is the crossing, since -0.5 + 50 * 0.01 = 0.
    EXPECT_FLOAT_EQ(left[50], 1.0f);
    EXPECT_FLOAT_EQ(right[50], 1.0f);
  }
}

} // namespace
