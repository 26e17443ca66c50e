/*
 * Fills the feature options from the attributes of a definition element, reading switches as
 * integers where nonzero means on.
 */
#include "plugin/object/NProductFeatureOptions.h"

#include "io/xml/NXmlElement.h"

namespace {

int32_t ReadInt(NXmlElement& definition, const NXmlKey& key, int32_t fallback) {
  // GetAttribute takes no key and answers the attribute HasAttribute just found, so no other
  // look-up may come between them.
  return definition.HasAttribute(key) ? definition.GetAttribute().ToInt() : fallback;
}

bool ReadSwitch(NXmlElement& definition, const NXmlKey& key) {
  return ReadInt(definition, key, 0) != 0;
}

} // namespace

void NProductFeatureOptions::Read(NXmlElement& definition) {
  oscAutomateStepSequencer = ReadSwitch(definition, "OscAutomateStepSequencer");
  oscAutomateCustomShape = ReadSwitch(definition, "OscAutomateCustomShape");
  oscAutomateTransform = ReadSwitch(definition, "OscAutomateTransform");
  oscAutomateShapeHarmonics = ReadSwitch(definition, "OscAutomateShapeHarmonics");
  oscAutomateHarmonics = ReadSwitch(definition, "OscAutomateHarmonics");
  modulatorAutomateShape = ReadSwitch(definition, "ModulatorAutomateShape");
  // Without its key this drops from the initial 4 to 1, and modularExMPs from 32 to 0.
  modularExMods = ReadInt(definition, "ModularExMods", 1);
  modularExMPs = ReadInt(definition, "ModularExMPs", 0);
  dynamicsAutomateCustomShape = ReadSwitch(definition, "DynamicsAutomateCustomShape");
  dynamicsAutomateEq = ReadSwitch(definition, "DynamicsAutomateEq");
}
