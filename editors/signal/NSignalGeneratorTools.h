#pragma once
// The signal generator editor's tool windows: the advanced settings, the
// harmonics generator, the step sequencer and the custom shape editor. The
// editor's buttons call these; they open (or toggle) the windows the editor
// keeps in its NSignalGeneratorToolWindows, and the Run... forms build a
// window for one manual page (the button's manual notification). Every edit
// in a tool window reaches the generator through ApplyToolWindowEdit. GUI
// thread.

#include <memory>

class NControl;
class NManualExporter;
class NSignalGeneratorEditor;

// The windows an editor owns, each null until first opened; the editor
// deletes them in the order step sequencer, harmonics generator, custom
// shape editor, advanced settings.
struct NSignalGeneratorToolWindows {
  std::unique_ptr<NControl> advancedSettings;
  std::unique_ptr<NControl> customShapeEditor;
  std::unique_ptr<NControl> stepSequencer;
  std::unique_ptr<NControl> harmonicsGenerator;
};

// Toggle a kept window: hide it when shown, else show it (made on first use).
void OpenAdvancedSettings(NSignalGeneratorEditor& editor);
void OpenHarmonicsGenerator(NSignalGeneratorEditor& editor);
// Toggle a rebuilt window: deleted when shown, else built afresh and shown.
void OpenStepSequencer(NSignalGeneratorEditor& editor);
void OpenCustomShapeEditor(NSignalGeneratorEditor& editor);

// A local window for the editor's generator, shown, written into the manual
// and destroyed; connected to nothing.
void RunAdvancedSettings(NSignalGeneratorEditor& editor, NManualExporter& exporter);
void RunHarmonicsGenerator(NSignalGeneratorEditor& editor, NManualExporter& exporter);
void RunStepSequencer(NSignalGeneratorEditor& editor, NManualExporter& exporter);
void RunCustomShapeEditor(NSignalGeneratorEditor& editor, NManualExporter& exporter);

// New harmonics generator settings for the editor's generator; slight (Ctrl
// held) moves the present ones a little.
void RandomizeHarmonics(NSignalGeneratorEditor& editor, bool slight);

// An edit reached the generator from one of the editor's controls or tool
// windows: it is deferred to the generator's owner or committed and
// rendered at once; then the editor repaints and runs ExecuteOnChange.
void ApplyToolWindowEdit(NSignalGeneratorEditor& editor);
