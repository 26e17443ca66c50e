// The editor's tool window commands: the kept windows toggle as one object
// and route their edits to the editor's generator, the rebuilt ones are
// made afresh at each opening.

#include "editors/signal/NSignalGeneratorTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignalToolWindowFixture.h"
#include "TestText.h"
#include "core/containers/NRandomState.h"
#include "editors/signal/NSignalGeneratorEditor.h"
#include "gui/export/NManualExporter.h"

namespace {

// Notes each page written: its name and whether it is a sub-window's.
class ToolPageRecorder : public NManualExporter {
public:
  int32_t GetPageLevel() const override { return 1; }
  void Write(const NString& html) override { (void)html; }
  // Keeps the name and the flag but no pointer to the control, so the record stays usable after
  // the window is gone.
  void WriteControlPage(NControl& control, const NString& name, bool subWindow) override {
    (void)control;
    pages.push_back(Printable(name) + (subWindow ? " sub" : ""));
  }
  std::vector<std::string> pages;
};

// Adds a real signal generator editor inside the plain window of the base fixture. The tests have
// to use shape->GetGenerator(), since the generator member inherited from the base belongs to no
// editor here. The base SetUp runs first because it makes the parent window.
class SignalToolsTest : public SignalToolWindowTest {
protected:
  void SetUp() override {
    SignalToolWindowTest::SetUp();
    shape = new NSignalGeneratorEditor(editor, NString("Shape"));
  }
  NSignalGeneratorEditor* shape = nullptr;
};

TEST_F(SignalToolsTest, TheAdvancedSettingsToggleAsOneWindowWhoseEditsReachTheGenerator) {
  OpenAdvancedSettings(*shape);
  NControl* window = shape->GetToolWindows().advancedSettings.get();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShownInTree());
  SignalToolChangeCounter changes;
  shape->OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);

  shape->GetGenerator().EditShape.Skew = 0.75;
  // Stands for a user's change in the window. The skew was written behind the controls, so finding
  // it in the active settings shows that the window's change event leads to the editor's generator
  // and commits there.
  window->ExecuteOnChange();
  EXPECT_EQ(shape->GetGenerator().ActiveShape.Skew, 0.75);
  EXPECT_EQ(changes.runs, 1);

  OpenAdvancedSettings(*shape);
  // The raw pointer may still be used after closing because this window is hidden and not
  // destroyed. The same use would be wrong for a rebuilt window, whose slot is emptied.
  EXPECT_FALSE(window->IsShownInTree());
  OpenAdvancedSettings(*shape);
  EXPECT_EQ(shape->GetToolWindows().advancedSettings.get(), window);
  EXPECT_TRUE(window->IsShownInTree());
}

TEST_F(SignalToolsTest, TheHarmonicsGeneratorIsKeptAndTheStepAndShapeWindowsAreRebuilt) {
  OpenHarmonicsGenerator(*shape);
  NControl* harmonics = shape->GetToolWindows().harmonicsGenerator.get();
  ASSERT_NE(harmonics, nullptr);
  OpenHarmonicsGenerator(*shape);
  // The second call hides the window and the third shows it, so the pointer has to match the one
  // from the first call.
  OpenHarmonicsGenerator(*shape);
  EXPECT_EQ(shape->GetToolWindows().harmonicsGenerator.get(), harmonics);

  for (auto open : {&OpenStepSequencer, &OpenCustomShapeEditor}) {
    // The slot is chosen by comparing function pointers. It is taken as a reference, so it follows
    // the editor's own pointer as each call fills or empties it.
    std::unique_ptr<NControl>& slot = open == &OpenStepSequencer
                                          ? shape->GetToolWindows().stepSequencer
                                          : shape->GetToolWindows().customShapeEditor;
    open(*shape);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->IsShownInTree());
    open(*shape);
    // An empty slot means that the window was destroyed, so any pointer to it or to its controls
    // is invalid from here on.
    EXPECT_FALSE(slot);
    open(*shape);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->IsShownInTree());
  }
}

TEST_F(SignalToolsTest, AnEditInTheCustomShapeEditorReachesTheGenerator) {
  OpenCustomShapeEditor(*shape);
  NControl* window = shape->GetToolWindows().customShapeEditor.get();
  ASSERT_NE(window, nullptr);
  SignalToolChangeCounter changes;
  shape->OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  shape->GetGenerator().EditShape.CustomSampleDepth = 0;
  shape->GetGenerator().EditShape.EnvelopeDepth = 0.5;
  // As with the advanced settings, the window's change event is what carries the edit over. Until
  // it runs, the envelope depth is set in the edit settings alone.
  window->ExecuteOnChange();
  EXPECT_EQ(shape->GetGenerator().ActiveShape.EnvelopeDepth, 0.5);
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(SignalToolsTest, TheManualHandlersWriteAWindowOfTheirOwnAndKeepNone) {
  SignalToolChangeCounter changes;
  shape->OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  ToolPageRecorder exporter;
  RunAdvancedSettings(*shape, exporter);
  RunHarmonicsGenerator(*shape, exporter);
  RunStepSequencer(*shape, exporter);
  RunCustomShapeEditor(*shape, exporter);
  // The whole list is compared, so the order of the four calls, the exact names and the sub-window
  // flag all count, and a page written twice would fail.
  EXPECT_EQ(exporter.pages, (std::vector<std::string>{"SignalGenerator_AdvancedSettings sub",
                                                      "SignalGenerator_Harmonics_Generator sub",
                                                      "SignalGenerator_StepSequencer sub",
                                                      "SignalGenerator_EnvelopeEditor sub"}));
  const NSignalGeneratorToolWindows& windows = shape->GetToolWindows();
  // The slots belong to the interactive commands. If a manual handler filled one, the next command
  // would hide or delete that window instead of opening one.
  EXPECT_FALSE(windows.advancedSettings || windows.harmonicsGenerator || windows.stepSequencer ||
               windows.customShapeEditor);
  EXPECT_EQ(changes.runs, 0);
}

TEST_F(SignalToolsTest, RandomisingTheHarmonicsWithCtrlMovesThemByATenth) {
  NSignalGenerator& generator = shape->GetGenerator();
  NSignalGenerator twin;
  // Gives the twin the same starting point, so that it can serve as the expected result for every
  // step that follows.
  twin.Assign(generator);
  SignalToolChangeCounter changes;
  shape->OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  struct Case {
    uint8_t modifiers;
    double amount;
  };
  // The Ctrl case runs first, and neither generator is reset in between, so the full randomising
  // starts from the slightly moved values on both sides.
  for (const Case& c : {Case{kModifierControl, 0.1}, Case{0, 1.0}}) {
    // The handler learns of Ctrl from the window system, since the click data carries no
    // modifiers.
    system->modifiers = c.modifiers;
    NRandomState::Seed(0xC7A1);
    NControlEventData click;
    shape->OnRandomHarmonicsClicked(click);
    // Restores the sequence that the click consumed. Without it the twin would draw other numbers
    // and the exact comparisons would fail.
    NRandomState::Seed(0xC7A1);
    twin.Randomize(c.amount);
    EXPECT_EQ(generator.EditHarmonics.Harmonicity, twin.EditHarmonics.Harmonicity) << c.amount;
    EXPECT_EQ(generator.EditHarmonics.Fullness, twin.EditHarmonics.Fullness) << c.amount;
    EXPECT_EQ(generator.Seed, twin.Seed) << c.amount;
  }
  system->modifiers = 0;
  // One change event for each of the two clicks, whatever the amount.
  EXPECT_EQ(changes.runs, 2);
}

} // namespace
