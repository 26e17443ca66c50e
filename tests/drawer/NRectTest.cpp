/*
 * Runs NRectD::ClipLine over a table of segments and compares the verdict and the cut ends, which
 * ClipLine writes back into its arguments.
 */
#include "drawer/NRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// clippedA and clippedB count only when kept is true; rejected rows leave them at {}.
struct ClipCase {
  NRectD rect;
  NPointD a, b;
  bool kept;
  NPointD clippedA, clippedB;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// In the first row y rises 0.3 per unit of x, so x = 0 is met at y = 1.5. From (20,20) to
// (-20,-10) the cut at x = 10 gives y = 12.5, still outside, and the second cut at y = 10 gives x
// = 6 2/3.
const ClipCase kCases[] = {
    {{0, 0, 10, 10}, {-5, 0}, {5, 3}, true, {0, 1.5}, {5, 3}},
    {{0, 0, 10, 10}, {5, 3}, {-5, 0}, true, {0, 1.5}, {5, 3}},      // ends exchanged
    {{0, 0, 10, 10}, {10, 10}, {12, 12}, true, {10, 10}, {10, 10}}, // a corner is inside
    {{0, 0, 2e-10, 5}, {0, 1}, {1, 1}, true, {0, 1}, {2e-10, 1}},
    {{0, 0, 1e-10, 5}, {0, 1}, {1, 1}, false, {}, {}}, // no wider than 1e-10
    {{0, 0, 10, 1e-10}, {0, 0}, {1, 0}, false, {}, {}},
    {{0, 0, 10, 10}, {-4, 3}, {3, -4}, false, {}, {}}, // past the corner
    {{0, 0, 10, 10}, {20, 20}, {-20, -10}, true, {0, 5}, {6 + 2.0 / 3, 10}},
    {{0, 0, 10, 10}, {4, -5}, {4, 15}, true, {4, 0}, {4, 10}}, // vertical
    {{0, 0, 10, 10}, {kNaN, 1}, {5, 5}, false, {}, {}},
    {{0, 0, 10, 10}, {-kInf, 1}, {5, 5}, false, {}, {}},
    {{0, 0, 10, 10}, {-1e300, -1e300}, {1e300, 1e300}, false, {}, {}}, // the products overflow
};

TEST(NRectDTest, ClipLineCutsXThenYAndOrdersTheEnds) {
  for (const ClipCase& c : kCases) {
    NPointD a = c.a, b = c.b;
    const bool kept = c.rect.ClipLine(a, b);
    ASSERT_EQ(kept, c.kept) << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
    if (!kept) continue;
    EXPECT_DOUBLE_EQ(a.x, c.clippedA.x);
    EXPECT_DOUBLE_EQ(a.y, c.clippedA.y);
    EXPECT_DOUBLE_EQ(b.x, c.clippedB.x);
    EXPECT_DOUBLE_EQ(b.y, c.clippedB.y);
  }
}

TEST(NRectDTest, AnEmptyRectangleLeavesTheEndsAlone) {
  // a lies to the right of b, so an exchange made before the emptiness check would show.
  NPointD a{9, 1}, b{1, 2};
  EXPECT_FALSE((NRectD{0, 0, 1e-10, 5}).ClipLine(a, b));
  EXPECT_EQ(a, (NPointD{9, 1}));
  EXPECT_EQ(b, (NPointD{1, 2}));
}

} // namespace
