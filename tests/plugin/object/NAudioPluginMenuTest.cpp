/*
 * Exercises the parameter menu and the report of replaced parameter names on a plug-in whose
 * editor is a scripted window. A test picks a command through the shown menu or runs it directly;
 * resets then land as index and value pairs in two vectors, while help texts and reports land in
 * the window. Indices are looked up by name, so the plug-in has to be initialised first, which the
 * fixture does before each test. The process-wide report switch outlives a single plug-in and is
 * therefore reset after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

using namespace pluginfakes;

// The help test compares the whole text, so this prefix has to match the plug-in's character for
// character, including the order of the tag sets.
const std::string kTagSets =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";

// A registered parameter with a help text and a default, whose value takes
// every new position.
class MenuParameter : public NParameter {
public:
  // Runs while the owning plug-in is still under construction, since the parameters are its
  // members. The flag is therefore in place before InitializePlugin builds the table.
  MenuParameter(NParameterOwner* owner, const char* name, const char* help, double defaultValue)
      : defaultValue(defaultValue) {
    Setup(owner, NString::FromAnsi(name), NString::FromAnsi(name), NString::FromAnsi(help));
    SetFlag(0, kRegisteredByDefault, true);
  }
  double GetNormalized() const override { return value; }
  double GetDefaultNormalized() const override { return defaultValue; }
  // The result tells whether the position moved: from 0.9, a first 0.5 returns true and a second
  // 0.5 returns false.
  bool SetNormalized(double position) noexcept override {
    if (position == value) return false;
    value = position;
    return true;
  }

  double defaultValue;
  // Differs from each default used below, so a reset shows up and an untouched parameter still
  // reads 0.9.
  double value = 0.9;
};

// Records what the menu causes instead of judging it: the two hooks only append to their lists,
// and the tests compare order and values afterwards.
class MenuPlugin : public NAudioPlugin {
public:
  MenuPlugin() : NAudioPlugin(NString("Orvela")) {
    // The raw pointer is taken before the move, because the plug-in owns the window from then on.
    // It must not be followed once another window or null has been set.
    auto window = std::make_unique<ScriptedWindow>();
    editor = window.get();
    SetEditorWindow(std::move(window));
  }
  // The edits the menu makes and the deferred changes that apply them, as
  // the registry passes them on.
  void OnParameterChanged(int32_t index, double value) override { edits.push_back({index, value}); }
  void SetParameterFromController(int32_t index, double value) override {
    applied.push_back({index, value});
  }
  // The build's name translation fills the log.
  void RegisterParameters() override {
    // This runs in each table build, so the entry lands in the log after anything a rebuild
    // cleared at its start.
    NAudioPlugin::RegisterParameters();
    GetSharedRecord().AppendReplacement(NString::FromAnsi(replacedInBuild));
  }
  int32_t Index(const char* name) { return FindParameter(NString::FromAnsi(name)); }
  // Runs the menu of name, choosing choice.
  void Choose(const char* name, std::optional<int32_t> choice) {
    // The window answers the next menu with this choice; no value means the menu was closed.
    // ShowParameterMenu is expected to return true in either case.
    editor->choice = choice;
    EXPECT_TRUE(ShowParameterMenu(Index(name), editor));
  }

  // The four defaults differ, so the value in a recorded edit also tells which parameter was
  // reset.
  MenuParameter gain{this, "Gain", "<name>Gain</name>The level.", 0.5};
  MenuParameter left{this, "Left", "", 0.1};
  MenuParameter right{this, "Right", "", 0.2};
  MenuParameter other{this, "Other", "", 0.3};
  ScriptedWindow* editor = nullptr;
  std::vector<std::pair<int32_t, double>> edits, applied;
  const char* replacedInBuild = "";
};

class NAudioPluginMenuTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    plugin.InitializePlugin();
  }
  void TearDown() override {
    // A failed ASSERT in the report test leaves its loop early and could leave the switch on;
    // resetting it here keeps that from reaching the next test.
    PluginProcessState().reportReplacements = false;
    PluginTest::TearDown();
  }

  // Declared before the plug-in, so it is constructed first and destroyed last.
  ScopedCreators creators;
  MenuPlugin plugin;
};

TEST_F(NAudioPluginMenuTest, ItemsIconsAndCommands) {
  struct Case {
    int32_t index;
    size_t items;
  };
  const int32_t gain = plugin.Index("Gain");
  // Gain has a help text and gets a second item. The indices -1 and 1000 lie outside the table,
  // yet the menu still offers the default item.
  const Case cases[] = {{gain, 2}, {plugin.Index("Left"), 1}, {-1, 1}, {1000, 1}};
  for (const Case& c : cases) {
    std::vector<NPopupMenuItem> items;
    plugin.BuildParameterMenu(c.index, items);
    ASSERT_EQ(items.size(), c.items) << c.index;
    EXPECT_EQ(Printable(items[0].text), "Default value");
    EXPECT_EQ(Printable(items[0].help), "Resets the parameter to its default value.");
    EXPECT_EQ(items[0].icon, 116);
    EXPECT_EQ(items[0].command, 1);
  }
  std::vector<NPopupMenuItem> items;
  plugin.BuildParameterMenu(gain, items);
  EXPECT_EQ(Printable(items[1].text), "Help");
  EXPECT_EQ(Printable(items[1].help), "Displays information about the parameter.");
  EXPECT_EQ(items[1].icon, 30);
  EXPECT_EQ(items[1].command, 4);

  // The window shows the same items; a menu closed without a choice or an
  // unknown command changes nothing.
  plugin.Choose("Gain", std::nullopt);
  // The items checked above carry the commands 1 and 4, so 2 matches neither.
  plugin.Choose("Gain", 2);
  ASSERT_EQ(plugin.editor->menus.size(), 2u);
  EXPECT_EQ(plugin.editor->menus[0].size(), 2u);
  EXPECT_EQ(plugin.gain.value, 0.9);
  EXPECT_TRUE(plugin.editor->information.empty());
  EXPECT_TRUE(plugin.edits.empty());
}

TEST_F(NAudioPluginMenuTest, HelpShowsTheTextBehindTheTagSets) {
  // 4 is the command of the Help item, as the test above pins it.
  plugin.Choose("Gain", 4);
  ASSERT_EQ(plugin.editor->information.size(), 1u);
  EXPECT_EQ(plugin.editor->information[0].title, "Help");
  EXPECT_EQ(plugin.editor->information[0].text, kTagSets + "<name>Gain</name>The level.");

  // Without an open editor, nothing is shown.
  plugin.SetEditorWindow(nullptr);
  // The menu opens on the window passed in, but the help goes to the plug-in's own editor. With
  // that gone, the parent records one menu and no information.
  ScriptedWindow parent;
  parent.choice = 4;
  EXPECT_TRUE(plugin.ShowParameterMenu(plugin.Index("Gain"), &parent));
  EXPECT_EQ(parent.menus.size(), 1u);
  EXPECT_TRUE(parent.information.empty());
}

TEST_F(NAudioPluginMenuTest, DefaultValueResetsTheRingOfLinkedParameters) {
  const int32_t gain = plugin.Index("Gain"), left = plugin.Index("Left"),
                right = plugin.Index("Right");
  // The links close a ring from Gain to Left to Right and back to Gain. Starting at Left, the walk
  // resets Left, Right and Gain and stops on meeting Left again; Other lies outside and keeps 0.9.
  plugin.GetParameterRecord(gain).nextLinked = left;
  plugin.GetParameterRecord(left).nextLinked = right;
  plugin.GetParameterRecord(right).nextLinked = gain;
  plugin.Choose("Left", 1);
  EXPECT_EQ(plugin.gain.value, 0.5);
  EXPECT_EQ(plugin.left.value, 0.1);
  EXPECT_EQ(plugin.right.value, 0.2);
  EXPECT_EQ(plugin.other.value, 0.9);
  // Each reset reaches the plug-in as an edit, the chosen parameter first.
  const std::vector<std::pair<int32_t, double>> expected = {{left, 0.1}, {right, 0.2}, {gain, 0.5}};
  EXPECT_EQ(plugin.edits, expected);
  EXPECT_EQ(plugin.applied, expected);

  // A parameter at its default is not signalled again; an invalid index does
  // nothing.
  plugin.edits.clear();
  // The whole ring already sits at its defaults, so walking it again from Gain finds nothing to
  // change.
  plugin.RunParameterMenuCommand(gain, 1);
  plugin.RunParameterMenuCommand(-1, 1);
  plugin.RunParameterMenuCommand(1000, 1);
  EXPECT_TRUE(plugin.edits.empty());
  // This list was not cleared, so its three entries are those of the first reset.
  EXPECT_EQ(plugin.applied.size(), 3u);
}

TEST_F(NAudioPluginMenuTest, DefaultValueTakesTheDefaultSourceAndSurvivesABrokenRing) {
  const int32_t gain = plugin.Index("Gain"), other = plugin.Index("Other"),
                left = plugin.Index("Left");
  // Other stands for Gain; the ring from Left ends at Gain, which leads to a
  // ring without Left.
  plugin.GetParameterRecord(other).defaultSource = gain;
  // The walk never meets Left again, so it needs another way to stop than returning to its start.
  // The step at Other acts on its default source, which is why Other keeps 0.9 although it is in
  // the ring.
  plugin.GetParameterRecord(left).nextLinked = other;
  plugin.GetParameterRecord(other).nextLinked = gain;
  plugin.GetParameterRecord(gain).nextLinked = other;
  plugin.RunParameterMenuCommand(left, 1);
  EXPECT_EQ(plugin.left.value, 0.1);
  EXPECT_EQ(plugin.gain.value, 0.5);
  EXPECT_EQ(plugin.other.value, 0.9);
}

TEST_F(NAudioPluginMenuTest, ReplacementReportShowsTheLogOnlyWhenEveryConditionHolds) {
  // A dialog takes force or processWide, an open editor that is shown, and bit 0x02 of optionQ.
  // Row five lacks both switches; rows seven to nine lack the editor, its shown state and the
  // option bit in turn.
  struct Case {
    const char *before, *text;
    bool force, processWide, editor, shown, optionBit;
    bool dialog;
  };
  const Case cases[] = {
      {"Old -> New; ", "Gain -> Level; ", true, false, true, true, true, true},
      {"Old -> New; ", "Gain -> Level; ", false, true, true, true, true, true},
      {"", "Gain -> Level; ", true, false, true, true, true, true},
      {"Old -> New; ", "", true, false, true, true, true, true},
      {"Old -> New; ", "Gain -> Level; ", false, false, true, true, true, false},
      {"", "", true, true, true, true, true, false},
      {"Old -> New; ", "Gain -> Level; ", true, false, false, true, true, false},
      {"Old -> New; ", "Gain -> Level; ", true, false, true, false, true, false},
      {"Old -> New; ", "Gain -> Level; ", true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << c.text << c.force << c.processWide << c.editor
                                    << c.shown << c.optionBit);
    MenuPlugin other;
    other.editor->shown = c.shown;
    if (!c.editor) other.SetEditorWindow(nullptr);
    // The member still holds the old address after the window was set to null, so the checks use
    // this pointer, which is null in that case.
    ScriptedWindow* const editor = c.editor ? other.editor : nullptr;
    PluginProcessState().reportReplacements = c.processWide;
    if (!c.optionBit) other.Config().optionQ &= static_cast<uint8_t>(~0x02);
    other.GetSharedRecord().ClearReplacementLog();
    other.GetSharedRecord().AppendReplacement(NString::FromAnsi(c.before));
    NAudioPluginBase::ReportParameterReplacements(other, c.force, NString::FromAnsi(c.text));
    // Holds for each row: the report empties the log even when it shows nothing, so old lines
    // cannot turn up in a later dialog.
    EXPECT_TRUE(other.GetSharedRecord().GetReplacementLog().IsEmpty());
    if (!editor) continue;
    ASSERT_EQ(editor->dialogs.size(), c.dialog ? 1u : 0u);
    if (!c.dialog) continue;
    EXPECT_EQ(editor->dialogs[0].title, "Parameter replacement log");
    // What the log held comes first and the text passed in follows, as in Old -> New; Gain ->
    // Level; for the first row.
    EXPECT_EQ(editor->dialogs[0].text, std::string(c.before) + c.text);
  }
}

TEST_F(NAudioPluginMenuTest, ARebuildWithReportShowsOnlyWhatItsOwnRebuildReplaced) {
  // A rebuild with report drops what the log held before it, so this entry must not reach a
  // dialog.
  plugin.GetSharedRecord().AppendReplacement(NString("Stale -> Old; "));
  EXPECT_EQ(plugin.RebuildParameterTable(true), 0);
  EXPECT_TRUE(plugin.editor->dialogs.empty());

  // Names replaced while the table is rebuilt are shown, forced, even with
  // the process-wide report off.
  plugin.replacedInBuild = "Gain -> Level; ";
  EXPECT_EQ(plugin.RebuildParameterTable(true), 0);
  ASSERT_EQ(plugin.editor->dialogs.size(), 1u);
  EXPECT_EQ(plugin.editor->dialogs[0].text, "Gain -> Level; ");
  EXPECT_TRUE(plugin.GetSharedRecord().GetReplacementLog().IsEmpty());

  // Without report the log stays for a later report.
  plugin.RebuildParameterTable(false);
  // Still the one dialog of the rebuild before. RegisterParameters appended the entry again, and
  // this time it stays in the log.
  EXPECT_EQ(plugin.editor->dialogs.size(), 1u);
  EXPECT_EQ(Printable(plugin.GetSharedRecord().GetReplacementLog()), "Gain -> Level; ");
  EXPECT_GE(plugin.Index("Gain"), 0);
}

} // namespace
