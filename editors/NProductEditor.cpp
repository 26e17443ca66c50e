/*
 * Calls the installers of the product's GUI modules one after another, unconditionally, with
 * InstallProductGUI first. The function keeps no record of earlier calls, and a new editor
 * module's installer belongs in this list.
 */
#include "editors/NProductEditor.h"

#include "editor/NProductGUI.h"
#include "editors/analyzer/NAnalyzerDisplays.h"
#include "editors/envelope/NEnvelopeEditorCreators.h"
#include "editors/envelope/NEnvelopeMenuCommands.h"
#include "editors/meters/NMeterDisplays.h"
#include "editors/meters/NTimeGraphPanelCreators.h"
#include "editors/signal/NSignalGeneratorEditorCreators.h"
#include "editors/tuner/NTunerDisplays.h"

void InstallProductEditor() {
  InstallProductGUI();
  InstallAnalyzerDisplays();
  InstallMeterDisplays();
  InstallEnvelopeEditorCreators();
  InstallEnvelopeMenuCommands();
  InstallTunerDisplays();
  InstallSignalGeneratorEditorCreators();
  InstallTimeGraphPanelCreators();
}
