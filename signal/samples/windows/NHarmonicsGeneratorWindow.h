#pragma once
// The handlers of the generator editor's harmonics window: the source sample
// to analyse (loaded from a file, shown with its averaged cycle), the
// analysis settings, the random seed, and its presets (the synthesis and
// analysis settings, with the sample file named there). GUI thread.

#include <cstdint>

#include "presets/presetable/NStorePresetable.h"

class NAudioFileDialogService;
class NSampleWindowView;
class NSignalGenerator;

class NHarmonicsGeneratorWindow : public NStorePresetable {
public:
  NHarmonicsGeneratorWindow(NSignalGenerator& generator, NSampleWindowView& view,
                            NAudioFileDialogService& dialog);

  // The slope knob: a refresh, committed unless an owner drives the
  // generator's assignable settings.
  void OnSlopeChanged();
  // A new seed from the shared random state.
  void OnNewSeed();
  // The averaging, the detection mode or the analysis position changed.
  void OnAnalysisChanged();
  // Loads the chosen file as the source sample; a failure shows its message
  // in an error box. The controls follow the sample in every case.
  void OnLoadFile();
  // Shows the analysis controls while a source sample is loaded.
  void UpdateControls();
  // Renders the edit spectrum, marks the generator dirty, tells its
  // listeners and shows the analysis' outcome; commit: also CommitEdit.
  void Refresh(bool commit);

  // Writes the synthesis and analysis settings, or reads them and then
  // reloads the sample file they name: only a regular file is read, and a
  // failed load is silent.
  void Store(const NStoreContext& context) override;
  // New synthesis settings and seed; the source sample is dropped.
  void PostProcessRandomPreset() override;

private:
  void LoadSampleFile();

  NSignalGenerator& mGenerator;
  NSampleWindowView& mView;
  NAudioFileDialogService& mDialog;
};
