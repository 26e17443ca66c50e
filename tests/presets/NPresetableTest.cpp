/*
 * Checks the default behaviour of NPresetable: reading a preset's name from its element, and
 * asking for name and info when a new preset is made. The answers come from a PresetDialogScript,
 * which takes the place of the real dialog while it exists and records what was shown. The element
 * is written only after an accepted, non-empty name.
 */
#include "presets/presetable/NPresetable.h"

#include <gtest/gtest.h>

#include "PresetDialogScript.h"
#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

namespace {

const NXmlKey kName("name");
const NXmlKey kInfo("info");

TEST(NPresetable, PresetNameFromTheNameAttribute) {
  NPresetable presetable;
  NXmlElement element("Preset");
  // A previous text shows that a missing attribute leaves the output alone.
  NString name("kept");
  EXPECT_FALSE(presetable.GetPresetName(element, name));
  EXPECT_EQ(Printable(name), "kept");
  // An attribute that is present but empty counts as a name and is reported with a default text.
  element.SetAttribute(kName, NVariant(NString()));
  EXPECT_TRUE(presetable.GetPresetName(element, name));
  EXPECT_EQ(Printable(name), "Unnamed preset");
  element.SetAttribute(kName, NVariant(NString("Warm Bass")));
  EXPECT_TRUE(presetable.GetPresetName(element, name));
  EXPECT_EQ(Printable(name), "Warm Bass");
  EXPECT_FALSE(presetable.LoadPresetInfo(element));
  EXPECT_FALSE(presetable.NeedsPresetContentForName());
}

TEST(NPresetable, QuietNewPresetAsksNothingAndWritesNothing) {
  PresetDialogScript dialogs;
  NPresetable presetable;
  NXmlElement element("preset");
  NString proposed;
  // The quiet flag accepts at once, without proposing or storing a name.
  EXPECT_TRUE(presetable.EditNewPresetInfo(element, 3, nullptr, true, proposed));
  EXPECT_TRUE(dialogs.prompts.empty());
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
}

TEST(NPresetable, HeadlessDialogCancels) {
  // With no script in place the dialog counts as cancelled, so a run without a user interface
  // creates no preset.
  NPresetable presetable;
  NXmlElement element("preset");
  NString proposed;
  EXPECT_FALSE(presetable.EditNewPresetInfo(element, 0, nullptr, false, proposed));
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
}

TEST(NPresetable, DialogLoopAsksAgainForAnEmptyName) {
  PresetDialogScript dialogs;
  dialogs.answers = {{true, "", "typed info"}, {true, "Lead", "final info"}};
  NPresetable presetable;
  NXmlElement element("preset");
  element.SetAttribute(kInfo, NVariant(NString("old info")));
  NString proposed;
  ASSERT_TRUE(presetable.EditNewPresetInfo(element, 4, nullptr, false, proposed));
  ASSERT_EQ(dialogs.shownNames.size(), 2u);
  EXPECT_EQ(dialogs.prompts[0], "Enter the name of the new preset|Information");
  // With nothing proposed, the default is built from the index plus one: 4 gives "Preset 5".
  EXPECT_EQ(dialogs.shownNames[0], "Preset 5");
  EXPECT_EQ(dialogs.shownInformation[0], "old info");
  // Shown again with the fields as the user left them.
  EXPECT_EQ(dialogs.shownNames[1], "");
  EXPECT_EQ(dialogs.shownInformation[1], "typed info");
  EXPECT_EQ(Printable(element.GetAttributeText(kName, NString())), "Lead");
  EXPECT_EQ(Printable(element.GetAttributeText(kInfo, NString())), "final info");
}

TEST(NPresetable, CancelAfterAnEmptyNameWritesNothing) {
  PresetDialogScript dialogs;
  dialogs.answers = {{true, "", ""}, {false, "x", "y"}};
  NPresetable presetable;
  NXmlElement element("preset");
  NString proposed("Given");
  EXPECT_FALSE(presetable.EditNewPresetInfo(element, 0, nullptr, false, proposed));
  // A proposed name is shown in place of the numbered default.
  EXPECT_EQ(dialogs.shownNames[0], "Given");
  // The first answer was confirmed, but nothing of it may reach the element before the name is
  // valid.
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
}

} // namespace
