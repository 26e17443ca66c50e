/*
 * Checks the in-place window functions, the aligned allocator and the denormal switches against
 * values worked out by hand. The window tests fill a buffer with a constant, multiply it by the
 * window and compare the samples. The denormal test changes the floating-point control register of
 * the running thread, so it saves the register first and puts it back last.
 */
#include "platform/ipp/NIppWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ipp/NIppDenormal.h"
#include "platform/ipp/NIppMemory.h"

#include <xmmintrin.h>

namespace {

TEST(IppWindow, MultipliesBySymmetricWindows) {
  // An input of 2 tells multiplying from overwriting: the Hann factor at index 1 is 0.5, which
  // gives 1.
  std::vector<float> hann(5, 2.0f);
  EXPECT_EQ(ippsWinHann_32f_I(hann.data(), 5), ippStsNoErr);
  EXPECT_NEAR(hann[0], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(hann[1], 1.0f);
  EXPECT_FLOAT_EQ(hann[2], 2.0f);
  EXPECT_NEAR(hann[4], 0.0f, 1e-7f);

  std::vector<float> blackman(5, 1.0f);
  EXPECT_EQ(ippsWinBlackman_32f_I(blackman.data(), 5, -0.16f), ippStsNoErr);
  EXPECT_NEAR(blackman[0], 0.0f, 1e-6f);
  // With alpha -0.16 the weight a quarter of the way in is 0.42 - 0.5 * 0 - 0.08 = 0.34.
  EXPECT_NEAR(blackman[1], 0.34f, 1e-6f);
  EXPECT_NEAR(blackman[2], 1.0f, 1e-6f);

  std::vector<float> bartlett(5, 1.0f);
  EXPECT_EQ(ippsWinBartlett_32f_I(bartlett.data(), 5), ippStsNoErr);
  EXPECT_EQ(bartlett, (std::vector<float>{0, 0.5f, 1, 0.5f, 0}));
}

TEST(IppWindow, LengthsBelowThreeAreRefusedAndLeaveTheData) {
  for (int len : {2, 1, 0, -1}) {
    std::vector<float> data(2, 1.0f);
    EXPECT_EQ(ippsWinHann_32f_I(data.data(), len), ippStsSizeErr);
    EXPECT_EQ(ippsWinBlackman_32f_I(data.data(), len, -0.16f), ippStsSizeErr);
    EXPECT_EQ(ippsWinBartlett_32f_I(data.data(), len), ippStsSizeErr);
    EXPECT_EQ(data, std::vector<float>(2, 1.0f));
  }
  EXPECT_EQ(ippsWinHann_32f_I(nullptr, 8), ippStsNullPtrErr);
}

TEST(IppMemory, BlocksAreAlignedAndEmptyRequestsGiveNull) {
  Ipp32f* floats = ippsMalloc_32f(3);
  Ipp64f* doubles = ippsMalloc_64f(1000);
  ASSERT_NE(floats, nullptr);
  ASSERT_NE(doubles, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(floats) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(doubles) % 64, 0u);
  floats[2] = 1.0f;
  doubles[999] = 1.0;
  ippsFree(floats);
  ippsFree(doubles);
  EXPECT_EQ(ippsMalloc_8u(0), nullptr);
  ippsFree(nullptr);
}

TEST(IppDenormal, FlushAndDenormalsAreZeroSetOnlyTheirOwnBits) {
  const unsigned int saved = _mm_getcsr();
  // Starts at neither 0 nor 1, so the 0 expected below must have been written by the call.
  unsigned int mask = 99;
  EXPECT_EQ(ippSetFlushToZero(1, &mask), ippStsNoErr);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(ippSetDenormAreZeros(1), ippStsNoErr);
  EXPECT_EQ(_mm_getcsr(), saved | 0x8040u);
  // Volatile keeps the multiplication at run time, where the register setting applies.
  volatile float tiny = 1e-40f; // a denormal input reads as zero
  EXPECT_EQ(tiny * 1.0f, 0.0f);
  EXPECT_EQ(ippSetFlushToZero(0, nullptr), ippStsNoErr);
  EXPECT_EQ(ippSetDenormAreZeros(0), ippStsNoErr);
  EXPECT_EQ(_mm_getcsr(), saved & ~0x8040u);
  _mm_setcsr(saved);
}

} // namespace
