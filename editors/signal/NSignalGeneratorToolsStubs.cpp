// Stand-ins until the tool windows land: the buttons open nothing, and an
// edit takes the immediate road.
#include "editors/signal/NSignalGeneratorEditor.h"
#include "editors/signal/NSignalGeneratorTools.h"

// These functions have the same signatures as those in NSignalGeneratorTools.cpp, so a program can
// link only one of the two files. The editor's window slots stay null here.
void OpenAdvancedSettings(NSignalGeneratorEditor& editor) {
  (void)editor;
}
void OpenHarmonicsGenerator(NSignalGeneratorEditor& editor) {
  (void)editor;
}
void OpenStepSequencer(NSignalGeneratorEditor& editor) {
  (void)editor;
}
void OpenCustomShapeEditor(NSignalGeneratorEditor& editor) {
  (void)editor;
}

// The exporter is left untouched, so the manual gains no page from any of the Run functions.
void RunAdvancedSettings(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  (void)editor;
  (void)exporter;
}
void RunHarmonicsGenerator(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  (void)editor;
  (void)exporter;
}
void RunStepSequencer(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  (void)editor;
  (void)exporter;
}
void RunCustomShapeEditor(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  (void)editor;
  (void)exporter;
}

// Neither the harmonics nor the listeners see anything of this call.
void RandomizeHarmonics(NSignalGeneratorEditor& editor, bool slight) {
  (void)editor;
  (void)slight;
}

// Takes the steps of RouteGeneratorEdit's immediate road without looking at Owner or EditChanged.
// The commit comes before Update so that the table is rendered from the new edit.
void ApplyToolWindowEdit(NSignalGeneratorEditor& editor) {
  NSignalGenerator& generator = editor.GetGenerator();
  generator.CommitEdit();
  generator.Update();
  editor.Invalidate();
  editor.ExecuteOnChange();
}
