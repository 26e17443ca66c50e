#pragma once
// The commands behind the envelope graph menu's controls: the point edits
// (lock, curvature, smoothing, mirroring, distribution, randomisation), the
// global options, the grid units pop-up, the step sequencer, and the four
// commands that open windows of their own (CSV export and import, the
// expression evaluator, the level analysis of an audio file).
//
// A point edit takes the envelope's lock exclusively for the change alone,
// then advances the change counter, runs the envelope's change event with
// the graph as source and repaints the graph editor. GUI thread.

#include <cstdint>

#include "editors/envelope/NEnvelopeGraphMenu.h"

struct NEnvelopeMenuActions {
  static void OnGlobalChange(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnLockChange(NEnvelopeGraphMenu& menu, int32_t argument);
  // argument 0: OverrideUnitsX, else OverrideUnitsY.
  static void OnOverrideUnits(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnStepSequencer(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnDistribute(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnRandomize(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnInvertX(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnInvertY(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnExportCSV(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnImportCSV(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnExpressionEvaluator(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnAnalyseAudio(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnCurvatureChange(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnClearCurvature(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnIntegralCurvature(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnLockSidesChange(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnProportionalChange(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnSmoothnessCheckChange(NEnvelopeGraphMenu& menu, int32_t argument);
  static void OnClearSmoothing(NEnvelopeGraphMenu& menu, int32_t argument);

  // Advances the envelope's change counter and runs its change event with
  // the graph as source (nothing without an envelope), then repaints the
  // graph editor. A failure of a listener is logged and goes no further.
  static void Announce(NEnvelopeGraphMenu& menu);
  // The menu's points again from the envelope's order and selection.
  static void RefillTargets(NEnvelopeGraphMenu& menu);
};

// The table of every command above.
const NEnvelopeMenuCommands& GetEnvelopeMenuActions();
// Installs that table as the menu's commands; the editor's start-up calls it.
void InstallEnvelopeMenuCommands();
