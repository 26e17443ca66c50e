// The harmonics generator window over a generator: which analyzer controls
// a sample (or its stored harmonics) makes visible, the stored sample file
// read only when it is a regular file, the seed button, the position
// marker re-analysing, and the window's store.

#include "editors/signal/NHarmonicsGeneratorWindowView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "SignalToolWindowFixture.h"
#include "controls/standard/NButton.h"
#include "controls/editing/NEdit.h"
#include "core/containers/NRandomState.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NGraphEditor.h"
#include "graphics/bitmap/NBitmap.h"

// Tests fill in a generator first and then build a window over it, because the constructor already
// reads the stored path and decides which controls show. They press buttons, call handlers or send
// mouse events, and look for the result in the generator, which the window writes to, and in the
// window's own controls. The generator has to outlive its window, which keeps pointing into it.
// The seed test also depends on the state shared through NRandomState and sets it before pressing
// the button. The two macros have to be defined before the scene header is included.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using View = NSampleWindowView;

class HarmonicsWindowViewTest : public SignalToolWindowTest {
protected:
  // Which of the analyzer's controls are visible, in the order of the roles.
  static std::vector<bool> Visible(NHarmonicsGeneratorWindowView& window) {
    // A null control counts as hidden, so a missing one shows up as a failed comparison and not as
    // a crash.
    std::vector<bool> shown;
    for (NControl* control : window.GetSampleControls().Controls)
      shown.push_back(control && control->visible);
    return shown;
  }
};

TEST_F(HarmonicsWindowViewTest, TheAnalyzerControlsFollowTheSampleAndItsStoredHarmonics) {
  SignalToolWavFile file(4800);
  struct Case {
    const char* name;
    bool stored;               // SampleAvailable
    bool file;                 // a readable SampleFilePath
    std::vector<bool> visible; // ratio, averaging, mode, log, sample graph, period graph
  };
  const Case cases[] = {
      {"nothing", false, false, {false, false, false, false, false, false}},
      {"stored harmonics", true, false, {true, false, false, false, false, false}},
      {"a sample file", false, true, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // A new generator for each case, hiding the fixture's, so that nothing loaded by one case
    // reaches the next. The path must be set before the window is built, as no later call asks for
    // the file.
    NSignalGenerator generator;
    generator.SampleAvailable = c.stored;
    if (c.file) generator.SampleFilePath = file.Path();
    NHarmonicsGeneratorWindowView window(*editor, generator);
    EXPECT_EQ(Visible(window), c.visible) << c.name;
  }
}

TEST_F(HarmonicsWindowViewTest, LoadingAFileShowsTheAnalyzerAndKeepsItsPath) {
  SignalToolWavFile file(48000);
  SignalToolFileDialog dialog;
  NHarmonicsGeneratorWindowView window(*editor, generator);
  // The window holds only a pointer to the dialog, which is why the dialog is declared first and
  // destroyed last.
  window.GetSampleControls().FileDialog = &dialog;
  auto* button = static_cast<NButton*>(Find(window, "File"));
  ASSERT_NE(button, nullptr);
  NControlEventData click;
  button->OnClicked.ExecuteImmediately(click); // cancelled
  EXPECT_TRUE(generator.SampleFilePath.IsEmpty());
  EXPECT_FALSE(window.GetSampleControls().Controls[View::kSampleGraph]->visible);

  // The first click ran with no path and had to change nothing; the same button now gets one and
  // goes through the whole load.
  dialog.path = file.Path();
  button->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(dialog.lastTitle, NString("Analyse audio file"));
  EXPECT_EQ(generator.SampleFilePath, file.Path());
  EXPECT_EQ(Visible(window), std::vector<bool>(6, true));
}

TEST_F(HarmonicsWindowViewTest, ARandomPresetDropsTheSampleAndHidesTheAnalyzer) {
  SignalToolWavFile file(4800);
  generator.SampleFilePath = file.Path();
  NHarmonicsGeneratorWindowView window(*editor, generator);
  // Proves that the sample was loaded, since otherwise the checks after the preset would pass
  // without anything having been dropped.
  ASSERT_TRUE(window.GetSampleControls().Controls[View::kSampleGraph]->visible);
  window.GetHandlers().PostProcessRandomPreset();
  EXPECT_EQ(generator.SourceSample.GetFrameCount(), 0);
  EXPECT_FALSE(window.GetSampleControls().Controls[View::kSampleGraph]->visible);
}

TEST_F(HarmonicsWindowViewTest, AStoredSampleFileIsReadOnlyWhenItIsARegularFile) {
  SignalToolWavFile file(4800);
  // Opening a pipe for reading normally blocks until a writer comes, so a window that opened this
  // one would hang the test. The file type has to be checked before the open.
  const std::string fifo = file.Folder() + "/pipe.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const NString& path :
       {NString::FromAnsi(file.Folder().c_str()), NString::FromAnsi(fifo.c_str()),
        NString::FromAnsi("/nonexistent/file.wav")}) {
    NSignalGenerator generator;
    generator.SampleFilePath = path;
    NHarmonicsGeneratorWindowView window(*editor, generator);
    EXPECT_EQ(generator.SourceSample.GetFrameCount(), 0);
    EXPECT_FALSE(window.GetSampleControls().Controls[View::kSampleGraph]->visible);
  }
  std::remove(fifo.c_str());
}

// The state whose next draw has its upper 32 bits all set.
uint64_t StateBeforeAllOnes() {
  uint64_t inverse = NRandomState::kMultiplier; // Newton's iteration for the inverse mod 2^64
  // Works for an odd multiplier a only. The start value a is its own inverse mod 8, since a * a =
  // 1 there (3 * 3 = 9), which gives 3 correct bits. A step doubles them: 6, 12, 24, 48, 96, so
  // five steps cover 64 bits and the sixth is spare.
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - NRandomState::kMultiplier * inverse;
  const uint64_t target = uint64_t{0xFFFFFFFF} << 16;
  // Solves state * multiplier + increment = target for the state. Unsigned arithmetic wraps, so
  // the subtraction may pass below zero, and an inverse mod 2^64 still holds after the mask cuts
  // the result to the state's width.
  return ((target - NRandomState::kIncrement) * inverse) & NRandomState::kMask;
}

TEST_F(HarmonicsWindowViewTest, TheSeedButtonDrawsANewSeedAndAllOnesGivesZero) {
  // Checks the helper itself first, so that a change of the generator's constants fails here and
  // not as a puzzling seed below.
  ASSERT_EQ(NRandomState::Next(StateBeforeAllOnes()) >> 16, 0xFFFFFFFFu);
  NHarmonicsGeneratorWindowView window(*editor, generator);
  auto* button = static_cast<NButton*>(Find(window, "NewSeed"));
  ASSERT_NE(button, nullptr);
  SignalToolChangeCounter changes;
  window.OnChange.Connect(changes, &SignalToolChangeCounter::OnControl);
  NControlEventData click;

  // A fixed start makes the two draws the same in every run, so the inequality below cannot fail
  // by chance.
  NRandomState::Seed(0x1234);
  button->OnClicked.ExecuteImmediately(click);
  const int64_t first = generator.Seed;
  button->OnClicked.ExecuteImmediately(click);
  EXPECT_NE(generator.Seed, first);
  EXPECT_EQ(changes.runs, 2);

  // The next draw would give 0xFFFFFFFF, the one value that the button must turn into 0.
  NRandomState::Seed(StateBeforeAllOnes());
  button->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(generator.Seed, 0);
  // The seed is committed at once.
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[0], generator.EditHarmonics.Magnitudes[0]);
}

TEST_F(HarmonicsWindowViewTest, MovingThePositionMarkerAnalysesAgain) {
  SignalToolWavFile file(48000); // longer than one table
  generator.SampleFilePath = file.Path();
  NHarmonicsGeneratorWindowView window(*editor, generator);
  ASSERT_GT(generator.SourceSample.GetFrameCount(), 0);
  SignalToolChangeCounter editorChanges;
  editor->OnChange.Connect(editorChanges, &SignalToolChangeCounter::OnControl);
  // Emptied after the window was built, so that only an analysis caused by the drag can fill it
  // again.
  generator.AnalysisMessage = NString();

  style->metrics[8] = 6; // the pick distance
  window.ShowWindow();
  auto& graph =
      static_cast<NGraphEditor&>(*window.GetSampleControls().Controls[View::kSampleGraph]);
  NGraphMarkerVertical& marker = window.GetPositionMarker();
  ASSERT_GT(graph.PlotRect.Right - graph.PlotRect.Left, 100);
  // The press has to land within the pick distance of the marker, so x comes from the marker's own
  // position.
  const int32_t x = static_cast<int32_t>(marker.ToPixelX(generator.SamplePosition));
  const int32_t y = (graph.PlotRect.Top + graph.PlotRect.Bottom) / 2;
  // Takes x relative to the graph and adds the graph's total position, which the event's
  // coordinates include.
  auto mouse = [&](int32_t type, int32_t at) {
    NInputEvent event;
    event.type = type;
    event.x = at + graph.TotalPos.X;
    event.y = y + graph.TotalPos.Y;
    return marker.OnMouse(graph, event);
  };
  ASSERT_EQ(mouse(NInputEvent::kLeftDown, x), 1);
  EXPECT_EQ(mouse(NInputEvent::kMove, x + 40), 1);
  EXPECT_GT(generator.SamplePosition, 0.2);
  // The results are read only after the release, so the test does not fix whether the move or the
  // release starts the analysis.
  mouse(NInputEvent::kLeftUp, x + 40);
  EXPECT_FALSE(generator.AnalysisMessage.IsEmpty());
  EXPECT_GT(generator.CycleSample.GetFrameCount(), 0);
  EXPECT_EQ(window.GetSampleControls().Log->GetText(), generator.AnalysisMessage);
  EXPECT_GE(editorChanges.runs, 1);
}

TEST_F(HarmonicsWindowViewTest, TheWindowKeepsItsNamesAndStore) {
  NHarmonicsGeneratorWindowView window(*editor, generator);
  // The names are spelled out here so that a rename in the window fails the test.
  EXPECT_EQ(window.Name, NString("SignalGenerator_Harmonics_Generator"));
  EXPECT_EQ(window.GetPresets().GetStoreName(), NString("Tessaline_HarmonicGenerator"));
  // The marker points at the generator's own field, so a drag changes the position without a copy
  // back.
  EXPECT_EQ(window.GetPositionMarker().value, &generator.SamplePosition);
}

TEST_F(HarmonicsWindowViewTest, TheWindowWithASamplePaintsAsTheReferenceShows) {
  style->metrics[38] = 110;
  style->metrics[39] = 45;
  style->metrics[40] = 230;
  SignalToolWavFile file(48000);
  generator.SampleFilePath = file.Path();
  generator.SamplePosition = 0.4;
  NHarmonicsGeneratorWindowView window(*editor, generator);
  window.GetHandlers().OnAnalysisChanged();
  window.ResizableFromContent = false;
  // The size is set by hand to that of the bitmap, and layout is run explicitly before painting,
  // because this test never calls ShowWindow.
  window.movetoscreencenter = window.autosavestate = false;
  window.Size = window.WindowSize = {620, 480};
  window.visible = window.LayoutActive = true;
  Layout(window);

  NBitmap scene;
  scene.Create(620, 480);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("harmonics-generator", scene, 8, 60);
}

} // namespace
