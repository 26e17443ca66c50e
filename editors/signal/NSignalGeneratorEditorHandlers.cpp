// The signal generator editor's handlers, its mode display, the scale of
// harmonic numbers, its state and its manual page.

#include <cmath>

#include "controls/standard/NButton.h"
#include "controls/standard/NKnob.h"
#include "core/module/NFrameworkState.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/signal/NSignalGeneratorEditor.h"
#include "editors/signal/NSignalGeneratorHelp.h"
#include "editors/signal/NSignalGeneratorViewer.h"
#include "gui/captions/NCaptionButton.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr const char kInfo[] = "info";
constexpr const char kStateValue[] = "value";
// Fractions of one: 0.25 is 25 % and 0.5 is 50 %.
constexpr double kResetCustomDepth = 0.25;
constexpr double kResetStepDepth = 0.25;
constexpr double kResetSmoothness = 0.5;

} // namespace

// -- Applying edits ------------------------------------------------------------------

void NSignalGeneratorEditor::Apply() {
  // The edited settings are committed before the update, which renders what was committed.
  mGenerator->CommitEdit();
  mGenerator->Update();
}

void NSignalGeneratorEditor::Changed() {
  Invalidate();
  ExecuteOnChange();
}

// Tells the generator's listeners which setting moved. The editor's own listeners are told
// separately, through ExecuteOnChange.
void NSignalGeneratorEditor::FireSettingChanged(NGeneratorSetting setting, void* source) {
  NGeneratorSettingData data;
  data.source = source;
  data.setting = setting;
  mGenerator->SettingChanged.ExecuteImmediately(data);
}

// -- Handlers ------------------------------------------------------------------------

void NSignalGeneratorEditor::OnModeButton(NControlEventData& data) {
  auto* button = static_cast<NButton*>(data.control);
  if (!button) return;
  // Each mode button carries its mode number in SwitchedValue. SyncMode reads the mode back from
  // the generator, so it has to come after this assignment.
  mGenerator->Mode = button->SwitchedValue;
  Apply();
  SyncMode();
  Update();
  ExecuteOnChange();
}

void NSignalGeneratorEditor::OnConvert(NControlEventData& data) {
  (void)data;
  mGenerator->ShapeToHarmonics();
  // The scale follows the converted count.
  UpdateHarmonicScale();
  // The conversion leaves the generator in harmonics mode, so the pages and buttons have to catch
  // up.
  SyncMode();
  Update();
  ExecuteOnChange();
}

void NSignalGeneratorEditor::OnShapeButton(NControlEventData& data) {
  auto* button = static_cast<NButton*>(data.control);
  if (!button) return;
  // The button's number becomes a whole shape position, so a button with 3 sets 3.0 and replaces
  // any fraction the knob had left.
  mGenerator->EditShape.Shape = double(button->SwitchedValue);
  Apply();
  Invalidate();
  NGeneratorSettingData setting;
  // Copies only the base part of the click's data, so listeners get the source that the click
  // carried. FireSettingChanged puts the control there instead.
  static_cast<NEventData&>(setting) = data;
  setting.setting = NGeneratorSetting::Shape;
  mGenerator->SettingChanged.ExecuteImmediately(setting);
  ExecuteOnChange();
}

void NSignalGeneratorEditor::OnSettingControl(NControlEventData& data) {
  // Phase is the fallback for whatever isn't one of the four knobs, which is how the viewer's
  // edits are reported. A further knob connected here needs its own branch, or its edits go out as
  // phase changes.
  NGeneratorSetting setting = NGeneratorSetting::Phase;
  if (data.control == mShapeKnob)
    setting = NGeneratorSetting::Shape;
  else if (data.control == mCustomKnob)
    setting = NGeneratorSetting::EnvelopeDepth;
  else if (data.control == mStepKnob)
    setting = NGeneratorSetting::StepDepth;
  else if (data.control == mSmoothKnob)
    setting = NGeneratorSetting::Smoothness;
  // The edit is applied before the event goes out, so listeners that read the generator find the
  // new setting in effect.
  OnToolWindowChange(data);
  FireSettingChanged(setting, data.control);
}

void NSignalGeneratorEditor::OnToolWindowChange(NControlEventData& data) {
  (void)data;
  ApplyToolWindowEdit(*this);
}

void NSignalGeneratorEditor::OnHarmonicCount(NControlEventData& data) {
  (void)data;
  Apply();
  // The count divides the positions of the marks, so a new count moves nearly all of them.
  UpdateHarmonicScale();
  Changed();
}

void NSignalGeneratorEditor::OnHarmonicsGraph(NGeneratorItemData& data) {
  (void)data;
  // A graph edit changes values but not their number, so the scale of harmonic numbers stays as it
  // is.
  Apply();
  Changed();
}

void NSignalGeneratorEditor::OnPresetApplied(NEventData& data) {
  (void)data;
  Update();
  ExecuteOnChange();
}

void NSignalGeneratorEditor::OnRefreshEvent(NEventData& data) {
  (void)data;
  Refresh();
}

void NSignalGeneratorEditor::OnParameterRefresh(NParameterEventData& data) {
  (void)data;
  Refresh();
}

void NSignalGeneratorEditor::OnPresetsButton(NControlEventData& data) {
  mGenerator->PresetManager.OnPresetsClicked(data);
}

void NSignalGeneratorEditor::OnRandomizeButton(NControlEventData& data) {
  mGenerator->PresetManager.OnRandomClicked(data);
}

void NSignalGeneratorEditor::OnAdvancedClicked(NControlEventData& data) {
  (void)data;
  OpenAdvancedSettings(*this);
}

void NSignalGeneratorEditor::OnGeneratorClicked(NControlEventData& data) {
  (void)data;
  OpenHarmonicsGenerator(*this);
}

void NSignalGeneratorEditor::OnStepClicked(NControlEventData& data) {
  (void)data;
  OpenStepSequencer(*this);
}

void NSignalGeneratorEditor::OnCustomClicked(NControlEventData& data) {
  (void)data;
  OpenCustomShapeEditor(*this);
}

void NSignalGeneratorEditor::OnRandomHarmonicsClicked(NControlEventData& data) {
  (void)data;
  // Ctrl is read at the moment of the click and masked out of the other modifiers, so Shift or Alt
  // alone passes false.
  RandomizeHarmonics(*this, (GetModifierKeys() & kModifierControl) != 0);
}

// The four notify handlers write a tool window's page into the manual, where the click handlers
// open the window for the user. Without an exporter they do nothing.
void NSignalGeneratorEditor::OnAdvancedNotify(NManualNotifyData& data) {
  if (data.exporter) RunAdvancedSettings(*this, *data.exporter);
}

void NSignalGeneratorEditor::OnGeneratorNotify(NManualNotifyData& data) {
  if (data.exporter) RunHarmonicsGenerator(*this, *data.exporter);
}

void NSignalGeneratorEditor::OnStepNotify(NManualNotifyData& data) {
  if (data.exporter) RunStepSequencer(*this, *data.exporter);
}

void NSignalGeneratorEditor::OnCustomNotify(NManualNotifyData& data) {
  if (data.exporter) RunCustomShapeEditor(*this, *data.exporter);
}

// -- Mode and scale ------------------------------------------------------------------

void NSignalGeneratorEditor::SyncMode() {
  // Two separate tests, not one and its negation: a mode that is neither of the two hides both
  // pages, releases both buttons and disables the conversion.
  const bool normal = mGenerator->Mode == kModeNormal;
  const bool harmonics = mGenerator->Mode == kModeHarmonics;
  mModeShape->SetSwitched(normal);
  mNormalPage->SetVisible(normal);
  mModeHarmonics->SetSwitched(harmonics);
  mHarmonicsPage->SetVisible(harmonics);
  mConvert->Enable(normal);
}

void NSignalGeneratorEditor::UpdateHarmonicScale() {
  NGraphScale& scale = mHarmonics.scale;
  // Both graphs share this one scale. They let go of it while the marks are rebuilt, so neither
  // can read a half-filled scale, and get it back at the end.
  mMagnitudesGraph->XScale = nullptr;
  mPhasesGraph->XScale = nullptr;
  const int32_t count = mGenerator->HarmonicCount;
  scale.ClearMarks(false);
  // The upper bound is included: a count of 4 gives five marks, at 0, 0.25, 0.5, 0.75 and 1,
  // captioned 0 to 4.
  for (int32_t i = 0; i <= count; ++i)
    scale.AddMark(double(i) / count,
                  NCaptionHandle(NString::FromInt(i, 10, 0, u' '), NGraphScale::kCaptionFlags));
  mMagnitudesGraph->XScale = &scale;
  mPhasesGraph->XScale = &scale;
  Invalidate();
}

// -- NControl's operations -----------------------------------------------------------

void NSignalGeneratorEditor::Realign() {
  // Page visibility and the preset button are settled before the base lays out the controls.
  SyncMode();
  mGenerator->PresetManager.UpdatePresetButton();
  NControl::Realign();
  Refresh();
}

void NSignalGeneratorEditor::Refresh() {
  Invalidate();
  // The knobs show values of the generator, which a preset or a loaded state can change without
  // touching them.
  for (NKnob* knob : {mShapeKnob, mCustomKnob, mStepKnob, mSmoothKnob})
    knob->Refresh();
  Invalidate();
  SyncMode();
}

void NSignalGeneratorEditor::ExportHelp(NXmlElement& element) {
  NString info = NControl::Help;
  if (!info.IsEmpty()) info.Append(SignalGeneratorMacro("F_SignalGenerator"));
  element.SetAttribute(NString(kInfo), NVariant(info));
}

void NSignalGeneratorEditor::ResetState() {
  NControl::ResetState();
  // The full reset comes first, since it would overwrite the three values set after it. One Apply
  // then covers everything.
  mGenerator->Reset(true);
  mGenerator->EditShape.EnvelopeDepth = kResetCustomDepth;
  mGenerator->EditShape.StepDepth = kResetStepDepth;
  mGenerator->EditShape.Smoothness = kResetSmoothness;
  Apply();
}

void NSignalGeneratorEditor::Notify(NManualExporter& exporter) {
  mGenerator->ShapeToHarmonics();
  UpdateHarmonicScale();
  // Refresh reaches SyncMode, which makes the harmonics page visible before it is documented.
  Refresh();
  // The normal page comes back on every way out, also when the page could
  // not be written; the converted harmonics stay.
  struct BackToNormal {
    explicit BackToNormal(NSignalGeneratorEditor& editor) : editor(editor) {}
    ~BackToNormal() {
      // The mode is set before Refresh, which picks the visible page from it.
      editor.mGenerator->Mode = kModeNormal;
      editor.Apply();
      editor.Refresh();
    }
    NSignalGeneratorEditor& editor;
  } back(*this);
  mHarmonicsPage->DocumentAsSubWindow(exporter, NString("."), 1);
}

bool NSignalGeneratorEditor::SavesGeneratorState() const {
  // Saving and loading share this test, so both skip the generator's settings in the same cases.
  // An editor inside another window always includes them.
  return !IsWindow() || savesubcontrolstate;
}

bool NSignalGeneratorEditor::SaveWindowState(NXmlElement& element) {
  bool wrote = NControl::SaveWindowState(element);
  if (!SavesGeneratorState()) return wrote;
  NXmlElement& value = element.GetOrAddSubItem(NString(kStateValue));
  mGenerator->Store(NStoreContext(NStoreContext::kWrite, &value));
  // The generator's element has been written by now, so the result is true whatever the base
  // reported.
  return true;
}

void NSignalGeneratorEditor::LoadWindowState(NXmlElement& element) {
  // The base's state is loaded first and stays loaded even if reading the generator's settings
  // raises. In that case the steps after the read are skipped.
  NControl::LoadWindowState(element);
  if (!SavesGeneratorState()) return;
  NXmlElement& value = element.GetOrAddSubItem(NString(kStateValue));
  // The generator takes the settings whole or, raising, not at all.
  mGenerator->Store(NStoreContext(0, &value));
  // What the knobs edit is held to their ranges (a stored infinity or NaN
  // included) before it is applied.
  for (NValue* bound :
       {static_cast<NValue*>(&mShapeValue), static_cast<NValue*>(&mCustomDepthValue),
        static_cast<NValue*>(&mStepDepthValue), static_cast<NValue*>(&mSmoothValue)})
    bound->Validate();
  // Loading goes through the same commit and render as an edit, but doesn't call ExecuteOnChange
  // here.
  Apply();
  Refresh();
}
