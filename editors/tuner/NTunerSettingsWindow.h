#pragma once
// The tuner's settings window: the reference pitch, the single-note
// detector's method and accuracy, the eight target notes of the
// multi-string tuner, and presets of the store "TunerSettings". Its controls
// write the display's settings directly; the handlers bring the changes to
// the engines. Built on the display's first right press, then shown and
// hidden; destroyed with the display. GUI thread.

#include <memory>

#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"

class NCheckBox;
class NTunerDisplay;
class NValue;

class NTunerSettingsWindow : public NControl {
public:
  explicit NTunerSettingsWindow(NTunerDisplay& display);
  ~NTunerSettingsWindow() override;

  NPresetManager& GetPresets() { return mPresets; }

  // A preset or pasted settings were loaded: the single-note engine's
  // search, stabilisation and mode, then its frame; the string targets.
  void OnSettingsLoaded(NEventData& data);
  // The single-note engine's search, stabilisation and mode.
  void OnModeChanged(NControlEventData& data);
  // The single-note engine's frame for the new accuracy.
  void OnHighAccuracyChanged(NControlEventData& data);
  // The string targets.
  void OnNoteChanged(NControlEventData& data);

private:
  void BuildTunerGroup();
  void BuildPolyTunerGroup();

  NTunerDisplay& mDisplay;
  NPresetManager mPresets;
  NCheckBox* mHighAccuracy = nullptr;
};
