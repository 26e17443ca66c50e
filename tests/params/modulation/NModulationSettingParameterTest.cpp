/*
 * Checks that reading a modulation setting updates both its stored value and the value used for
 * processing, with no separate apply call. It then checks how the depth parameter is stored and
 * how it reads text.
 */
#include "params/modulation/NModulationSettingParameter.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

TEST(NModulationSettingParameter, StoreAppliesTheReadValue) {
  NBipolarPercentParameter bipolar;
  bipolar.Declare(nullptr, "Bipolar", "Bipolar", "");
  EXPECT_DOUBLE_EQ(bipolar.GetValue().GetInc(), 0.00025);
  NXmlElement document("settings");
  document.SetAttribute(NXmlKey("#Bipolar"), NVariant(0.75));
  bipolar.Store(Reading(document), false);
  EXPECT_EQ(bipolar.GetValue().GetValue(), 0.75);
  EXPECT_EQ(bipolar.GetProcessingValue(), 0.75);
  NXmlElement empty("settings");
  bipolar.Store(Reading(empty), false);
  EXPECT_EQ(bipolar.GetProcessingValue(), 0);

  NModulationDepthParameter depth;
  depth.Declare(nullptr, "Depth", "Depth", "");
  depth.SetNormalized(0.75);
  depth.Store(Writing(document), false);
  EXPECT_EQ(AttributeText(document, "#Depth"), "0.75");
  // The text 50 gives 0.75 and not 0.5, so depth texts are not a plain percentage of the position.
  EXPECT_DOUBLE_EQ(depth.ParseDisplayText("50"), 0.75); // the depth's own texts
}
