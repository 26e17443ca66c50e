#pragma once
// What the signal generator editor holds for its harmonics mode: the
// magnitude and phase layers and the scale of harmonic numbers that both
// graphs share as their horizontal scale. The editor points the layers at
// its generator's harmonics, adds them to the "Magnitudes" and "Phases"
// graphs and fills the scale. Members go in reverse order: the scale's
// marks first, then the phase layer, then the magnitude layer. GUI thread.

#include "controls/scales/NGraphScale.h"
#include "editors/signal/NHarmonicsGraphLayer.h"

struct NHarmonicsGraphs {
  NHarmonicsGraphLayer magnitudes;
  NHarmonicsGraphLayer phases;
  NGraphScale scale;
};
