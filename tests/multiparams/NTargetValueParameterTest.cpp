#include <gtest/gtest.h>

#include "TestText.h"
#include "core/threads/NCriticalSection.h"
#include "multiparams/NTargetValueParameter.h"
#include "params/kinds/NParameterLogFrequency.h"
#include "plugin/PluginTestSupport.h"
#include "text/format/NUnits.h"

namespace {

struct TargetValueTest : PluginTest {
  void SetUp() override {
    PluginTest::SetUp();
    frequency.Declare(&plugin, NString("Frequency"), NString(), NString());
    plugin.BuildParameterRegistry(true);
    end.Declare(nullptr, NString("Value"), NString(), NString());
  }
  TestPluginBase plugin;
  NParameterLogFrequency frequency;
  NTargetValueParameter end;
  int32_t targetIndex = 0;
};

TEST_F(TargetValueTest, EndPointsShowAndReadTheTargetsTexts) {
  end.Bind(&plugin, &targetIndex);
  NCriticalSection ownerLock;
  end.SetLock(&ownerLock);
  EXPECT_EQ(Printable(end.GetDisplayText(0.25)), Printable(frequency.GetDisplayText(0.25)));
  end.SetNormalized(0.75);
  EXPECT_EQ(Printable(end.GetValueText()), Printable(frequency.GetDisplayText(0.75)));
  // The value part reaches the target too, for the editor's value controls.
  EXPECT_EQ(Printable(end.GetValue().GetValueText()), Printable(frequency.GetDisplayText(0.75)));
  const NString typed = frequency.GetDisplayText(0.4);
  EXPECT_NEAR(end.ParseDisplayText(typed), frequency.ParseDisplayText(typed), 1e-12);
}

TEST_F(TargetValueTest, WithoutAUsableTargetTheTextsArePercent) {
  const NString percent = FormatPercent(0.25);
  // Unbound, an index outside the registry, and the end point as its own target.
  EXPECT_EQ(Printable(end.GetDisplayText(0.25)), Printable(percent));
  end.Bind(&plugin, &targetIndex);
  for (int32_t index : {-1, 1, 7}) {
    targetIndex = index;
    EXPECT_EQ(Printable(end.GetDisplayText(0.25)), Printable(percent)) << index;
  }
  plugin.GetParameterRecord(0).parameter = &end;
  targetIndex = 0;
  EXPECT_EQ(Printable(end.GetDisplayText(0.25)), Printable(percent));
  plugin.GetParameterRecord(0).parameter = &frequency;
  targetIndex = -1;
  EXPECT_NEAR(end.ParseDisplayText(NString("50")), 0.5, 1e-12);
}

// The value part answers the link queries through its end point: the target
// at the link's index and the plug-in the link was bound to; none without a
// usable target.
TEST_F(TargetValueTest, TheValuePassesTheLinkQueriesToItsEndPoint) {
  const NTargetValue& value = end.GetValue();
  EXPECT_EQ(value.GetLinkedParameter(), nullptr);
  EXPECT_EQ(value.GetLinkOwner(), nullptr);
  end.Bind(&plugin, &targetIndex);
  EXPECT_EQ(value.GetLinkedParameter(), &frequency);
  EXPECT_EQ(value.GetLinkOwner(), static_cast<NParameterOwner*>(&plugin));
  for (int32_t index : {-1, 1}) {
    targetIndex = index;
    EXPECT_EQ(value.GetLinkedParameter(), nullptr) << index;
    EXPECT_EQ(value.GetLinkOwner(), static_cast<NParameterOwner*>(&plugin)) << index;
  }
  plugin.GetParameterRecord(0).parameter = &end;
  targetIndex = 0;
  EXPECT_EQ(value.GetLinkedParameter(), nullptr);
  plugin.GetParameterRecord(0).parameter = &frequency;
}

} // namespace
