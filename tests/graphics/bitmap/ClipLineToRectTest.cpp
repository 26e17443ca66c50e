#include <gtest/gtest.h>

#include <string>

#include "graphics/bitmap/NBitmap.h"

namespace {

std::string Text(NPoint p) {
  return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

struct Case {
  NRect rect;
  NPoint a, b;
  bool kept;
  NPoint clippedA, clippedB;
};

// Every intersection truncates toward zero, x edges first, then y edges
// from the ends as the x clip left them; the end with the smaller x comes
// back first.
const Case kCases[] = {
    {{0, 0, 9, 9}, {-5, 0}, {5, 3}, true, {0, 1}, {5, 3}},      // 1.5 truncated
    {{0, 0, 9, 9}, {-5, 3}, {5, 0}, true, {0, 2}, {5, 0}},      // 3 - 1.5 toward zero
    {{0, 0, 9, 9}, {10, 0}, {0, 0}, true, {0, 0}, {9, 0}},      // exchanged, right cut
    {{0, 0, 9, 9}, {-3, 5}, {5, -3}, true, {0, 2}, {2, 0}},     // left, then top
    {{0, 0, 9, 9}, {20, 20}, {-20, -10}, true, {0, 5}, {6, 9}}, // y from (9, 12)
    {{5, 0, 5, 9}, {0, 4}, {9, 7}, true, {5, 5}, {5, 5}},       // one column wide
    {{0, 0, 9, 9}, {4, 4}, {4, 4}, true, {4, 4}, {4, 4}},       // a single point
    {{0, 0, 9, 9}, {0, 9}, {9, 0}, true, {0, 9}, {9, 0}},       // corner to corner
    {{0, 0, 9, 9}, {-5, -5}, {14, 14}, true, {0, 0}, {9, 9}},
    {{0, 0, 9, 9}, {-12, 16}, {28, -16}, true, {0, 7}, {8, 0}}, // the top cut from (0, 7)
    {{0, 0, 9, 9}, {12, 4}, {12, 4}, false, {}, {}},
    {{0, 0, 9, 9}, {-9, 2}, {-1, 8}, false, {}, {}}, // wholly left
    {{0, 0, 9, 9}, {10, 2}, {19, 8}, false, {}, {}}, // wholly right
    {{0, 0, 9, 9}, {2, -9}, {8, -1}, false, {}, {}}, // wholly above
    {{0, 0, 9, 9}, {2, 10}, {8, 19}, false, {}, {}}, // wholly below
    {{0, 0, 9, 9}, {-4, 3}, {3, -4}, false, {}, {}}, // past the top-left corner
    {{0, 0, 9, 9}, {7, 12}, {12, 7}, false, {}, {}}, // past the bottom-right corner
    // Far ends: the products of the differences leave 32 bits.
    {{0, 0, 99, 99}, {-2000000000, -1000000000}, {2000000000, 1000000050}, true, {0, 25}, {99, 75}},
};

TEST(ClipLineToRect, CutsTheSegmentByTheFixedScheme) {
  for (const Case& c : kCases) {
    NPoint a = c.a, b = c.b;
    const bool kept = ClipLineToRect(c.rect, a, b);
    const std::string what = Text(c.a) + "-" + Text(c.b);
    ASSERT_EQ(kept, c.kept) << what;
    if (!kept) continue;
    EXPECT_EQ(a, c.clippedA) << what << " gave " << Text(a);
    EXPECT_EQ(b, c.clippedB) << what << " gave " << Text(b);
  }
}

TEST(ClipLineToRect, AnEmptyRectangleLeavesTheEndsAlone) {
  NPoint a{9, 1}, b{1, 2};
  EXPECT_FALSE(ClipLineToRect({5, 0, 4, 9}, a, b));
  EXPECT_EQ(a, (NPoint{9, 1}));
  EXPECT_EQ(b, (NPoint{1, 2}));
  EXPECT_FALSE(ClipLineToRect({0, 5, 9, 4}, a, b));
  EXPECT_EQ(a, (NPoint{9, 1}));
}

} // namespace
