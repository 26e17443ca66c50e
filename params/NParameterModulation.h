#pragma once
// The per-parameter modulation object as the parameters see it: owned by its
// double parameter, created by the modulators, stored beside the value.

#include "params/NStoreContext.h"

class NParameterModulation {
public:
  virtual ~NParameterModulation() = default;
  // Writes or reads the modulation's settings in the context's element.
  virtual void Store(const NStoreContext& context) = 0;
};
