/*
 * Builds the settings controls over the display's live NTunerSettings and passes changes on to the
 * engine that uses them. The constructor creates the window, the preset bar and the pitch knob,
 * then one panel per engine; a panel whose engine is null is still built, but disabled. The
 * accuracy check box works on a copy that its handler writes back. A loaded preset changes the
 * fields without going through the controls, so OnSettingsLoaded renews the engines, the check box
 * and the display.
 */
#include "editors/tuner/NTunerSettingsWindow.h"

#include "analysis/tuner/NPolyTuner.h"
#include "analysis/tuner/NTuner.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NSwitcher.h"
#include "controls/standard/NValueButton.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editors/tuner/NTunerDisplay.h"
#include "editors/tuner/NTunerNoteValue.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueKeywordList.h"
#include "text/format/NFormat.h"

namespace {

constexpr int32_t kTextFlags = 24;
constexpr int32_t kStyleEmpty = 0;

const char* const kBaseFrequencyHelp =
    "<name>Base frequency</name> defines the pitch standard, the frequency of the middle A. It is "
    "normally 440 Hz, but you may set it otherwise for particular musical purposes, such as "
    "tuning to an instrument that cannot be retuned or to an older pitch standard.";

NCaptionHandle Text(const NString& text) {
  return NCaptionHandle(text, kTextFlags);
}

// An empty 8 x 8 control on top of a group, then the group's two-column grid.
void StartGroup(NControl& group) {
  auto* spacer = new NControl(&group, NString());
  spacer->StyleElement = kStyleEmpty;
  spacer->MinClientSize = {8, 8};
  (new NSideLayout(group, NSideLayout::Top))->AddChild(*spacer);
  new NGridLayout(group, 2);
}

NPanel& AddGroup(NControl& window, const char* caption, bool enabled) {
  auto* group = new NPanel(&window, NString("Tuner"), true);
  group->SetCaption(NString::FromAnsi(caption), 2);
  (new NSideLayout(window, NSideLayout::Top))->AddChild(*group);
  group->Enable(enabled);
  StartGroup(*group);
  return *group;
}

} // namespace

NTunerSettingsWindow::NTunerSettingsWindow(NTunerDisplay& display)
    : NControl(&DialogRootOf(display), NString("TunerSettings")), mDisplay(display) {
  CreateWindow(DialogOwnerOf(display), NString("Tuner settings"), false, {}, {}, false);
  NTunerSettings& settings = display.GetSettings();
  // The preset manager works on the display's own settings object, so a loaded preset takes effect
  // in place; the handler connected below then tells the engines.
  mPresets.SetTarget(&settings, NString("TunerSettings"), nullptr, NString());
  // OnSettingsLoaded uses mHighAccuracy untested, so no preset may be loaded before
  // BuildTunerGroup has set it.
  mPresets.PresetLoaded.Connect(*this, &NTunerSettingsWindow::OnSettingsLoaded);
  mPresets.CreatePresetBar(NPresetBarControls::For(*this), 0, true, true);
  AddCloseButton(*this, NCaptionHandle());

  auto* base =
      new NValueDouble(NValueRef<double>::Bind(settings.BaseFrequency), 400, 480, "{0.2} Hz");
  base->SetDefault(440);
  // The span of 80 Hz gives steps of 0.02 Hz and, coarse, 0.2 Hz.
  base->SetSteps((480 - 400) * 0.00025, (480 - 400) * 0.0025);
  base->Validate();
  auto* side = new NSideLayout(*this, NSideLayout::Top);
  auto* knob = new NKnob(this, NString("BaseFrequency"), base, true);
  knob->SetLabel(Text(NString("Base frequency")));
  side->AddChild(*knob);

  BuildTunerGroup();
  BuildPolyTunerGroup();
}

NTunerSettingsWindow::~NTunerSettingsWindow() {
  // The controls read the settings' values: they go with the window first.
  DestroyChildren(0);
}

void NTunerSettingsWindow::BuildTunerGroup() {
  NTunerSettings& settings = mDisplay.GetSettings();
  NPanel& group = AddGroup(*this, "Tuner settings", mDisplay.GetTuner() != nullptr);
  auto* mode = new NValueKeywordList(NValueKeywordList::TunerDetectionMethods(),
                                     NValueRef<int32_t>::Bind(settings.PitchDetectionMode));
  mode->Validate();
  auto* switcher = new NSwitcher(&group, NString("PitchDetectionMode"), mode, true);
  AddLabeledControl(group, Text(NString("Pitch detection mode")), *switcher);
  switcher->OnChange.Connect(*this, &NTunerSettingsWindow::OnModeChanged);
  switcher->SetHelp(NString::FromAnsi(kBaseFrequencyHelp));

  // The cast makes a temporary, so the binding cannot refer to the settings field: a click changes
  // the box alone until OnHighAccuracyChanged copies its state.
  mHighAccuracy =
      new NCheckBox(&group, NString("HighAccuracy"), Text(NString("High accuracy detector")),
                    NBoolBinding(static_cast<uint8_t>(settings.HighAccuracy)));
  (new NSideLayout(group, NSideLayout::Top))->AddChild(*mHighAccuracy);
  mHighAccuracy->OnChange.Connect(*this, &NTunerSettingsWindow::OnHighAccuracyChanged);
}

void NTunerSettingsWindow::BuildPolyTunerGroup() {
  NTunerSettings& settings = mDisplay.GetSettings();
  NPanel& group = AddGroup(*this, "PolyTuner settings", mDisplay.GetPolyTuner() != nullptr);
  // Slots count from 1 for the user and from 0 in the array: k = 1 is named "Note1", labelled
  // "Note 1" and edits Note[0].
  for (int32_t k = 1; k <= NTunerSettings::kSlots; ++k) {
    // The value validates its slot at once, so building the window can already change a note that
    // is out of range.
    auto* value = new NTunerNoteValue(settings.Note[k - 1]);
    auto* button = new NValueButton(&group, NFormat("Note{0}").ArgInt(k).GetText(), value, true);
    AddLabeledControl(group, Text(NFormat("Note {0}").ArgInt(k).GetText()), *button);
    button->OnChange.Connect(*this, &NTunerSettingsWindow::OnNoteChanged);
  }
}

void NTunerSettingsWindow::OnSettingsLoaded(NEventData&) {
  if (NTuner* tuner = mDisplay.GetTuner()) {
    // Pitch settings first; then the current rate is set again, not to change it but to have the
    // engine work out its frame for the loaded accuracy.
    tuner->UpdatePitchSettings();
    tuner->SetSampleRate(tuner->GetSampleRate());
  }
  if (NPolyTuner* poly = mDisplay.GetPolyTuner()) poly->ApplySettings();
  // The box still holds its state from before the load; a fresh binding gives it the new one.
  mHighAccuracy->SetCheckBinding(
      NBoolBinding(static_cast<uint8_t>(mDisplay.GetSettings().HighAccuracy)));
  mDisplay.OnSettingsChanged();
  Invalidate();
}

void NTunerSettingsWindow::OnModeChanged(NControlEventData&) {
  if (NTuner* tuner = mDisplay.GetTuner()) tuner->UpdatePitchSettings();
}

void NTunerSettingsWindow::OnHighAccuracyChanged(NControlEventData&) {
  // The field must be written before the rate is set again, because the new frame depends on it.
  mDisplay.GetSettings().HighAccuracy = mHighAccuracy->Check.Get() != 0;
  if (NTuner* tuner = mDisplay.GetTuner()) tuner->SetSampleRate(tuner->GetSampleRate());
}

void NTunerSettingsWindow::OnNoteChanged(NControlEventData&) {
  // One handler serves all slots: the targets are applied together, so the changed one need not be
  // identified.
  if (NPolyTuner* poly = mDisplay.GetPolyTuner()) poly->ApplySettings();
}
