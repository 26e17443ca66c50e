#pragma once
// The handlers of the generator editor's advanced settings window: the
// shape switches, the custom sample's load and clear buttons, the harmonic
// knobs, and its presets (the operations and the custom sample). GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "presets/presetable/NStorePresetable.h"

class NAudioFileDialogService;
class NSampleWindowView;
class NSignalGenerator;

class NSignalGeneratorAdvancedSettings : public NStorePresetable {
public:
  NSignalGeneratorAdvancedSettings(NSignalGenerator& generator, NSampleWindowView& view,
                                   NAudioFileDialogService& dialog);

  // A shape setting changed: commit and update the generator.
  void OnSettingChanged();
  // Loads the chosen file as the custom sample; a failure shows its message
  // in an error box and leaves the generator as it was.
  void OnLoadSample();
  void OnClearSample();
  // tag: 2 i for the amount knob of added harmonic i, 2 i + 1 for its phase.
  void OnHarmonicKnob(int32_t tag);

  // Writes the operations and the custom sample, or reads them and then
  // updates the generator and the window.
  void Store(const NStoreContext& context) override;

  // Posted with this window after the custom sample changed.
  NEvent<NEventData> Changed;

private:
  void AfterSampleChange();

  NSignalGenerator& mGenerator;
  NSampleWindowView& mView;
  NAudioFileDialogService& mDialog;
};
