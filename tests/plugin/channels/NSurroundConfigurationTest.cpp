/*
 * Checks how NSurroundConfiguration keeps its channel switches, gains and ambisonics settings in
 * an XML element. One Store method works in both directions: the context from Writing or Reading
 * decides whether it fills the element or the configuration. Values at their default are left out
 * when writing, so reading has to put the default back wherever an entry is absent. The channel
 * count is not read from the element and is set before each Store.
 */
#include "plugin/channels/NSurroundConfiguration.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/ParameterTestSupport.h"

namespace {

using parametertest::Reading;
using parametertest::Writing;

// Not even an empty SurroundVolume item may appear.
TEST(NSurroundConfiguration, DefaultsStoreNothing) {
  NSurroundConfiguration configuration;
  configuration.SetChannelCount(6);
  NXmlElement element("Surround");
  configuration.Store(Writing(element));
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
  EXPECT_TRUE(element.GetSubItems().IsEmpty());
}

TEST(NSurroundConfiguration, StoresAndLoadsEverySetting) {
  NSurroundConfiguration stored;
  stored.SetChannelCount(4);
  stored.GetEnabled()[2] = 0;
  stored.GetGains()[1] = 0.5;
  stored.GetGains()[3] = 2.0;
  stored.SetAmbisonicsOrder(3);
  stored.SetCustomAmbisonicsChannels(12);
  NXmlElement element("Surround");
  stored.Store(Writing(element));
  // One character per channel, in channel order; the 0 stands for channel 2, switched off above.
  EXPECT_EQ(Printable(element.GetAttributeText("SurroundChannelsEnable", NString())), "1101");
  NXmlElement* volumes = element.FindSubItem("SurroundVolume");
  ASSERT_NE(volumes, nullptr);
  // Channel 0 still has the default gain of 1, so only the changed channels get an attribute.
  EXPECT_FALSE(volumes->HasAttribute("Channel0"));
  EXPECT_TRUE(volumes->HasAttribute("Channel1"));

  NSurroundConfiguration loaded;
  loaded.SetChannelCount(4);
  loaded.Store(Reading(element));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.GetEnabled()[i], stored.GetEnabled()[i]) << i;
    EXPECT_EQ(loaded.GetGains()[i], stored.GetGains()[i]) << i;
  }
  EXPECT_EQ(loaded.GetAmbisonicsOrder(), 3);
  EXPECT_EQ(loaded.GetCustomAmbisonicsChannels(), 12);

  // An empty element loads the defaults.
  NXmlElement empty("Surround");
  // Loading into the configuration filled above shows that absent entries overwrite earlier
  // values, such as the gain of 2 in channel 3, and do not just leave them.
  loaded.Store(Reading(empty));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loaded.GetEnabled()[i], 1) << i;
    EXPECT_EQ(loaded.GetGains()[i], 1.0) << i;
  }
  EXPECT_EQ(loaded.GetAmbisonicsOrder(), 0);
  EXPECT_EQ(loaded.GetCustomAmbisonicsChannels(), 10);
}

// The text covers channels 0 to 2 only. Channels 3 to 5 keep what they had, so channel 4 stays
// off, unlike with an absent attribute, which switches all channels on.
TEST(NSurroundConfiguration, AShortEnableTextLeavesTheOtherChannels) {
  NSurroundConfiguration configuration;
  configuration.SetChannelCount(6);
  configuration.GetEnabled()[4] = 0;
  NXmlElement element("Surround");
  element.SetAttribute("SurroundChannelsEnable", NVariant(NString("101")));
  configuration.Store(Reading(element));
  const uint8_t expected[6] = {1, 0, 1, 1, 0, 1};
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(configuration.GetEnabled()[i], expected[i]) << i;
}

// A gain may be an attribute of SurroundVolume or a sub item with a "value", and both forms may
// occur in one element. Channel 2 has neither at first and gets 1; a sub item that lacks its
// "value" throws.
TEST(NSurroundConfiguration, GainsReadFromOldStyleSubItems) {
  NSurroundConfiguration configuration;
  configuration.SetChannelCount(3);
  NXmlElement element("Surround");
  NXmlElement& volumes = element.AddSubItem("SurroundVolume");
  volumes.AddSubItem("Channel0").SetAttribute("value", NVariant(NString("0.25")));
  volumes.SetAttribute("Channel1", NVariant(NString("0.75")));
  configuration.Store(Reading(element));
  EXPECT_EQ(configuration.GetGains()[0], 0.25);
  EXPECT_EQ(configuration.GetGains()[1], 0.75);
  EXPECT_EQ(configuration.GetGains()[2], 1.0);

  volumes.AddSubItem("Channel2"); // without its "value"
  EXPECT_THROW(configuration.Store(Reading(element)), NException);
}

// A gain that is not a number would silence or blow up its channel for good.
TEST(NSurroundConfiguration, StoredGainsThatAreNotFiniteLoadAsTheDefault) {
  NSurroundConfiguration configuration;
  configuration.SetChannelCount(5);
  NXmlElement element("Surround");
  NXmlElement& volumes = element.AddSubItem("SurroundVolume");
  volumes.SetAttribute("Channel0", NVariant(NString("nan")));
  volumes.SetAttribute("Channel1", NVariant(NString("inf")));
  volumes.SetAttribute("Channel2", NVariant(NString("-inf")));
  // The sub item form goes through the same check as the attributes, here with different capitals
  // too.
  volumes.AddSubItem("Channel3").SetAttribute("value", NVariant(NString("NaN")));
  volumes.SetAttribute("Channel4", NVariant(NString("0.5")));
  configuration.Store(Reading(element));
  const double expected[5] = {1.0, 1.0, 1.0, 1.0, 0.5};
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(configuration.GetGains()[i], expected[i]) << i;
}

// Entries are named prefix plus first index plus position, so the three values map to Band4, Band5
// and Band6, directly on the given element.
TEST(NSurroundConfiguration, StoreValueArrayNamesFromTheFirstIndex) {
  double values[3] = {0.0, 1.0, 1.0 + 1e-11};
  NXmlElement element("Values");
  NSurroundConfiguration::StoreValueArray(Writing(element), values, 3, "Band", 4, 1.0);
  EXPECT_TRUE(element.HasAttribute("Band4"));
  EXPECT_FALSE(element.HasAttribute("Band5"));
  EXPECT_FALSE(element.HasAttribute("Band6")); // within 1e-10 of the default
  // Starting from 5 proves that the absent Band5 is set to the default of 1 and not skipped.
  double loaded[3] = {5, 5, 5};
  NSurroundConfiguration::StoreValueArray(Reading(element), loaded, 3, "Band", 4, 1.0);
  EXPECT_EQ(loaded[0], 0.0);
  EXPECT_EQ(loaded[1], 1.0);
}

} // namespace
