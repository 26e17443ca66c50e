#pragma once
// The "Advanced settings" window of a signal generator editor: the
// generator's global switches, its custom sample, the shape operations,
// seven added harmonics, post-processing and the two transformation
// envelopes, with a preset bar of the operation settings (store
// "Tessaline_AdvancedSettings"). The controls write the generator's edit
// settings straight away; the sample buttons and presets run the advanced
// settings handlers, which reach the window through NSampleWindowView.
// Every edit ends in the window's OnChange, which the editor routes to
// the generator (OnToolWindowChange).
//
// GUI thread. The generator must outlive the window.

#include <cstdint>
#include <utility>
#include <vector>

#include "editors/signal/NSampleWindowControls.h"
#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/windows/NSignalGeneratorAdvancedSettings.h"

class NEnvelopeEditorGraph;
class NPanel;
class NValue;

class NSignalGeneratorAdvancedSettingsView : public NControl {
public:
  // The hidden window "SignalGenerator_AdvancedSettings" over editor's
  // window. The bound settings are clamped into the knobs' ranges.
  NSignalGeneratorAdvancedSettingsView(NControl& editor, NSignalGenerator& generator);
  ~NSignalGeneratorAdvancedSettingsView() override;

  NSignalGeneratorAdvancedSettings& GetHandlers() { return mHandlers; }
  NPresetManager& GetPresets() { return mPresets; }
  NPanel& GetTransformations() { return *mTransformations; }
  // "Depth" and "Clear", enabled while the generator holds a custom sample.
  const std::vector<NControl*>& GetCustomSampleControls() const {
    return mSampleControls.CustomSampleGroup;
  }

  // The window's side of the handlers: its controls and its file dialog.
  NSampleWindowControls& GetSampleControls() { return mSampleControls; }

private:
  void BuildSettings(NControl& column);
  void BuildCustomSample(NControl& column);
  void BuildShape(NControl& column);
  void BuildHarmonics(NControl& column);
  void BuildPostProcessing(NControl& column);
  void BuildTransformations();
  NPanel& AddPanel(NControl& column, const char* name, const char* caption, const char* help,
                   int32_t columns);
  NControl& AddCheck(NControl& panel, const char* caption, const char* name, uint8_t& flag,
                     const char* help);
  // A knob on value (owned by the knob), forwarded to this window's OnChange
  // and, when setting is not Count, to the generator's SettingChanged.
  NControl& AddKnob(NControl& panel, const char* name, const char* caption, NValue* value,
                    NGeneratorSetting setting, const char* help);
  NEnvelopeEditorGraph& AddEnvelopePanel(NControl& panel, const char* name, const char* caption,
                                         NEnvelope& envelope, uint8_t& enable, const char* help);
  void AddEnableButton(NControl& panel, uint8_t& flag);

  // Handlers.
  void OnCommitChange(NControlEventData& data);
  void OnSettingKnob(NControlEventData& data);
  void OnHarmonicButton(NControlEventData& data);
  void OnShowPosition(NControlEventData& data);
  void OnEnableSwitched(NControlEventData& data);
  void OnLoadClicked(NControlEventData& data);
  void OnClearClicked(NControlEventData& data);
  void OnSampleChanged(NEventData& data);
  void OnGeneratorEdited(NParameterEventData& data);

  NSignalGenerator& mGenerator;
  NSampleWindowControls mSampleControls;
  NSignalGeneratorAdvancedSettings mHandlers;
  NPresetManager mPresets;
  NEnvelopeEditorGraph* mTransformPanel = nullptr;
  NEnvelopeEditorGraph* mAmplitudePanel = nullptr;
  NPanel* mTransformations = nullptr;
  // The knobs that report a generator setting, with it.
  std::vector<std::pair<NControl*, NGeneratorSetting>> mSettingKnobs;
  // The harmonic buttons with their tags: 2 i the amount of added harmonic
  // i, 2 i + 1 its phase.
  std::vector<std::pair<NControl*, int32_t>> mHarmonicButtons;
  // The check box's copy of the process-wide ShowHighlightPosition.
  uint8_t mShowPosition = 0;
};
