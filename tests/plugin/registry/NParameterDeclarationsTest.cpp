/*
 * Checks that declaring a double or an int parameter leaves it at its default value, with the
 * discrete flag clear, and adds it to the plug-in's own parameters.
 */
#include "plugin/registry/NParameterDeclarations.h"

#include <gtest/gtest.h>

#include "tests/plugin/PluginTestSupport.h"

namespace {

TEST(NParameterDeclarations, ElementParametersStartAtTheirDefault) {
  TestPluginBase plugin;
  NPercentParameter phase(0.0, 1.0);
  phase.GetValue().SetDefault(0.25);
  // A value off the default and a raised discrete flag give the declaration something to undo: 0.9
  // must come back as 0.25.
  phase.GetValue().SetValue(0.9);
  phase.SetFlag(0, NParameterBase::kDiscrete, true);
  DeclareParameterDouble(phase, &plugin, NString("VoicePhase"), NString("VoicePhase"),
                         NString("%"));
  EXPECT_EQ(phase.GetValue().GetValue(), 0.25);
  EXPECT_EQ(phase.GetProcessingValue(), 0.25);
  EXPECT_TRUE(phase.IsApplied());
  EXPECT_EQ(phase.GetFlags(0) & NParameterBase::kDiscrete, 0);
  ASSERT_EQ(plugin.GetOwnParameters().Count(), 1);

  NParameterInt steps(0, 16, 3);
  steps.GetValue().SetDefault(4);
  DeclareParameterInt(steps, &plugin, NString("Steps"), NString("Steps"), NString());
  EXPECT_EQ(steps.GetValue().GetValue(), 4);
  EXPECT_EQ(steps.GetFlags(0) & NParameterBase::kDiscrete, 0);
  EXPECT_EQ(plugin.GetOwnParameters().Count(), 2);
}

} // namespace
