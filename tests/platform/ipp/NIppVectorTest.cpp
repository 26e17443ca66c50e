/*
 * Checks the vector primitives against plain scalar results. A table of rows holds one call and
 * its expected output each, and two tests run through it: one with valid arguments, one with a
 * null pointer or a bad length, where the output must stay untouched. In-place forms, reductions,
 * conversions and polar forms have tests of their own. The square root and the largest magnitude
 * get a closer look over many lengths, as a vector loop and its remainder can differ.
 */
#include "platform/ipp/NIppVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BaseInstructionSet.h"

namespace {

// The values are chosen for their signs: a negative number and a negative zero here, and in kB a
// -1 whose root and logarithm are NaN. kB has no zero, as it serves as the divisor.
const std::vector<float> kA = {1.0f, -2.0f, 0.5f, 4.0f, -0.0f};
const std::vector<float> kB = {2.0f, 8.0f, -1.0f, 0.25f, 3.0f};
// No expected result in the table equals this number, so a slot that still holds it was not
// written.
constexpr float kUntouched = 77.0f;

// One primitive on the small table: it writes into dst (5 floats, starting at
// kUntouched); `expected` is what it must leave there. fail runs the same call
// with a null pointer (null == true) or with a length of zero.
struct Row {
  // Only used in failure messages, to tell which primitive went wrong.
  const char* name;
  std::function<IppStatus(float* dst, int len, bool null)> run;
  std::vector<float> expected;
};

// Gives the expected output from the scalar function, for results that have no short exact form.
std::vector<float> Map(const std::vector<float>& x, float (*f)(float)) {
  std::vector<float> y;
  for (float v : x)
    y.push_back(f(v));
  return y;
}

// Only the pointer that passes through here becomes null; the others stay valid, so the error must
// come from this one.
const float* Src(const std::vector<float>& v, bool null) {
  return null ? nullptr : v.data();
}

// Sub and Div take the operand to subtract or divide by first: Sub gives kB - kA, so 2 - 1 = 1,
// and Div gives kA / kB, so 1 / 2 = 0.5.
std::vector<Row> Rows() {
  return {
      {"Zero",
       [](float* d, int n, bool z) { return ippsZero_32f(z ? nullptr : d, n); },
       {0, 0, 0, 0, 0}},
      {"Set",
       [](float* d, int n, bool z) { return ippsSet_32f(1.5f, z ? nullptr : d, n); },
       {1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
      {"Copy", [](float* d, int n, bool z) { return ippsCopy_32f(Src(kA, z), d, n); }, kA},
      {"Move", [](float* d, int n, bool z) { return ippsMove_32f(Src(kA, z), d, n); }, kA},
      {"Add",
       [](float* d, int n, bool z) { return ippsAdd_32f(Src(kA, z), kB.data(), d, n); },
       {3, 6, -0.5f, 4.25f, 3}},
      {"Sub",
       [](float* d, int n, bool z) { return ippsSub_32f(Src(kA, z), kB.data(), d, n); },
       {1, 10, -1.5f, -3.75f, 3}}, // src2 - src1
      {"Mul",
       [](float* d, int n, bool z) { return ippsMul_32f(Src(kA, z), kB.data(), d, n); },
       {2, -16, -0.5f, 1, -0.0f}},
      {"Div",
       [](float* d, int n, bool z) { return ippsDiv_32f(Src(kB, z), kA.data(), d, n); },
       {0.5f, -0.25f, -0.5f, 16, -0.0f}}, // src2 / src1
      {"AddC",
       [](float* d, int n, bool z) { return ippsAddC_32f(Src(kA, z), 1.0f, d, n); },
       {2, -1, 1.5f, 5, 1}},
      {"MulC",
       [](float* d, int n, bool z) { return ippsMulC_32f(Src(kA, z), -2.0f, d, n); },
       {-2, 4, -1, -8, 0}},
      {"Sqr",
       [](float* d, int n, bool z) { return ippsSqr_32f(Src(kA, z), d, n); },
       {1, 4, 0.25f, 16, 0}},
      {"Sqrt", [](float* d, int n, bool z) { return ippsSqrt_32f(Src(kB, z), d, n); },
       Map(kB, [](float x) { return std::sqrt(x); })},
      {"Abs",
       [](float* d, int n, bool z) { return ippsAbs_32f(Src(kA, z), d, n); },
       {1, 2, 0.5f, 4, 0}},
      {"Ln", [](float* d, int n, bool z) { return ippsLn_32f(Src(kB, z), d, n); },
       Map(kB, [](float x) { return std::log(x); })},
      {"Exp", [](float* d, int n, bool z) { return ippsExp_32f(Src(kA, z), d, n); },
       Map(kA, [](float x) { return std::exp(x); })},
      {"Threshold_LT",
       [](float* d, int n, bool z) { return ippsThreshold_LT_32f(Src(kA, z), d, n, 0.75f); },
       {1, 0.75f, 0.75f, 4, 0.75f}},
      {"MaxEvery",
       [](float* d, int n, bool z) { return ippsMaxEvery_32f(Src(kA, z), kB.data(), d, n); },
       {2, 8, 0.5f, 4, 3}},
      {"MaxEvery_I",
       [](float* d, int n, bool z) {
         // The in-place form reads its second operand from dst, so dst is loaded first. Calls
         // meant to fail skip this, since the load itself would change the slots that must stay
         // untouched.
         if (!z && n > 0) ippsCopy_32f(kB.data(), d, n);
         return ippsMaxEvery_32f_I(Src(kA, z), d, n);
       },
       {2, 8, 0.5f, 4, 3}},
      {"Magnitude",
       [](float* d, int n, bool z) { return ippsMagnitude_32f(Src(kA, z), kB.data(), d, n); },
       {std::hypot(1.0f, 2.0f), std::hypot(-2.0f, 8.0f), std::hypot(0.5f, -1.0f),
        std::hypot(4.0f, 0.25f), 3}},
      {"AddProduct",
       [](float* d, int n, bool z) {
         // Products are added to what dst holds, so it starts at 1: 1 + 1 * 2 = 3 and 1 - 2 * 8 =
         // -15. Failing calls skip the fill, for the same reason as above.
         if (!z && n > 0) ippsSet_32f(1.0f, d, n);
         return ippsAddProduct_32f(Src(kA, z), kB.data(), d, n);
       },
       {3, -15, 0.5f, 2, 1}},
  };
}

// The float roots against std::sqrt bit for bit, in place and out of place,
// over lengths around the vector width: negative values, zeros of both
// signs, NaN, infinity and a subnormal among them.
TEST(IppVector, FloatRootsAreThoseOfTheScalarRoot) {
  const float values[] = {4.0f,
                          -1.0f,
                          0.0f,
                          -0.0f,
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          1e-40f,
                          2.0f,
                          0.3f};
  // Lengths 1 to 9 give vectors of four and of eight floats a part-filled, a full and an overfull
  // block. The special values sit at fixed places, so longer lengths add more of them.
  for (int len = 1; len <= 9; ++len) {
    // Members of one declaration are initialised from left to right, so the copy and the size can
    // already use source.
    std::vector<float> source(values, values + len), in(source), out(source.size());
    ASSERT_EQ(ippsSqrt_32f(source.data(), out.data(), len), ippStsNoErr);
    ASSERT_EQ(ippsSqrt_32f_I(in.data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) {
      const float expected = std::sqrt(source[static_cast<size_t>(i)]);
      // The bytes are compared because == would reject two equal NaNs and accept -0 for +0.
      for (const float root : {out[static_cast<size_t>(i)], in[static_cast<size_t>(i)]})
        EXPECT_EQ(std::memcmp(&root, &expected, sizeof(float)), 0) << len << " " << i;
    }
  }
}

TEST(IppVector, PrimitivesOnASmallTable) {
  for (const Row& row : Rows()) {
    // Each row gets a fresh buffer, so a primitive that writes too little cannot pass on the
    // results of the one before.
    std::vector<float> dst(5, kUntouched);
    EXPECT_EQ(row.run(dst.data(), 5, false), ippStsNoErr) << row.name;
    for (int i = 0; i < 5; ++i) {
      // NaN is unequal to itself and would fail the comparison below. It is expected where Sqrt
      // and Ln meet the -1 in kB.
      if (std::isnan(row.expected[i])) {
        EXPECT_TRUE(std::isnan(dst[i])) << row.name << " " << i;
      } else {
        // Allows a few units in the last place, as vector versions of functions such as exp may
        // round differently. It also takes -0 and 0 as equal.
        EXPECT_FLOAT_EQ(dst[i], row.expected[i]) << row.name << " " << i;
      }
    }
  }
}

TEST(IppVector, NullPointersAndShortLengthsWriteNothing) {
  for (const Row& row : Rows()) {
    std::vector<float> dst(5, kUntouched);
    EXPECT_EQ(row.run(dst.data(), 5, true), ippStsNullPtrErr) << row.name;
    // The pointers are valid here, so only the length can cause the error; a negative length
    // counts as a size error like zero.
    EXPECT_EQ(row.run(dst.data(), 0, false), ippStsSizeErr) << row.name;
    EXPECT_EQ(row.run(dst.data(), -3, false), ippStsSizeErr) << row.name;
    EXPECT_EQ(dst, std::vector<float>(5, kUntouched)) << row.name;
  }
}

TEST(IppVector, InPlaceFormsAndDoubles) {
  std::vector<float> x = kA;
  EXPECT_EQ(ippsSqr_32f_I(x.data(), 5), ippStsNoErr);
  EXPECT_EQ(x, (std::vector<float>{1, 4, 0.25f, 16, 0}));
  // Doubling gives 2, 8, 0.5, 32, 0 and adding -1 gives 1, 7, -0.5, 31, -1. Adding kB and
  // subtracting it again returns to these exactly, as every step fits into a float without
  // rounding.
  EXPECT_EQ(ippsMulC_32f_I(2.0f, x.data(), 5), ippStsNoErr);
  EXPECT_EQ(ippsAddC_32f_I(-1.0f, x.data(), 5), ippStsNoErr);
  EXPECT_EQ(ippsAdd_32f_I(kB.data(), x.data(), 5), ippStsNoErr);
  EXPECT_EQ(ippsSub_32f_I(kB.data(), x.data(), 5), ippStsNoErr);
  EXPECT_EQ(x, (std::vector<float>{1, 7, -0.5f, 31, -1}));
  EXPECT_EQ(ippsSqr_32f_I(nullptr, 5), ippStsNullPtrErr);

  std::vector<double> d = {1.0, 4.0, 9.0};
  EXPECT_EQ(ippsSqrt_64f_I(d.data(), 3), ippStsNoErr);
  EXPECT_EQ(d, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(ippsSqr_64f_I(d.data(), 3), ippStsNoErr);
  EXPECT_EQ(d, (std::vector<double>{1, 4, 9}));
  std::vector<float> f(3);
  EXPECT_EQ(ippsConvert_64f32f(d.data(), f.data(), 3), ippStsNoErr);
  EXPECT_EQ(f, (std::vector<float>{1, 4, 9}));
  // The zero length must leave d as it was, although its contents and the source differ.
  EXPECT_EQ(ippsConvert_32f64f(kA.data(), d.data(), 0), ippStsSizeErr);
  EXPECT_EQ(d, (std::vector<double>{1, 4, 9}));

  // Move allows overlapping blocks.
  std::vector<float> overlap = {1, 2, 3, 4, 5};
  // Source and target overlap by three floats. A simple forward loop would read back its own
  // writes and fill the block with 1.
  EXPECT_EQ(ippsMove_32f(overlap.data(), overlap.data() + 1, 4), ippStsNoErr);
  EXPECT_EQ(overlap, (std::vector<float>{1, 1, 2, 3, 4}));
}

// The largest magnitude against the plain sample-by-sample maximum: lengths
// on both sides of each lane block, the loudest sample at every position,
// and NaN (passed over), -0, -Inf and subnormals among the others.
void ExpectMaxAbsIsThePlainMaximum() {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float specials[] = {kNaN, -0.0f, -kInf, 1e-40f, -0.75f};
  // Up to 70 samples, with the loudest at each position, so it falls into full blocks as well as
  // into the remainder.
  for (int len = 1; len <= 70; ++len)
    for (int loud = 0; loud < len; ++loud)
      for (const float special : specials) {
        std::vector<float> x(static_cast<size_t>(len));
        for (int i = 0; i < len; ++i)
          x[static_cast<size_t>(i)] = i % 3 == 0 ? special : 0.25f * std::sin(0.7f * i);
        // -0.9 is larger in magnitude than the waves and than -0.75, so missing it shows. It is
        // negative, so the sign must be dropped. Where -Inf remains in the block, that is the
        // maximum instead.
        x[static_cast<size_t>(loud)] = -0.9f;
        // The argument order below matters: std::max returns its first argument when the
        // comparison is false, so a NaN sample keeps the maximum found so far.
        float plain = 0;
        for (const float v : x)
          plain = std::max(plain, std::fabs(v));
        float value = kUntouched;
        ASSERT_EQ(ippsMaxAbs_32f(x.data(), len, &value), ippStsNoErr);
        EXPECT_EQ(value, plain) << "length " << len << ", loudest at " << loud;
      }
  std::vector<float> allNaN(37, kNaN);
  float value = kUntouched;
  EXPECT_EQ(ippsMaxAbs_32f(allNaN.data(), 37, &value), ippStsNoErr);
  // With each sample passed over, the result is the starting value 0 and not NaN or the old
  // content.
  EXPECT_EQ(value, 0.0f);
}

TEST(IppVector, MaxAbsMatchesThePlainMaximum) {
  ExpectMaxAbsIsThePlainMaximum();
}

// The scan built for every processor, on a machine that has a wider one.
TEST(IppVector, MaxAbsOnTheBaseInstructionSetMatchesThePlainMaximum) {
  // This has to be a named object: a temporary would be destroyed at the end of its own statement,
  // before the scan runs.
  const BaseInstructionSet base;
  ExpectMaxAbsIsThePlainMaximum();
}

TEST(IppVector, ReductionsAndTheirPositions) {
  float value = kUntouched;
  int index = -1;
  EXPECT_EQ(ippsMax_32f(kA.data(), 5, &value), ippStsNoErr);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(ippsMinIndx_32f(kA.data(), 5, &value, &index), ippStsNoErr);
  EXPECT_EQ(value, -2.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ippsMaxIndx_32f(kB.data(), 5, &value, &index), ippStsNoErr);
  EXPECT_EQ(value, 8.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ippsMin_32f(kB.data(), 5, &value), ippStsNoErr);
  EXPECT_EQ(value, -1.0f);
  EXPECT_EQ(ippsMaxAbs_32f(kA.data(), 5, &value), ippStsNoErr);
  EXPECT_EQ(value, 4.0f);
  const std::vector<float> negative = {-3.0f, 2.0f};
  EXPECT_EQ(ippsMaxAbs_32f(negative.data(), 2, &value), ippStsNoErr);
  // The loudest sample is the negative one; a maximum that kept the sign would give 2.
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(ippsMaxAbs_32f(nullptr, 2, &value), ippStsNullPtrErr);
  EXPECT_EQ(ippsSum_32f(kA.data(), 5, &value, ippAlgHintAccurate), ippStsNoErr);
  EXPECT_EQ(value, 3.5f);
  EXPECT_EQ(ippsDotProd_32f(kA.data(), kB.data(), 5, &value), ippStsNoErr);
  // 2 - 16 - 0.5 + 1 - 0 = -13.5.
  EXPECT_EQ(value, -13.5f);

  // Accumulated in double: the small terms survive a large one.
  const std::vector<float> mixed = {1e8f, 1.0f, 1.0f, 1.0f, 1.0f, -1e8f};
  EXPECT_EQ(ippsSum_32f(mixed.data(), 6, &value, ippAlgHintAccurate), ippStsNoErr);
  EXPECT_EQ(value, 4.0f);

  // Both outputs are reset to markers, so the checks at the end prove that none of the four
  // failing calls wrote a result.
  value = kUntouched;
  index = -1;
  EXPECT_EQ(ippsMaxIndx_32f(kA.data(), 0, &value, &index), ippStsSizeErr);
  // The value pointer is valid here, but with the index pointer missing the value must not be
  // written either.
  EXPECT_EQ(ippsMaxIndx_32f(kA.data(), 5, &value, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(ippsSum_32f(nullptr, 5, &value, ippAlgHintNone), ippStsNullPtrErr);
  EXPECT_EQ(ippsDotProd_32f(kA.data(), kB.data(), -1, &value), ippStsSizeErr);
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(index, -1);
}

TEST(IppVector, SineCosineAndPolarForms) {
  const std::vector<float> angles = {0.0f, 1.0f, -2.0f};
  std::vector<float> sines(3), cosines(3);
  EXPECT_EQ(ippsSinCos_32f_A24(angles.data(), sines.data(), cosines.data(), 3), ippStsNoErr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(sines[i], std::sin(angles[i]));
    EXPECT_FLOAT_EQ(cosines[i], std::cos(angles[i]));
  }
  // The first pair is a 3-4-5 triangle. The second lies on the negative imaginary axis, where the
  // phase is -pi / 2 and dividing im by re would divide by zero.
  const std::vector<float> re = {3.0f, 0.0f}, im = {4.0f, -2.0f};
  std::vector<float> magnitude(2), phase(2), backRe(2), backIm(2);
  EXPECT_EQ(ippsCartToPolar_32f(re.data(), im.data(), magnitude.data(), phase.data(), 2),
            ippStsNoErr);
  EXPECT_FLOAT_EQ(magnitude[0], 5.0f);
  EXPECT_FLOAT_EQ(phase[1], -1.5707964f);
  EXPECT_EQ(ippsPolarToCart_32f(magnitude.data(), phase.data(), backRe.data(), backIm.data(), 2),
            ippStsNoErr);
  // The round trip goes through a rounded angle, so a small absolute tolerance is used.
  EXPECT_NEAR(backRe[0], 3.0f, 1e-6f);
  EXPECT_NEAR(backIm[1], -2.0f, 1e-6f);
  // Whole-number triangles, 3-4-5 and 5-12-13, have exact magnitudes, so the vectors can be
  // compared for equality.
  const Ipp32fc pairs[2] = {{3, 4}, {-5, 12}};
  EXPECT_EQ(ippsMagnitude_32fc(pairs, magnitude.data(), 2), ippStsNoErr);
  EXPECT_EQ(magnitude, (std::vector<float>{5, 13}));
  // One missing output is enough to refuse the call, even when the other is valid.
  EXPECT_EQ(ippsSinCos_32f_A24(angles.data(), nullptr, cosines.data(), 3), ippStsNullPtrErr);
}

} // namespace
