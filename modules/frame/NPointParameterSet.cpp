// The creator slot of point-parameter sets.

#include "modules/frame/NPointParameterSet.h"

#include <atomic>

#include "modules/frame/NCustomShapePointSet.h"

namespace {

// Constant initialisation with a function's address means the default creator is in place before
// any dynamic initialiser runs.
std::atomic<NPointParameterSetCreator> gCreator{&CreateCustomShapePointSet};

} // namespace

void SetPointParameterSetCreator(NPointParameterSetCreator creator) {
  gCreator.store(creator, std::memory_order_release);
}

std::unique_ptr<NPointParameterSet> CreatePointParameterSet() {
  // Loaded once, so a creator removed by another thread between the test and the call cannot turn
  // this into a call through null.
  const NPointParameterSetCreator creator = gCreator.load(std::memory_order_acquire);
  return creator ? creator() : nullptr;
}
