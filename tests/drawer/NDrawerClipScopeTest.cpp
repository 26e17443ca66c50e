/*
 * Checks a scope object that narrows a drawer's clip and puts the saved one back when it is
 * restored or destroyed. The tests follow it through the recording drawer's clip and its list of
 * calls: an explicit restore, a rectangle that turns out empty, a second rectangle applied to the
 * same scope, and an exception that leaves the block.
 */
#include "drawer/NDrawerClipScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"

namespace {

using Calls = std::vector<std::string>;

TEST(NDrawerClipScopeTest, NarrowsTheClipAndGivesTheSavedOneBackOnce) {
  RecordingDrawer drawer;
  {
    NDrawerClipScope scope(drawer, {-5, 10, 200, 20}, true);
    EXPECT_TRUE(scope.IsActive());
    EXPECT_FALSE(scope.IsEmpty());
    // Intersected with the starting clip (0,0,99,49), the left edge moves from -5 to 0 and the
    // right one from 200 to 99.
    EXPECT_EQ(drawer.clip, (NRect{0, 10, 99, 20}));
    scope.Restore();
    // Neither this second call nor the destructor sets the clip again.
    scope.Restore();
  }
  EXPECT_EQ(drawer.calls,
            (Calls{"GetClipRect", "SetClipRect (0,10,99,20)", "SetClipRect (0,0,99,49)"}));
}

TEST(NDrawerClipScopeTest, AnEmptyClipChangesNothingAndALaterOneStillApplies) {
  RecordingDrawer drawer;
  {
    // The rectangle starts at column 120, past the clip's last column 99, so nothing is left of
    // it.
    NDrawerClipScope scope(drawer, {120, 0, 130, 10}, true);
    EXPECT_TRUE(scope.IsEmpty());
    EXPECT_FALSE(scope.IsActive());
    // Without intersect the rectangle is taken as it is.
    scope.Apply({120, 0, 130, 10}, false);
    EXPECT_FALSE(scope.IsEmpty());
    EXPECT_EQ(drawer.clip, (NRect{120, 0, 130, 10}));
    // An empty one keeps the clip that is in force.
    scope.Apply({5, 5, 4, 9}, false);
    EXPECT_TRUE(scope.IsEmpty());
    EXPECT_TRUE(scope.IsActive());
    EXPECT_EQ(drawer.clip, (NRect{120, 0, 130, 10}));
  }
  // The clip that comes back is the one from before the scope, not one set in between.
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 99, 49}));
}

TEST(NDrawerClipScopeTest, AnExceptionLeavingThePaintRestoresTheClip) {
  RecordingDrawer drawer;
  try {
    NDrawerClipScope scope(drawer, {1, 1, 2, 2}, false);
    throw std::runtime_error("paint");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 99, 49}));
}

} // namespace
