/*
 * Sets up the step sequencer window by pointing the general step editor at one generator's step
 * data and giving it a help text. All editing behaviour comes from the base class.
 */
#include "editors/signal/NSignalGeneratorStepSequencer.h"

#include "signal/generator/NSignalGenerator.h"

namespace {

constexpr const char* kHelp =
    "<name>Step sequencer</name> controls the step sequencer shape: any number of steps, each "
    "with a value and a shape of its own. Classic rectangular steps can sound rough, so raising "
    "the generator's <b>Smoothness</b> may be worth it; it costs CPU only while generator "
    "parameters are modulated.";

} // namespace

// StepCount is passed by address and belongs to the generator itself, while the step values belong
// to its EditShape.
NSignalGeneratorStepSequencer::NSignalGeneratorStepSequencer(NControl& editor,
                                                             NSignalGenerator& generator)
    : NStepSequencerEditor(editor, NString("SignalGenerator_StepSequencer"),
                           NString("Step sequencer"), &generator.StepCount,
                           generator.EditShape.StepValues, &generator) {
  SetHelp(NString::FromAnsi(kHelp));
}
