/*
 * Binds each tool window class to its slot in the editor and to the way it is opened. The Open
 * functions hand a maker to the toggles, which call it only when a new window is needed. Windows
 * made that way report changes to the editor's OnToolWindowChange, whereas those built for the
 * manual are unconnected temporaries. Edits and randomizing are passed on with the editor's
 * generator.
 */
#include "editors/signal/NSignalGeneratorTools.h"

#include <memory>

#include "editors/signal/NHarmonicsGeneratorWindowView.h"
#include "editors/signal/NSignalGeneratorAdvancedSettingsView.h"
#include "editors/signal/NSignalGeneratorCustomShapeEditor.h"
#include "editors/signal/NSignalGeneratorEditor.h"
#include "editors/signal/NSignalGeneratorStepSequencer.h"
#include "editors/signal/NSignalGeneratorToolRouting.h"
#include "markup/export/NManualExport.h"

namespace {

// The custom shape editor's page goes in without a level of its own.
constexpr int32_t kCustomShapeLevel = -1;

// A window of type Window for the editor's generator.
template <class Window>
std::unique_ptr<NControl> Make(NSignalGeneratorEditor& editor) {
  return std::make_unique<Window>(editor, editor.GetGenerator());
}

// The same, its change routed to the editor's generator.
template <class Window>
NToolWindowMaker ConnectedMaker(NSignalGeneratorEditor& editor) {
  // The editor is captured by reference. That holds because the toggles use the maker only during
  // the call and do not store it.
  return [&editor] {
    std::unique_ptr<NControl> window = Make<Window>(editor);
    // Connected before the window is returned, and so before the toggle shows it.
    window->OnChange.Connect(editor, &NSignalGeneratorEditor::OnToolWindowChange);
    return window;
  };
}

// Works on a window of its own and leaves the editor's slots alone, so writing the manual neither
// closes nor replaces a window that is open. The window is destroyed on return.
template <class Window>
void Document(NSignalGeneratorEditor& editor, NManualExporter& exporter, int32_t level) {
  const std::unique_ptr<NControl> window = Make<Window>(editor);
  DocumentToolWindow(*window, exporter, level);
}

} // namespace

void OpenAdvancedSettings(NSignalGeneratorEditor& editor) {
  ToggleKeptToolWindow(editor.GetToolWindows().advancedSettings,
                       ConnectedMaker<NSignalGeneratorAdvancedSettingsView>(editor));
}

void OpenHarmonicsGenerator(NSignalGeneratorEditor& editor) {
  ToggleKeptToolWindow(editor.GetToolWindows().harmonicsGenerator,
                       ConnectedMaker<NHarmonicsGeneratorWindowView>(editor));
}

void OpenStepSequencer(NSignalGeneratorEditor& editor) {
  // The toggle deletes the old window before it calls the maker, so two step sequencers from this
  // slot never exist at once.
  ToggleRebuiltToolWindow(editor.GetToolWindows().stepSequencer,
                          ConnectedMaker<NSignalGeneratorStepSequencer>(editor));
}

void OpenCustomShapeEditor(NSignalGeneratorEditor& editor) {
  ToggleRebuiltToolWindow(editor.GetToolWindows().customShapeEditor,
                          ConnectedMaker<NSignalGeneratorCustomShapeEditor>(editor));
}

void RunAdvancedSettings(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  // The page takes the exporter's current level; only the custom shape editor passes a fixed one.
  Document<NSignalGeneratorAdvancedSettingsView>(editor, exporter, exporter.GetPageLevel());
}

void RunHarmonicsGenerator(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  Document<NHarmonicsGeneratorWindowView>(editor, exporter, exporter.GetPageLevel());
}

void RunStepSequencer(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  Document<NSignalGeneratorStepSequencer>(editor, exporter, exporter.GetPageLevel());
}

void RunCustomShapeEditor(NSignalGeneratorEditor& editor, NManualExporter& exporter) {
  Document<NSignalGeneratorCustomShapeEditor>(editor, exporter, kCustomShapeLevel);
}

void RandomizeHarmonics(NSignalGeneratorEditor& editor, bool slight) {
  RandomizeGeneratorHarmonics(editor.GetGenerator(), editor, slight);
}

void ApplyToolWindowEdit(NSignalGeneratorEditor& editor) {
  RouteGeneratorEdit(editor.GetGenerator(), editor);
}
