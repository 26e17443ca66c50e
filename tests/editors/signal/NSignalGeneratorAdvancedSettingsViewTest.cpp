// The advanced settings window over a generator: the custom-sample
// controls follow the sample, "Show position" only with a highlight
// position, "Transformations" collapsed while both switches are off, the
// bound settings clamped, edits routed through the window's change event,
// presets in their own store, and its scene.

#include "editors/signal/NSignalGeneratorAdvancedSettingsView.h"

#include <gtest/gtest.h>

#include "SignalToolWindowFixture.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NValueControl.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"

// The header included next sees these two names only if they are defined ahead of it, so keep the
// order.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using AdvancedSettingsViewTest = SignalToolWindowTest;

// Folds the enabled flags into "all on" and "at least one on", which agree only when the controls
// share one state. One on and one off gives all = false and any = true, so the expectation fails.
// An empty list fails too, because all stays true and any stays false. The value returned after a
// failure is just the "all" half.
bool Enabled(const NSignalGeneratorAdvancedSettingsView& window) {
  bool all = true, any = false;
  for (NControl* control : window.GetCustomSampleControls()) {
    all = all && control->enabled;
    any = any || control->enabled;
  }
  EXPECT_EQ(all, any) << "the custom-sample controls disagree";
  return all;
}

// Walks one window through no sample, loaded and cleared, checking the generator's flag and the
// controls' state after each click.
TEST_F(AdvancedSettingsViewTest, TheCustomSampleControlsFollowTheSample) {
  SignalToolWavFile file(400);
  SignalToolFileDialog dialog;
  dialog.path = file.Path();
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  window.GetSampleControls().FileDialog = &dialog;
  // Fatal on purpose, because the next lines index elements 0 and 1.
  ASSERT_EQ(window.GetCustomSampleControls().size(), 2u);
  EXPECT_EQ(window.GetCustomSampleControls()[0]->Name, NString("Depth"));
  EXPECT_EQ(window.GetCustomSampleControls()[1]->Name, NString("Clear"));
  EXPECT_FALSE(Enabled(window));

  NControlEventData load;
  static_cast<NButton*>(Find(window, "Load"))->OnClicked.ExecuteImmediately(load);
  EXPECT_EQ(dialog.lastTitle, NString("Load a custom sample"));
  EXPECT_EQ(dialog.lastState, NString("AudioFileAnalysis"));
  EXPECT_EQ(generator.CustomSampleLoaded, 1);
  EXPECT_TRUE(Enabled(window));

  NControlEventData click;
  static_cast<NButton*>(Find(window, "Clear"))->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(generator.CustomSampleLoaded, 0);
  EXPECT_FALSE(Enabled(window));
}

// The preset is written by a second generator, so the fixture's own generator still has no sample
// when the window opens and the controls have a change to show.
TEST_F(AdvancedSettingsViewTest, APresetRestoresTheOperationsAndTheControlsFollowItsSample) {
  SignalToolWavFile file(400);
  NSignalGenerator source;
  NAudioSamples sample;
  sample.Load(file.Path());
  source.SetCustomSample(sample);
  source.EditShape.Skew = 0.5;
  NXmlElement preset(NString("preset"));
  // With kWrite the operations go into the element. The later Store call passes 0 instead and
  // reads the same element back.
  source.StoreOperations(NStoreContext(NStoreContext::kWrite, &preset));

  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  EXPECT_FALSE(Enabled(window));
  window.GetHandlers().Store(NStoreContext(0, &preset));
  // The source set Skew in its edit settings, and it is expected here in the active ones, so
  // restoring a preset also commits it.
  EXPECT_EQ(generator.ActiveShape.Skew, 0.5);
  EXPECT_TRUE(Enabled(window));
}

TEST_F(AdvancedSettingsViewTest, ShowPositionNeedsAHighlightPosition) {
  {
    // The inner block destroys this window before the position changes, so the two windows never
    // exist together on the one generator.
    generator.HighlightPosition = -1;
    NSignalGeneratorAdvancedSettingsView window(*editor, generator);
    EXPECT_EQ(Find(window, "Position"), nullptr);
    // Shows that the search does find controls in this window, so the null result for "Position"
    // means that the control is absent.
    EXPECT_NE(Find(window, "Normalize"), nullptr);
  }
  generator.HighlightPosition = 0.25;
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  EXPECT_NE(Find(window, "Position"), nullptr);
}

TEST_F(AdvancedSettingsViewTest, TransformationsStartCollapsedUnlessASwitchIsOn) {
  struct Case {
    uint8_t transform, amplitude;
    bool collapsed;
  };
  // Either switch alone must open the group. The case with both on is not run.
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}}) {
    generator.TransformEnable = c.transform;
    generator.AmplitudeTransformEnable = c.amplitude;
    NSignalGeneratorAdvancedSettingsView window(*editor, generator);
    EXPECT_EQ(window.GetTransformations().IsCollapsed(), c.collapsed)
        << int(c.transform) << int(c.amplitude);
  }
}

// The values are put out of range before the window exists and read right after its construction,
// so building the window is what clamps them. Two go past the upper end (12 becomes 10, 7 becomes
// 1) and two past the lower end (-3 and -2 become -1).
TEST_F(AdvancedSettingsViewTest, TheBoundSettingsAreClampedIntoTheKnobsRanges) {
  generator.EditShape.PostScale = 12;
  generator.EditShape.Phase = -3;
  generator.EditShape.Harmonic[3] = 7;
  generator.Fundamental = -2;
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  EXPECT_EQ(generator.EditShape.PostScale, 10);
  EXPECT_EQ(generator.EditShape.Phase, -1);
  EXPECT_EQ(generator.EditShape.Harmonic[3], 1);
  EXPECT_EQ(generator.Fundamental, -1);
}

// One knob edit must arrive twice, once as the generator's setting event and once as the window's
// own change event, and neither may be doubled.
TEST_F(AdvancedSettingsViewTest, AKnobReportsItsSettingAndTheWindowsChange) {
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  SignalToolChangeCounter changes;
  window.OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  struct Settings : NEventTarget {
    void On(NGeneratorSettingData& data) { seen.push_back(data.setting); }
    std::vector<NGeneratorSetting> seen;
  } settings;
  generator.SettingChanged.Connect(settings, &Settings::On);

  auto* skew = static_cast<NValueControl*>(Find(window, "Skew"));
  ASSERT_NE(skew, nullptr);
  // Skew reads 0.5 afterwards, which fits a linear range from -1 to 1: -1 + 0.75 * 2 = 0.5. The
  // change event is then run by hand, since that is what an edit by the user would raise.
  skew->GetValue()->SetNormalized(0.75);
  skew->ExecuteOnChange();
  EXPECT_EQ(generator.EditShape.Skew, 0.5);
  EXPECT_EQ(changes.runs, 1);
  ASSERT_EQ(settings.seen.size(), 1u);
  EXPECT_EQ(settings.seen[0], NGeneratorSetting::Skew);
}

TEST_F(AdvancedSettingsViewTest, AHarmonicButtonReportsItsHarmonicAndWhetherAmountOrPhase) {
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  struct Harmonics : NEventTarget {
    void OnAmount(NHarmonicKnobData& data) { seen.push_back(data.harmonic); }
    // The offset of 100 lets one list hold both the order and the kind of the events. An amount
    // stays below 100, while a phase is stored as 100 plus its index.
    void OnPhase(NHarmonicKnobData& data) { seen.push_back(100 + data.harmonic); }
    std::vector<int32_t> seen;
  } harmonics;
  generator.HarmonicAmountChanged.Connect(harmonics, &Harmonics::OnAmount);
  generator.HarmonicPhaseChanged.Connect(harmonics, &Harmonics::OnPhase);
  SignalToolChangeCounter changes;
  window.OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  for (const char* name : {"2", "5phase", "8"})
    Find(window, name)->ExecuteOnChange();
  // The buttons are named from 2 but report from 0, so the index is the name minus two: "2" gives
  // 0, "5phase" gives 100 + 3 and "8" gives 6.
  EXPECT_EQ(harmonics.seen, (std::vector<int32_t>{0, 103, 6}));
  EXPECT_EQ(changes.runs, 3);
}

TEST_F(AdvancedSettingsViewTest, ASwitchCommitsAtOnceAndReportsTheWindowsChange) {
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  SignalToolChangeCounter changes;
  window.OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  // Written straight into the edit settings, so nothing has committed it yet. The switch below is
  // a different setting, and its change must bring this pending value into the active shape as
  // well.
  generator.EditShape.Skew = 0.25;
  Find(window, "Interpolate10")->ExecuteOnChange();
  EXPECT_EQ(generator.ActiveShape.Skew, 0.25);
  EXPECT_EQ(changes.runs, 1);
}

TEST_F(AdvancedSettingsViewTest, PresetsLiveInTheirOwnStore) {
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  EXPECT_EQ(window.GetPresets().GetStoreName(), NString("Tessaline_AdvancedSettings"));
  EXPECT_EQ(window.Name, NString("SignalGenerator_AdvancedSettings"));
}

TEST_F(AdvancedSettingsViewTest, TheWindowPaintsAsTheReferenceShows) {
  // The style is adjusted before the window is built, so that construction and layout both work
  // with these metrics.
  style->metrics[38] = 110;
  style->metrics[39] = 45;
  style->metrics[40] = 230;
  generator.HighlightPosition = 0.5;
  generator.TransformEnable = 1;
  generator.EditShape.Phase = 0.25;
  generator.EditShape.PostScale = 2;
  generator.EditShape.Harmonic[0] = 0.5;
  NSignalGeneratorAdvancedSettingsView window(*editor, generator);
  window.ResizableFromContent = false;
  // With centring and saved state off, neither the screen nor an earlier session can move the
  // window away from what the reference shows.
  window.movetoscreencenter = window.autosavestate = false;
  // The same 560 by 620 as the bitmap below, so the window fills the scene exactly.
  window.Size = window.WindowSize = {560, 620};
  // Both flags are set by hand because the window is never opened here, and they must be on before
  // the layout pass.
  window.visible = window.LayoutActive = true;
  Layout(window);

  NBitmap scene;
  scene.Create(560, 620);
  // Gives the bitmap a known background, so pixels the window leaves unpainted still compare equal
  // from run to run.
  scene.Fill(0xFFF4F4F0u);
  // The drawer is given the bitmap's address, so the bitmap has to outlive it.
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("advanced-settings", scene, 8, 60);
}

} // namespace
