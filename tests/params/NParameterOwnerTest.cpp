#include "params/NParameterOwner.h"

#include <gtest/gtest.h>

#include "ParameterTestSupport.h"
#include "params/NParameterDouble.h"

using namespace parametertest;

namespace {

class Plugin : public NParameterOwner {
public:
  void OnLatencyChanged(NLatencyChangeData& data) {
    ++checks;
    recheck = data.recheck;
  }
  int checks = 0;
  bool recheck = false;
};

} // namespace

TEST(NParameterOwner, LatencyParametersSignalTheirOwner) {
  Plugin plugin;
  plugin.GetLatencyChangedEvent().Connect(plugin, &Plugin::OnLatencyChanged);
  NTimeParameter lookAhead(0.0, 0.01);
  lookAhead.Declare(&plugin, "Look-ahead", "LookAhead", "");
  lookAhead.NotifyEvent().Connect(plugin, &NParameterOwner::SignalLatencyChange);
  lookAhead.ApplyNormalized(1);
  EXPECT_EQ(plugin.checks, 1);
  EXPECT_TRUE(plugin.recheck);
}

TEST(NParameterOwner, RefreshMark) {
  NParameterOwner owner;
  EXPECT_FALSE(owner.IsRefreshPending());
  owner.MarkRefreshPending();
  EXPECT_TRUE(owner.IsRefreshPending());
  owner.ClearRefreshPending();
  EXPECT_FALSE(owner.IsRefreshPending());
}
