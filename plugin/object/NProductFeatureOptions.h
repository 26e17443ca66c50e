#pragma once
// The product's feature switches, shared with every plug-in nested in the
// product: which generator and modulator settings the host may automate, and
// the counts a modular plug-in hosted as a module creates. The members start
// at the plug-in core's values; Read replaces every one of them.

#include <cstdint>

class NXmlElement;

struct NProductFeatureOptions {
  bool oscAutomateStepSequencer = true;
  bool oscAutomateCustomShape = true;
  bool oscAutomateTransform = true;
  bool oscAutomateShapeHarmonics = true;
  bool oscAutomateHarmonics = true;
  bool modulatorAutomateShape = true;
  int32_t modularExMods = 4;
  int32_t modularExMPs = 32;
  bool dynamicsAutomateCustomShape = true;
  bool dynamicsAutomateEq = true;

  // Every member from its key of the definition root, or the definition's
  // default when the key is absent (false, 1 modulator, 0 multiparameters),
  // whatever the member held before.
  void Read(NXmlElement& definition);
};
