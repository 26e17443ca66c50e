/*
 * Builds a registry entry from the constructor's arguments and completes its names in a chain, so
 * an entry given only a short name uses it for all three.
 */
#include "modular/NModularModuleType.h"

#include <utility>

NModularModuleType::NModularModuleType(NString shortName, NString name, NString displayName,
                                       NString category, ModuleFactory factory, int32_t inputCount,
                                       int32_t outputCount, bool midiInputDefault)
    : ShortName(std::move(shortName)), Name(std::move(name)), DisplayName(std::move(displayName)),
      Category(std::move(category)), Factory(factory), InputCount(inputCount),
      OutputCount(outputCount), MIDIInputDefault(midiInputDefault) {
  // Tests the members because the arguments have been moved from; Name must be filled before
  // DisplayName copies it.
  if (Name.IsEmpty()) Name = ShortName;
  if (DisplayName.IsEmpty()) DisplayName = Name;
}
