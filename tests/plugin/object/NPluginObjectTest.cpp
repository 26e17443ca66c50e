/*
 * Checks how a plug-in's Store call writes switch parameters to XML attributes and reads them
 * back. Writing adds a marker attribute, and reading chooses between the "#" and "parameter" key
 * prefixes by whether that marker is present.
 */
#include "plugin/object/NPluginObject.h"

#include <gtest/gtest.h>

#include "tests/plugin/PluginTestSupport.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NBoolParameter.h"

namespace {

class NPluginObjectTest : public PluginTest {};

TEST_F(NPluginObjectTest, StoreWritesTheMarkerAndReadsByTheKeyFormItGives) {
  TestPluginBase plugin;
  NBoolParameter mono;
  RegisterSwitchParameter(mono, &plugin, NString("Mono"), NString("Mono"), NString(), false, 0,
                          false);
  NBoolParameter hidden;
  RegisterSwitchParameter(hidden, &plugin, NString("Hidden"), NString("~"), NString(), false, 0,
                          false);
  mono.SetNormalized(1);
  hidden.SetNormalized(1);

  NXmlElement written("Settings");
  plugin.Store({NStoreContext::kWrite, &written});
  EXPECT_TRUE(written.GetRequiredAttribute(NXmlKey("#")).ToBool());
  EXPECT_TRUE(written.HasAttribute(NXmlKey("#Mono")));
  // The two are the marker and "#Mono", although both switches are on.
  EXPECT_EQ(written.GetAttributes().Count(), 2); // the "~" switch stores nothing itself

  struct Case {
    bool marked;
    const char* key;
  };
  for (const Case& c : {Case{true, "#Mono"}, Case{false, "parameterMono"}}) {
    NXmlElement element("Settings");
    // Both cases read with the same context, so the marker alone selects the key form.
    if (c.marked) element.SetAttribute(NXmlKey("#"), NVariant(true));
    element.SetAttribute(NXmlKey(NString::FromAnsi(c.key)), NVariant(int8_t{1}));
    // Switched off before each read, so that a true state can come only from the element.
    mono.SetNormalized(0);
    plugin.Store({NStoreContext::kHashKeys, &element});
    EXPECT_TRUE(mono.GetState()) << c.key;
  }
}

} // namespace
