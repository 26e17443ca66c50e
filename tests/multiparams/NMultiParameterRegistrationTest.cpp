/*
 * Rebuilds the parameter registry under several numbering settings and reads back the host order
 * numbers and registry names given to the multiparameters' parameters. Settings are written first
 * and show their effect after RebuildParameters. The last test follows the range parameters from
 * creation through a rebuild to removal, and counts how often a change of one reaches the link's
 * target.
 */
#include <limits>
#include <string>

#include "MultiParameterTestSupport.h"
#include "TestText.h"
#include "multiparams/NLinkRangeParameter.h"

using namespace multitest;

namespace {

struct MultiParameterRegistrationTest : ::testing::Test {
  MultiPlugin plugin{2};

  // The registry name of parameter, or "<none>" when it is not registered.
  std::string RegistryName(const NParameterBase& parameter) {
    // Compares addresses, since the registry name can carry a group path that the parameter's own
    // name lacks.
    for (int32_t i = 0; i < plugin.GetParameterCount(); ++i)
      if (plugin.GetParameterRecord(i).parameter == &parameter)
        return plugin.GetParameterRecord(i).name;
    return "<none>";
  }
};

TEST_F(MultiParameterRegistrationTest, ModularNumbersAndGroups) {
  // Under the largest public count both multiparameters are public and both values get -2; the
  // next test lowers the count to 1, which leaves the second outside.
  plugin.GetMultiParameterNumbering().publicCount = std::numeric_limits<int32_t>::max();
  plugin.RebuildParameters();
  for (int32_t k = 0; k < 2; ++k) {
    NMultiParameter& multi = plugin.Multi(k);
    const std::string param = "Param " + std::to_string(k + 1);
    EXPECT_EQ(Printable(multi.Value().GetName(false)), param);
    EXPECT_EQ(multi.Value().GetHostOrder(), -2);
    EXPECT_EQ(RegistryName(multi.Value()), param);
    EXPECT_EQ(multi.Enabled().GetHostOrder(), 100500);
    EXPECT_EQ(multi.SwitchTime().GetHostOrder(), 3);
    EXPECT_EQ(multi.Speed().GetHostOrder(), 80501);
    EXPECT_EQ(multi.StepCount().GetHostOrder(), 100400);
    EXPECT_EQ(multi.Speed().GetFlags(0) & NParameterBase::kPublic, 0);
    EXPECT_EQ(RegistryName(multi.Speed()), "MultiParameters - " + param + " - Speed");
    EXPECT_EQ(RegistryName(multi.Visible()), "MultiParameters - " + param + " - Visible");
  }
}

TEST_F(MultiParameterRegistrationTest, ValueNumbersByPublicCountParentAndBase) {
  auto& numbering = plugin.GetMultiParameterNumbering();
  numbering.publicCount = 1;
  numbering.baseNumber = 500;
  // Index 1 is the first to be numbered from the base, so its value takes 500 itself.
  numbering.firstBased = 1;
  plugin.RebuildParameters();
  EXPECT_EQ(plugin.Multi(0).Value().GetHostOrder(), -2);
  EXPECT_EQ(plugin.Multi(1).Value().GetHostOrder(), 500);
  EXPECT_EQ(plugin.Multi(0).SwitchTime().GetHostOrder(), 3);
  EXPECT_EQ(plugin.Multi(1).SwitchTime().GetHostOrder(), 500);
  EXPECT_EQ(plugin.Multi(1).Speed().GetHostOrder(), 80501);
  // numbering refers to the plug-in's own settings, so this resets them all and only the two set
  // next differ from the defaults.
  numbering = {};
  numbering.raisedMinimum = true;
  numbering.companions = false;
  // The rebuild above left 500 here. With the order at 0 and companions off, the next rebuild
  // leaves SwitchTime out of the registry but keeps Enabled.
  plugin.Multi(1).SwitchTime().SetHostOrder(0);
  plugin.RebuildParameters();
  EXPECT_EQ(plugin.Multi(1).Value().GetHostOrder(), 30);
  EXPECT_EQ(RegistryName(plugin.Multi(1).SwitchTime()), "<none>");
  EXPECT_NE(RegistryName(plugin.Multi(1).Enabled()), "<none>");
}

TEST_F(MultiParameterRegistrationTest, RangeParametersAreMadeOnceRemovedAndRunTheUpdate) {
  NMultiParameter& multi = plugin.Multi(0);
  LoadLinks(multi, {"T1"});
  // The result tells whether this call made the parameters: false while they are not wanted, true
  // once, then false because they exist.
  EXPECT_FALSE(multi.CreateRangeParameters());
  multi.SetRangeParametersWanted(true);
  EXPECT_TRUE(multi.CreateRangeParameters());
  EXPECT_FALSE(multi.CreateRangeParameters());
  NLinkRangeParameters* ranges = multi.GetRangeParameters();
  ASSERT_NE(ranges, nullptr);
  EXPECT_EQ(Printable(ranges->Get(0, 0).GetName(false)), "Parameter 1 Value");
  EXPECT_EQ(Printable(ranges->Get(7, 2).GetName(false)), "Parameter 8 Range");
  // Before a rebuild link 3 still has 0, whereas link 4 already has 120000, which the rebuild
  // below keeps.
  EXPECT_EQ(ranges->Get(3, 0).GetHostOrder(), 0);
  EXPECT_EQ(ranges->Get(4, 0).GetHostOrder(), 120000);
  EXPECT_EQ(ranges->Get(7, 2).GetFlags(0) & NParameterBase::kPublic, 0);

  plugin.RebuildParameters();
  EXPECT_EQ(ranges->Get(0, 1).GetHostOrder(), 3);
  EXPECT_EQ(ranges->Get(1, 0).GetHostOrder(), 71);
  EXPECT_EQ(ranges->Get(4, 0).GetHostOrder(), 120000);
  EXPECT_EQ(RegistryName(ranges->Get(0, 0)), "MultiParameters - Param 1 - Parameter 1 Value");

  // One update per change: the link's new value reaches the target once
  // (range mode 0 at the top: c + min(1 - c, c, 0.5)).
  HostSets(multi, 1);
  EXPECT_DOUBLE_EQ(plugin.Target(0).GetNormalized(), 1);
  int writes = 0;
  struct Counter : NEventTarget {
    // A local struct cannot use the enclosing function's local variables, so the counter is
    // reached through a pointer.
    int* writes;
    void OnChanged(NParameterEventData&) { ++*writes; }
  } counter;
  counter.writes = &writes;
  plugin.Target(0).NotifyEvent().Connect(counter, &Counter::OnChanged);
  ranges->Get(0, 0).SetNormalized(0.4);
  ranges->Get(0, 0).ApplyNormalized(0.4);
  EXPECT_EQ(writes, 1);
  // Applying the same 0.4 again changes nothing, so the target is not written a second time.
  ranges->Get(0, 0).ApplyNormalized(0.4);
  EXPECT_EQ(writes, 1);
  // By the formula above, 0.4 + min(0.6, 0.4, 0.5) = 0.8.
  EXPECT_NEAR(plugin.Target(0).GetNormalized(), 0.8, 1e-12);

  multi.RemoveRangeParameters();
  EXPECT_TRUE(multi.ClearLinks());
  EXPECT_EQ(multi.GetRangeParameters(), nullptr);
}

} // namespace
