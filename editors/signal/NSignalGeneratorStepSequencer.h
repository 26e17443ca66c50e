#pragma once
// The signal generator editor's "Step sequencer" window: the step sequencer
// editor on the generator's own step count, values and step shapes. The
// editor builds it afresh at every opening, so it always starts from the
// generator's present steps; it keeps no copy of them. GUI thread.

#include "editors/steps/NStepSequencerEditor.h"

class NSignalGenerator;

class NSignalGeneratorStepSequencer : public NStepSequencerEditor {
public:
  // The window "SignalGenerator_StepSequencer" over editor's window, on
  // generator's steps (the generator must outlive the window).
  NSignalGeneratorStepSequencer(NControl& editor, NSignalGenerator& generator);
};
