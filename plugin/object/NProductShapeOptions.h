#pragma once
// Which of a signal generator's settings the product exposes as parameters,
// from its definition (each 0 when the definition has no such key). The
// LFO shape groups copy the first five; the sixth makes a modulator's group
// register its point sets.

#include <cstdint>

struct NProductShapeOptions {
  uint8_t stepSequencer = 0;  // "OscAutomateStepSequencer"
  uint8_t customShape = 0;    // "OscAutomateCustomShape"
  uint8_t transform = 0;      // "OscAutomateTransform"
  uint8_t shapeHarmonics = 0; // "OscAutomateShapeHarmonics"
  uint8_t harmonics = 0;      // "OscAutomateHarmonics"
  uint8_t modulatorShape = 0; // "ModulatorAutomateShape"
};
