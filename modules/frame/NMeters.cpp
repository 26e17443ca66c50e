// The creator slot of module meter sets.

#include "modules/frame/NMeters.h"

#include <atomic>

namespace {

std::atomic<NMetersCreator> gMetersCreator{nullptr};

} // namespace

void SetMetersCreator(NMetersCreator creator) {
  gMetersCreator.store(creator, std::memory_order_release);
}

std::unique_ptr<NMeters> CreateMeters() {
  // Loaded once, so the null test and the call use the same creator even if another thread
  // replaces it meanwhile.
  const NMetersCreator creator = gMetersCreator.load(std::memory_order_acquire);
  return creator ? creator() : nullptr;
}
