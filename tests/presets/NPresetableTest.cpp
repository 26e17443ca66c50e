#include "presets/NPresetable.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "core/NVariant.h"
#include "io/NXmlElement.h"

namespace {

TEST(NPresetable, PresetNameFromTheNameAttribute) {
  NPresetable presetable;
  NXmlElement element("Preset");
  NString name;
  EXPECT_FALSE(presetable.GetPresetName(element, name));
  EXPECT_EQ(Printable(name), "Unnamed preset");
  element.SetAttribute(NXmlKey("name"), NVariant(NString("Warm Bass")));
  EXPECT_TRUE(presetable.GetPresetName(element, name));
  EXPECT_EQ(Printable(name), "Warm Bass");
  EXPECT_FALSE(presetable.LoadPresetInfo(element));
}

} // namespace
