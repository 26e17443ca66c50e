#pragma once
// One entry of a modular host's module-type registry: the names a type is
// known by, the group it is listed under, how many inputs and outputs a
// module of the type has, and the factory that makes the module plug-in.
// Created once per host at its construction and never changed afterwards.

#include <cstdint>
#include <memory>

#include "modules/frame/NModulePlugin.h"
#include "text/strings/NString.h"

// Makes a new module plug-in, owned by the caller; raises NException when
// construction fails.
using ModuleFactory = std::unique_ptr<NAudioPlugin> (*)(const NPluginDescription& description);

class NModularModuleType {
public:
  // An empty name becomes the short name, then an empty display name the
  // name. A null factory marks a type whose module is not built yet.
  NModularModuleType(NString shortName, NString name, NString displayName, NString category,
                     ModuleFactory factory, int32_t inputCount, int32_t outputCount,
                     bool midiInputDefault);

  NString ShortName;
  NString Name;
  NString DisplayName;
  NString Category;
  ModuleFactory Factory = nullptr;
  // 0 none, 1 main input, 2 main and side-chain input; negative: variable,
  // each module keeps its own count.
  int32_t InputCount = 1;
  // Positive: fixed; negative: variable, a new module starts with its magnitude.
  int32_t OutputCount = 1;
  bool MIDIInputDefault = false;
};
