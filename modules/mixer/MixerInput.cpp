/*
 * Names the merge modes for the list parameter of the mixer inputs; a name's position is the mode
 * index, and index 0 is the plain adding mix.
 */
#include "modules/mixer/MixerInput.h"

const char* const SignalMergerModeItems[8] = {"Mix",
                                              "Frequency modulation",
                                              "Frequency modulation (abs)",
                                              "Ring modulation",
                                              "Frequency shift",
                                              "Maximization",
                                              "Convolution",
                                              "Sync"};
