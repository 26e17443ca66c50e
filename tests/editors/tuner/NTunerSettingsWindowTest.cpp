#include "editors/tuner/NTunerSettingsWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WaitUntil.h"
#include "controls/standard/NCheckBox.h"
#include "core/containers/NVariant.h"
#include "editors/tuner/NTunerNoteValue.h"
#include "editors/tuner/TunerFixture.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

namespace {

using namespace tunertest;

class NTunerSettingsWindowTest : public TunerTest {
protected:
  NTunerSettingsWindow& Open() {
    NInputEvent event;
    event.type = NInputEvent::kRightDown;
    control->OnMouse(event);
    return *control->GetSettingsWindow();
  }
};

int32_t CountNamed(NControl& control, const char* name) {
  int32_t count = control.Name == NString::FromAnsi(name);
  for (NControl* child : control.Children)
    count += CountNamed(*child, name);
  return count;
}

} // namespace

TEST_F(NTunerSettingsWindowTest, ControlsCarryTheirNames) {
  NTunerSettingsWindow& w = Open();
  for (const char* name : {"BaseFrequency", "PitchDetectionMode", "HighAccuracy", "Note1", "Note2",
                           "Note3", "Note4", "Note5", "Note6", "Note7", "Note8"})
    EXPECT_NE(FindNamed(w, name), nullptr) << name;
  EXPECT_EQ(CountNamed(w, "Tuner"), 2);
  EXPECT_EQ(CountNamed(w, "Note1Label"), 1);
  EXPECT_EQ(w.GetPresets().GetStoreName(), NString("TunerSettings"));
  for (NControl* child : w.Children)
    if (child->Name == NString("Tuner")) {
      EXPECT_TRUE(child->enabled);
    }
}

// A display without a multi-string engine gets the group, disabled; the
// bound values bring the settings into their ranges.
TEST_F(NTunerSettingsWindowTest, GroupsFollowTheEnginesAndValuesTheirRanges) {
  NTunerAnalyzer analyzer;
  NTuner tuner(analyzer);
  NTunerDisplay display(window, NString("Single"), nullptr, &tuner);
  display.GetSettings().BaseFrequency = 500;
  display.GetSettings().Note[0] = 200;
  display.GetSettings().Note[1] = -7;
  NTunerSettingsWindow w(display);
  std::vector<bool> enabled;
  for (NControl* child : w.Children)
    if (child->Name == NString("Tuner")) enabled.push_back(child->enabled);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
  EXPECT_EQ(display.GetSettings().BaseFrequency, 480);
  EXPECT_EQ(display.GetSettings().Note[0], 127);
  EXPECT_EQ(display.GetSettings().Note[1], -1);

  int32_t note = 40;
  NTunerNoteValue value(note);
  EXPECT_EQ(Ascii(value.FormatValue()), "40 (E2)");
  note = -1;
  EXPECT_EQ(Ascii(value.FormatValue()), "Off");
  EXPECT_EQ(value.GetDefault(), 40);
  EXPECT_EQ(value.GetInc(), 1);
  EXPECT_EQ(value.GetMaxInc(), 10);
}

TEST_F(NTunerSettingsWindowTest, HandlersBringEditsToTheEngines) {
  NTunerSettingsWindow& w = Open();
  NTunerSettings& s = control->GetSettings();
  NTuner& tuner = control->GetSingleTuner();
  NPolyTuner& poly = control->GetMultiTuner();
  NControlEventData data;

  // Note 3 off: slot 2 loses its target.
  s.Note[2] = -1;
  w.OnNoteChanged(data);
  EXPECT_EQ(poly.GetTarget(2), -1);

  // The accuracy check box resizes the single-note frame at once.
  auto* box = static_cast<NCheckBox*>(FindNamed(w, "HighAccuracy"));
  EXPECT_EQ(box->Check.Get(), 1);
  box->Check.Set(0);
  w.OnHighAccuracyChanged(data);
  EXPECT_FALSE(s.HighAccuracy);
  EXPECT_EQ(tuner.GetFrameLength(), 16384);

  // The mode reaches the detector without a resize.
  s.PitchDetectionMode = 2;
  s.MaxFrequency = 1500;
  w.OnModeChanged(data);
  EXPECT_EQ(tuner.GetDetector().settings.mode, 2);
  EXPECT_EQ(tuner.GetDetector().settings.maxFrequency, 1500);

  // The base frequency alone moves no target.
  s.BaseFrequency = 432;
  EXPECT_NEAR(poly.GetTarget(1), 82.4069, 1e-4);
  w.OnNoteChanged(data);
  EXPECT_NEAR(poly.GetTarget(1), 432 * std::exp2((40 - 69) / 12.0), 1e-9);

  // A loaded preset: every engine follows, the check box too.
  NXmlElement preset(NString("TunerSettings"));
  preset.SetAttribute("HighAccuracy", NVariant(true));
  preset.SetAttribute("PitchDetectionMode", NVariant(NString("Spectrum")));
  preset.SetAttribute("Note7", NVariant(69));
  s.LoadPresetInfo(preset);
  NEventData loaded;
  w.OnSettingsLoaded(loaded);
  EXPECT_EQ(tuner.GetFrameLength(), 4096);
  EXPECT_EQ(tuner.GetDetector().settings.mode, 1);
  EXPECT_EQ(tuner.GetDetector().settings.maxFrequency, 1000);
  EXPECT_DOUBLE_EQ(poly.GetTarget(7), 440);
  EXPECT_NEAR(poly.GetTarget(2), 110, 1e-9);
  EXPECT_EQ(box->Check.Get(), 1);
}

// The audio thread feeds both engines while the GUI reads the notes and
// strings, edits the settings through the window's handlers and ticks.
// Meaningful under ThreadSanitizer: every shared value is atomic or behind
// the analysers' tried locks.
TEST_F(NTunerSettingsWindowTest, FeederRunsAgainstReadsAndEdits) {
  NTunerSettingsWindow& w = Open();
  control->DisplayFlags = 0;
  control->OnSettingsChanged();
  const std::vector<float> x = Strings({40, 45, 50, 55, 59, 64}, 0.5);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> blocks{0};
  std::thread feeder([&] {
    while (!stop.load())
      for (size_t at = 0; at + 512 <= x.size() && !stop.load(); at += 512) {
        control->Feed(x.data() + at, 512);
        blocks.fetch_add(1);
      }
  });
  NTunerSettings& s = control->GetSettings();
  auto* box = static_cast<NCheckBox*>(FindNamed(w, "HighAccuracy"));
  NControlEventData data;
  NEventData tick;
  int32_t found = 0;
  int32_t step = 0;
  // Each step waits for two more blocks: the second starts after the edits,
  // so it is not skipped for their locks, and the 50 steps between two rate
  // changes feed more than a frame whatever the machine's speed.
  const auto readAndEdit = [&] {
    double f = 0, d = 0;
    NString note;
    control->GetSingleTuner().GetNote(f, d, note);
    for (int32_t slot = 0; slot < 8; ++slot)
      found += control->GetMultiTuner().IsFound(slot) &&
               std::fabs(control->GetMultiTuner().GetDeviation(slot)) < 1;
    if (step % 20 == 0) {
      box->Check.Set(box->Check.Get() ? 0 : 1);
      w.OnHighAccuracyChanged(data);
    }
    s.Note[7] = step % 2 ? 69 : -1;
    w.OnNoteChanged(data);
    s.PitchDetectionMode = step % 3;
    w.OnModeChanged(data);
    if (step % 50 == 0) control->SetSampleRate(step % 100 ? 44100 : 48000);
    control->OnTick(tick);
    const uint64_t before = blocks.load();
    ++step;
    return WaitUntil([&] { return blocks.load() >= before + 2; });
  };
  bool fed = true;
  while (fed && step < 200)
    fed = readAndEdit();
  // Then steps until a string was read (a feeder that stopped ends them).
  if (fed) WaitUntil([&] { return found > 0 || !readAndEdit(); });
  stop = true;
  feeder.join();
  for (int32_t i = 0; i < 10 && control->GetSingleTuner().HasPending(); ++i)
    control->OnTick(tick);
  EXPECT_FALSE(control->GetSingleTuner().HasPending());
  EXPECT_FALSE(control->GetMultiTuner().HasPending());
  EXPECT_GT(found, 0); // the strings were read while they rang
}
