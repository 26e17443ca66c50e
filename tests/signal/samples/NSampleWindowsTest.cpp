/*
 * Exercises the event handlers of two sample windows with no real window, file dialog or message
 * box behind them. Both windows share one generator: a test sets the path the dialog will answer,
 * calls a handler, then reads the outcome from the generator, the logged view calls and the
 * recorded box texts. Sound files are built in memory and written to temporary files, so loading
 * goes through the real readers. Box texts live outside the fixture and must be emptied before
 * each test, and the earlier box handler is put back afterwards.
 */
#include <gtest/gtest.h>

#include "core/containers/NBuffer.h"

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AudioFileBytes.h"
#include "core/containers/NRandomState.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/windows/NHarmonicsGeneratorWindow.h"
#include "signal/samples/windows/NSampleWindowServices.h"
#include "signal/samples/windows/NSignalGeneratorAdvancedSettings.h"

namespace {

using View = NSampleWindowView;

// Records what the handlers did to the window, one line a call.
struct RecordingView : NSampleWindowView {
  // The control doubles as an index into arrays of six, so a seventh control would need both
  // arrays and the loop over all controls to grow.
  void SetShown(Control control, bool shown) override {
    Log("shown " + std::to_string(control) + (shown ? " on" : " off"));
    this->shown[control] = shown;
  }
  void EnableCustomSampleGroup(bool enabled) override {
    Log(enabled ? "group on" : "group off");
    groupEnabled = enabled;
  }
  void SetLogText(const NString&) override { Log("log"); }
  void ShowSample(Control graph, const NAudioSamples& sample) override {
    Log("sample " + std::to_string(graph));
    // Keeps the address, not a copy, so a test can prove that the graph was handed the generator's
    // own sample object.
    shownSample[graph] = &sample;
  }
  void Invalidate(Control control) override { Log("invalidate " + std::to_string(control)); }
  void RefreshGeneratorEditor() override { Log("editor"); }
  void ComputeLayout() override { Log("layout"); }
  void Update() override { Log("update"); }
  void Log(const std::string& line) { calls.push_back(line); }

  std::vector<std::string> calls;
  bool shown[6] = {};
  const NAudioSamples* shownSample[6] = {};
  bool groupEnabled = false;
};

// Answers every dialog with path, or cancels while path is empty.
struct ScriptedDialog : NAudioFileDialogService {
  bool ChooseAudioFile(const NString& title, const NString&, NString& chosen) override {
    // Recorded before the cancel check, so a cancelled dialog still counts as having been opened.
    titles.push_back(title);
    if (path.IsEmpty()) return false;
    chosen = path;
    return true;
  }
  NString path;
  std::vector<NString> titles;
};

std::vector<NString> gBoxes;
// Answers OK at once, so a failing load cannot block the run. A free function has no fixture to
// write to, hence the variable at namespace level.
int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(text);
  return kNMessageBoxAnswerOk;
}

// One period is 100 frames, which is 480 Hz at 48000 frames a second. Samples are split low byte
// first as WAV expects: frame 25 is the peak 12000, 0x2EE0, stored as E0 2E.
std::vector<uint8_t> SineWav(int frames) {
  std::vector<uint8_t> data;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(i * 2 * M_PI / 100)));
    data.push_back(static_cast<uint8_t>(v & 0xFF));
    data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return MakeWav(1, 1, 48000, 16, data).Bytes;
}

struct Windows : ::testing::Test {
  void SetUp() override {
    gBoxes.clear();
    // The handler is global state, so the old one is kept for TearDown to restore.
    previous = SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { SetMessageBoxHandler(previous); }

  // Members are constructed in this order and destroyed in reverse, so the generator, view and
  // dialog must stand before the two windows that are built from them.
  NSignalGenerator generator;
  RecordingView view;
  ScriptedDialog dialog;
  NSignalGeneratorAdvancedSettings advanced{generator, view, dialog};
  NHarmonicsGeneratorWindow harmonics{generator, view, dialog};
  NMessageBoxHandler previous = nullptr;
};

TEST_F(Windows, CustomSampleLoadClearAndTheDepthGroup) {
  const TemporaryAudioFile sine("sine.wav", SineWav(2000));
  dialog.path = sine.Path();
  advanced.OnLoadSample();
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_EQ(generator.CustomSampleLoaded, 1);
  EXPECT_TRUE(view.groupEnabled);
  EXPECT_EQ(dialog.titles.at(0), NString("Load a custom sample"));
  // A copy of all 8192 table values, since the table itself is what a failed load might overwrite.
  std::vector<float> loaded(generator.CustomSampleTable, generator.CustomSampleTable + 8192);

  // An empty file: the reader's error box, and the custom sample as it was.
  const TemporaryAudioFile empty("empty.wav", MakeWav(1, 1, 48000, 16, {}).Bytes);
  dialog.path = empty.Path();
  // Drops the calls of the successful load, so the later check for an empty log covers the failed
  // load alone.
  view.calls.clear();
  advanced.OnLoadSample();
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], NString("Invalid file contents. Invalid data chunk length."));
  EXPECT_EQ(generator.CustomSampleLoaded, 1);
  EXPECT_EQ(std::vector<float>(generator.CustomSampleTable, generator.CustomSampleTable + 8192),
            loaded);
  EXPECT_TRUE(view.calls.empty());

  advanced.OnClearSample();
  EXPECT_EQ(generator.CustomSampleLoaded, 0);
  EXPECT_FALSE(view.groupEnabled);
}

TEST_F(Windows, ACancelledDialogChangesNothing) {
  // Set by hand without loading anything, so any write to the path by a cancelled handler would
  // show.
  generator.SampleFilePath = NString("/kept.wav");
  advanced.OnLoadSample();
  harmonics.OnLoadFile();
  EXPECT_EQ(generator.CustomSampleLoaded, 0);
  EXPECT_EQ(generator.SampleFilePath, NString("/kept.wav"));
  EXPECT_TRUE(gBoxes.empty());
  // Only the controls follow the (unchanged) sample after the harmonics dialog.
  for (const std::string& call : view.calls)
    EXPECT_TRUE(call.rfind("shown", 0) == 0 || call == "layout" || call == "update") << call;
  // One title from each window: both handlers did ask before they gave up.
  EXPECT_EQ(dialog.titles.size(), 2u);
}

TEST_F(Windows, ALoadedSourceSampleShowsTheAnalysisControls) {
  const TemporaryAudioFile sine("sine.wav", SineWav(4800));
  dialog.path = sine.Path();
  harmonics.OnLoadFile();
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_EQ(generator.SampleFilePath, sine.Path());
  EXPECT_EQ(view.shownSample[View::kSampleGraph], &generator.SourceSample);
  for (int32_t control = 0; control < 6; ++control)
    EXPECT_TRUE(view.shown[control]) << control;

  harmonics.PostProcessRandomPreset(); // drops the source and hides the analysis
  EXPECT_EQ(generator.SourceSample.GetFrameCount(), 0);
  for (View::Control control :
       {View::kSampleGraph, View::kPeriodGraph, View::kLogText, View::kAveragingKnob})
    EXPECT_FALSE(view.shown[control]) << control;
}

TEST_F(Windows, ARefusedFileKeepsTheLoadedSourceSample) {
  const TemporaryAudioFile sine("sine.wav", SineWav(4800));
  dialog.path = sine.Path();
  harmonics.OnLoadFile();
  // Refused by every reader, the AIFF reader (its name's) first.
  const TemporaryAudioFile broken("broken.aif", SineWav(10));
  dialog.path = broken.Path();
  harmonics.OnLoadFile();
  // Although several readers try the file, the user gets a single box, with the message of the
  // reader chosen by the file name.
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0], NString("Invalid file contents. The stream is not an AIFF standard file."));
  EXPECT_EQ(generator.SourceSample.GetFrameCount(), 4800);
  EXPECT_EQ(generator.SourceSample.SampleRate, 48000.0);
  EXPECT_EQ(generator.SampleFilePath, sine.Path());
  EXPECT_TRUE(view.shown[View::kSampleGraph]);
}

TEST_F(Windows, APresetNamingNoReadableFileIsSilentAndKeepsTheSample) {
  const TemporaryAudioFile sine("sine.wav", SineWav(4800));
  // Loaded straight into the generator, past the window, so the preset below is the first thing
  // the window handles.
  generator.SourceSample.Load(sine.Path());
  const int32_t frames = generator.SourceSample.GetFrameCount();
  // The process id keeps test runs going on at the same time from colliding; mkfifo fails when the
  // name already exists, which is also why the file is removed at the end.
  const std::string fifo = "/tmp/r61b-window-fifo-" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const NString& path : {NString("/no/such/file.wav"), NString::FromAnsi(fifo.c_str())}) {
    NXmlElement preset(NString("Preset"));
    // The path has to be set before the store call, which writes the generator's settings into the
    // preset that LoadPresetInfo then reads.
    generator.SampleFilePath = path;
    generator.StoreHarmonicSynthesis(NStoreContext(NStoreContext::kWrite, &preset));
    EXPECT_TRUE(harmonics.LoadPresetInfo(preset)); // a FIFO would block the read
    EXPECT_EQ(generator.SourceSample.GetFrameCount(), frames);
  }
  std::remove(fifo.c_str());
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Windows, NewSeedsDifferAndCommit) {
  // A fixed state makes the first seed predictable: it must equal what Next gives for 7, shifted
  // right by 16 bits.
  NRandomState::Seed(7);
  // A new seed also copies the edited harmonics to the active ones. Both slopes, -0.25 and -0.125,
  // are exact in binary, so plain equality is enough.
  generator.EditHarmonics.Slope = -0.25;
  harmonics.OnNewSeed();
  const int64_t first = generator.Seed;
  EXPECT_EQ(generator.ActiveHarmonics.Slope, -0.25);
  generator.EditHarmonics.Slope = -0.125;
  harmonics.OnNewSeed();
  EXPECT_NE(generator.Seed, first);
  EXPECT_EQ(generator.ActiveHarmonics.Slope, -0.125);
  EXPECT_EQ(first, static_cast<int64_t>(NRandomState::Next(7) >> 16));
}

TEST_F(Windows, HarmonicKnobsFireTheirEventsAtOnce) {
  struct Listener : NEventTarget {
    // Packs the harmonic and the kind of event into one number: the last digit is 0 for amount and
    // 1 for phase, so 21 is the phase of harmonic 2.
    void Amount(NHarmonicKnobData& d) { heard.push_back(d.harmonic * 10 + 0), source = d.source; }
    void Phase(NHarmonicKnobData& d) { heard.push_back(d.harmonic * 10 + 1), source = d.source; }
    std::vector<int32_t> heard;
    void* source = nullptr;
  } listener;
  generator.HarmonicAmountChanged.Connect(listener, &Listener::Amount);
  generator.HarmonicPhaseChanged.Connect(listener, &Listener::Phase);
  // Even tags are amounts and odd tags phases, two to a harmonic: tag 5 is harmonic 2, phase,
  // heard as 21, and tag 12 is harmonic 6, amount, heard as 60.
  for (int32_t tag : {0, 1, 5, 12, 13})
    advanced.OnHarmonicKnob(tag);
  // Read directly after the calls with nothing run in between, so an event that was delayed or
  // merged with another would be missing here.
  EXPECT_EQ(listener.heard, (std::vector<int32_t>{0, 1, 21, 60, 61}));
  EXPECT_EQ(listener.source, &advanced);
}

} // namespace
