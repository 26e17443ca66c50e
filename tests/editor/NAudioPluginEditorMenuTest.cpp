// The editor's main menu over the product: the items and their identifiers
// with and without the definition's "menu" elements, the check marks read
// from the current state, and what the chosen items do.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EditorActionsFixture.h"
#include "gui/descriptions/NStandardNames.h"
#include "plugin/channels/NPluginProcessState.h"
#include "windows/NGpuSettings.h"

namespace editoractions {
namespace {

using Editor = NAudioPluginEditor;

// The tests drive the menu through fakes: menus answers with a preset command and records what was
// shown, and answer is the reply to a file question. Multi counts from 0 in this fixture, so a
// menu element with the target "3" means Multi(2).
class EditorMenuTest : public EditorActionsTest {
protected:
  // sleepOnSilence belongs to the process, not to the editor, so a test that turns it off would
  // otherwise leave it off for the tests that follow.
  void TearDown() override {
    PluginProcessState().sleepOnSilence.store(true);
    EditorActionsTest::TearDown();
  }
  // The menu shown for one run answered by command.
  const NMenuRequest& Run(int32_t command) {
    // The recorded menu shows the state before the command acts, and -1 closes it without a
    // choice. Use the returned reference before the next Run, which adds another menu to the same
    // list.
    menus.command = command;
    editor->RunMainMenu();
    static const NMenuRequest none;
    EXPECT_FALSE(menus.menus.empty());
    return menus.menus.empty() ? none : menus.menus.back();
  }
  static std::vector<int32_t> Commands(const NMenuRequest& menu) {
    std::vector<int32_t> commands;
    for (const NPopupMenuItem& item : menu.items)
      commands.push_back(item.command);
    return commands;
  }
  static const NPopupMenuItem* Find(const NMenuRequest& menu, int32_t command) {
    for (const NPopupMenuItem& item : menu.items)
      if (item.command == command) return &item;
    return nullptr;
  }
  // A missing item is reported with its command and then counts as unchecked.
  static bool Checked(const NMenuRequest& menu, int32_t command) {
    const NPopupMenuItem* item = Find(menu, command);
    EXPECT_NE(item, nullptr) << command;
    return item && item->icon == StdIconFromName(NString("checkboxon"));
  }
  void AddMenuElement(const char* target) {
    NXmlElement& element = Definition().GetRoot().AddSubItem(NString("menu"));
    // A null target leaves the attribute out altogether, which MissingTargetIsShownNotRaised
    // relies on.
    if (target) element.SetAttribute("target", NVariant(NString::FromAnsi(target)));
  }
  int32_t OversamplingFactor() {
    return NAudioPlugin::kOversamplingFactors
        [product->GetOversamplingNormal().GetValue().GetIndex()];
  }
};

// The product's definition has no "menu" elements.
TEST_F(EditorMenuTest, ProductMenuStartsWithZoomItems) {
  const NMenuRequest& menu = Run(-1);
  std::vector<int32_t> expected = {0,  1,   2,   3,   4,   220, 221, 210,
                                   -1, 200, 201, 202, 203, 204, -1,  300};
  // The sleep items depend on the product and its permissions, so the expected list asks for the
  // same two conditions.
  if (product->CanSleep() && product->GetSleepPermissions().allowed)
    expected.insert(expected.end(), {301, 302});
  expected.push_back(303);
  EXPECT_EQ(Commands(menu), expected);
  const char* const texts[] = {"50%", "75%", "100%", "150%", "200%"};
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(Text(menu.items[static_cast<size_t>(i)].text), texts[i]);
  EXPECT_EQ(Text(Find(menu, Editor::kMenuVersion)->text), "Version: 1.2");
  // Eight items, 0 to 210, stand before the first -1, which puts that separator at index 8.
  EXPECT_EQ(menu.enabled[8], 0); // the separator cannot be chosen
}

TEST_F(EditorMenuTest, MenuElementsAddOversamplingAndSwitches) {
  // A maximum of 16 adds command 2004. ReadProductOptions has to run afterwards for the attribute
  // to reach the product.
  Definition().GetRoot().SetAttribute("maxoversampling", NVariant(16));
  Definition().ReadProductOptions(*product);
  AddMenuElement("Oversampling");
  AddMenuElement("3");
  AddMenuElement("0");   // names no multiparameter
  AddMenuElement("999"); // neither
  AddMenuElement("-2");  // neither
  AddMenuElement("2x");  // the number before the first non-digit
  Multi(2).LoadValue(0.7);
  Multi(1).LoadValue(0.2);
  const NMenuRequest& menu = Run(-1);

  // Switch commands count from 1000 in element order, and skipped targets use up no number: "3"
  // gets 1000 and "2x" gets 1001, although three elements stand between them.
  const std::vector<int32_t> head = {2000, 2001, 2002, 2003, 2004, 1000, 1001, -1, 0};
  const std::vector<int32_t> commands = Commands(menu);
  ASSERT_GE(commands.size(), head.size());
  EXPECT_EQ(std::vector<int32_t>(commands.begin(), commands.begin() + 9), head);
  const char* const texts[] = {"Oversampling OFF", "Oversampling 2x", "Oversampling 4x",
                               "Oversampling 8x", "Oversampling 16x"};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(Text(menu.items[i].text), texts[i]);
  EXPECT_TRUE(Checked(menu, 2000));
  EXPECT_FALSE(Checked(menu, 2001));
  EXPECT_EQ(Text(menu.items[5].text), Text(Multi(2).Name()));
  EXPECT_TRUE(Checked(menu, 1000));
  EXPECT_EQ(Text(menu.items[6].text), Text(Multi(1).Name()));
  EXPECT_FALSE(Checked(menu, 1001));
}

TEST_F(EditorMenuTest, OversamplingStopsAtEightByDefault) {
  Definition().GetRoot().RemoveAttribute("maxoversampling");
  Definition().ReadProductOptions(*product);
  // The target is matched without regard to case. With the attribute gone the list ends at 2003,
  // the item for 8x.
  AddMenuElement("OVERSAMPLING");
  const std::vector<int32_t> commands = Commands(Run(-1));
  EXPECT_EQ(std::vector<int32_t>(commands.begin(), commands.begin() + 6),
            (std::vector<int32_t>{2000, 2001, 2002, 2003, -1, 0}));
}

TEST_F(EditorMenuTest, OversamplingItemSetsFactorEvenWhenChecked) {
  AddMenuElement("oversampling");
  // Command 2003 is 2000 plus the index 3, and index 3 selects the factor 8.
  Run(2003);
  EXPECT_EQ(Definition().GetOversamplingChoice().GetValue(), 3);
  EXPECT_EQ(OversamplingFactor(), 8);
  // Chosen again while checked: the factor is set again.
  product->SetOversampling(1);
  EXPECT_TRUE(Checked(Run(2003), 2003));
  EXPECT_EQ(OversamplingFactor(), 8);
  Run(2000);
  EXPECT_EQ(OversamplingFactor(), 1);
}

TEST_F(EditorMenuTest, SwitchItemTogglesItsMultiParameter) {
  AddMenuElement("4");
  Multi(3).LoadValue(0.7);
  // The check mark comes from the 0.7 held before the choice. Toggling then writes a full 0 or 1,
  // not the complement 0.3.
  EXPECT_TRUE(Checked(Run(1000), 1000));
  EXPECT_EQ(Multi(3).GetValue(), 0.0);
  EXPECT_FALSE(Checked(Run(1000), 1000));
  EXPECT_EQ(Multi(3).GetValue(), 1.0);
}

TEST_F(EditorMenuTest, GpuAccelerationGoesOffThenToTwo) {
  GpuSettings().Enable.store(1);
  EXPECT_TRUE(Checked(Run(Editor::kMenuGPU), Editor::kMenuGPU));
  EXPECT_EQ(GpuSettings().Enable.load(), 0);
  EXPECT_FALSE(Checked(Run(Editor::kMenuGPU), Editor::kMenuGPU));
  // Switching back on stores 2 although the value was 1 at the start, so the earlier setting is
  // not remembered.
  EXPECT_EQ(GpuSettings().Enable.load(), 2);
  // Saved at once.
  GpuSettings().Enable.store(1);
  // Memory now holds 1, so a 2 after the read can only come from the file the menu command wrote.
  GpuSettings().ReadFile();
  EXPECT_EQ(GpuSettings().Enable.load(), 2);
}

TEST_F(EditorMenuTest, TabletModeAndSleepOnSilenceToggle) {
  Run(Editor::kMenuTabletMode);
  EXPECT_TRUE(GpuSettings().TabletMode.load());
  if (!product->CanSleep() || !product->GetSleepPermissions().allowed) return;
  PluginProcessState().sleepOnSilence.store(true);
  const NMenuRequest& on = Run(Editor::kMenuSleepStatus); // the status line does nothing
  EXPECT_NE(Find(on, Editor::kMenuSleepStatus), nullptr);
  EXPECT_TRUE(PluginProcessState().sleepOnSilence.load());
  Run(Editor::kMenuSleepOnSilence);
  EXPECT_FALSE(PluginProcessState().sleepOnSilence.load());
  // With sleeping off, the switch stays in the menu unchecked while the status line is left out.
  const NMenuRequest& off = Run(-1);
  EXPECT_FALSE(Checked(off, Editor::kMenuSleepOnSilence));
  EXPECT_EQ(Find(off, Editor::kMenuSleepStatus), nullptr);
}

TEST_F(EditorMenuTest, ClosingWithoutChoiceChangesNothing) {
  AddMenuElement("oversampling");
  AddMenuElement("1");
  // A choice would show up in these values: the GPU item would turn 1 into 0, and the switch would
  // turn 0.25 into 1.
  GpuSettings().Enable.store(1);
  Multi(0).LoadValue(0.25);
  product->SetOversampling(4);
  Run(-1);
  EXPECT_EQ(Multi(0).GetValue(), 0.25);
  EXPECT_EQ(OversamplingFactor(), 4);
  EXPECT_EQ(GpuSettings().Enable.load(), 1);
  EXPECT_EQ(questions.size(), 0u);
}

// A "menu" element without its target fails the menu before it shows; the
// failure goes to an error box, not to the caller.
TEST_F(EditorMenuTest, MissingTargetIsShownNotRaised) {
  AddMenuElement(nullptr);
  // This command would change the GPU setting if a menu were shown. The empty list proves that the
  // failure came first.
  menus.command = Editor::kMenuGPU;
  EXPECT_NO_THROW(editor->RunMainMenu());
  EXPECT_TRUE(menus.menus.empty());
}

TEST_F(EditorMenuTest, ScreenshotPathGetsPngExtensionWhenItHasNone) {
  TestFolder folder;
  const struct {
    std::string answer, written;
  } cases[] = {
      {folder / "shot", folder / "shot.png"},
      {folder / "shot.bmp", folder / "shot.bmp"},
  };
  for (const auto& entry : cases) {
    // The extension is added only to a name that has none, so shot.bmp keeps its name and still
    // holds PNG data.
    answer = entry.answer;
    Run(Editor::kMenuScreenshot);
    ASSERT_FALSE(questions.empty());
    EXPECT_TRUE(questions.back().save);
    EXPECT_EQ(questions.back().title, "Save screenshot");
    EXPECT_EQ(questions.back().extension, "png");
    // A PNG file begins with the byte 0x89 followed by the letters PNG, hence the substring from
    // 1.
    EXPECT_EQ(ReadFileBytes(entry.written).substr(1, 3), "PNG") << entry.written;
  }
  answer.clear();
  Run(Editor::kMenuScreenshot); // cancelled: nothing written
}

TEST_F(EditorMenuTest, CopiedSettingsPasteBack) {
  Multi(0).LoadValue(0.125);
  Multi(5).LoadValue(0.875);
  Run(Editor::kMenuCopySettings);
  // Both values move to 0.5 after the copy, so only the paste can bring 0.125 and 0.875 back.
  Multi(0).LoadValue(0.5);
  Multi(5).LoadValue(0.5);
  Run(Editor::kMenuPasteSettings);
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.125);
  EXPECT_DOUBLE_EQ(Multi(5).GetValue(), 0.875);
}

} // namespace
} // namespace editoractions
