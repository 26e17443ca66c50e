// The creator slot of custom-shape parameter sets.

#include "modules/frame/NCustomShapeParameters.h"

#include <atomic>

namespace {

std::atomic<NCustomShapeParametersCreator> gCustomShapeCreator{nullptr};

} // namespace

void SetCustomShapeParametersCreator(NCustomShapeParametersCreator creator) {
  // The release store pairs with the acquire load in CreateCustomShapeParameters, so what the
  // installing thread wrote beforehand is visible to the thread that calls the creator.
  gCustomShapeCreator.store(creator, std::memory_order_release);
}

std::unique_ptr<NCustomShapeParameters> CreateCustomShapeParameters() {
  const NCustomShapeParametersCreator creator = gCustomShapeCreator.load(std::memory_order_acquire);
  return creator ? creator() : nullptr;
}
