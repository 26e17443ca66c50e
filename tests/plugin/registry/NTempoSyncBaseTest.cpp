/*
 * Moves the sync parameter between its two end positions and checks that the group's switch
 * follows both ways, starting from sync off, a sync time of -1 and an empty suffix.
 */
#include "plugin/registry/NTempoSyncBase.h"

#include <gtest/gtest.h>

namespace {

class TempoSync : public NTempoSyncBase {
public:
  void UpdateLength() override {}
  double GetPhaseOffset() override { return 0; }
};

TEST(NTempoSyncBase, StartsOffWithTheSwitchBoundToTheGroup) {
  TempoSync group;
  EXPECT_EQ(group.GetSyncTime(), -1.0);
  EXPECT_TRUE(group.GetSuffix().IsEmpty());
  EXPECT_FALSE(group.IsSyncOn());
  EXPECT_EQ(group.GetSyncParameter().GetKind(), 7);
  group.GetSyncParameter().SetNormalized(1.0);
  EXPECT_TRUE(group.IsSyncOn());
  group.GetSyncParameter().SetNormalized(0.0);
  EXPECT_FALSE(group.IsSyncOn());
}

} // namespace
