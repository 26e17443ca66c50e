// The editor's tool window commands: the kept windows toggle as one object
// and route their edits to the editor's generator, the rebuilt ones are
// made afresh at each opening.

#include "editors/signal/NSignalGeneratorTools.h"

#include <gtest/gtest.h>

#include "SignalToolWindowFixture.h"
#include "editors/signal/NSignalGeneratorEditor.h"

namespace {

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
  window->ExecuteOnChange();
  EXPECT_EQ(shape->GetGenerator().ActiveShape.Skew, 0.75);
  EXPECT_EQ(changes.runs, 1);

  OpenAdvancedSettings(*shape);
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
  OpenHarmonicsGenerator(*shape);
  EXPECT_EQ(shape->GetToolWindows().harmonicsGenerator.get(), harmonics);

  for (auto open : {&OpenStepSequencer, &OpenCustomShapeEditor}) {
    std::unique_ptr<NControl>& slot = open == &OpenStepSequencer
                                          ? shape->GetToolWindows().stepSequencer
                                          : shape->GetToolWindows().customShapeEditor;
    open(*shape);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->IsShownInTree());
    open(*shape);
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
  window->ExecuteOnChange();
  EXPECT_EQ(shape->GetGenerator().ActiveShape.EnvelopeDepth, 0.5);
  EXPECT_EQ(changes.runs, 1);
}

} // namespace
