#include "windows/styles/NStyleAssets.h"

#include <atomic>

namespace {

constinit std::atomic<const NStyleAssets*> gAssets{nullptr};

} // namespace

void NRegisterStyleAssets(const NStyleAssets* assets) {
  gAssets.store(assets);
}

const NStyleAssets* NGetStyleAssets() {
  return gAssets.load();
}
