/*
 * Compares NSlidingMaximum, which works in place and carries its history between Process calls,
 * with a direct search of each window, then follows how Setup and Free treat that history and the
 * storage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dsp/TestSignals.h"
#include "dsp/filters/NSlidingMaximum.h"

namespace {

TEST(NSlidingMaximum, EqualsTheBruteForceWindowMaximum) {
  for (int32_t length : {1, 2, 3, 4, 7, 64, 100}) {
    NSlidingMaximum window;
    window.Setup(length, false);
    std::vector<float> x = dsptest::Noise(1000, static_cast<unsigned>(length));
    // Ties matter here: when one of the equal values leaves the window, the others must still hold
    // the maximum.
    for (int i = 300; i < 340; ++i)
      x[i] = -0.5f; // a run of equal values
    // Process overwrites y, so x keeps the input for the search below.
    std::vector<float> y = x;
    // Uneven blocks: the window carries over.
    for (int32_t done = 0, block = 1; done < 1000; done += block, block = block * 3 % 97 + 1)
      window.Process(y.data() + done, std::min(block, 1000 - done));
    for (int i = 0; i < 1000; ++i) {
      // The zeros of a cleared window do not count.
      float expected = x[i];
      // Near the start the window is cut short: length 4 at i = 2 covers samples 0 to 2.
      for (int k = std::max(0, i - length + 1); k <= i; ++k)
        expected = std::max(expected, x[k]);
      ASSERT_EQ(y[i], expected) << "length " << length << " at " << i;
    }
  }
}

TEST(NSlidingMaximum, SetupSizesByTheCapacityRuleAndKeepsStorageWhenShrinking) {
  NSlidingMaximum window;
  window.Setup(0, false);
  EXPECT_EQ(window.Length(), 1);
  EXPECT_EQ(window.ValuesCapacity(), 1);
  window.Setup(2, false);
  EXPECT_EQ(window.ValuesCapacity(), 2);
  window.Setup(5, false);
  EXPECT_EQ(window.ValuesCapacity(), 8);
  EXPECT_EQ(window.QueueCapacity(), 8);
  // Under length 5 the 3 is still in the window for the next sample, so 0 comes out as 3 if the
  // history survived.
  float x[3] = {3, 1, 2};
  window.Process(x, 3);
  window.Setup(5, false); // unchanged: the history stays
  float y[1] = {0};
  window.Process(y, 1);
  EXPECT_EQ(y[0], 3);
  window.Setup(5, true);
  y[0] = -1;
  window.Process(y, 1);
  EXPECT_EQ(y[0], -1) << "forced: cleared";
  // A new length empties the window even when not forced.
  window.Setup(3, false);
  EXPECT_EQ(window.Length(), 3);
  EXPECT_EQ(window.ValuesCapacity(), 8);
  EXPECT_EQ(window.LastValue(), NSlidingMaximum::kEmpty);
  window.Free();
  EXPECT_EQ(window.ValuesCapacity(), 0);
  EXPECT_EQ(window.LastValue(), -1.0f);
  window.Process(x, 3); // freed: nothing
  EXPECT_EQ(x[0], 3);
}

} // namespace
