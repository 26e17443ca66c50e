#include "windows/styles/NStyleAssets.h"

namespace {

// Constant-initialised, so a registration from any static initialiser holds
// whatever order they run in.
constinit const NStyleAssets* gAssets = nullptr;

} // namespace

void NRegisterStyleAssets(const NStyleAssets* assets) {
  gAssets = assets;
}

const NStyleAssets* NGetStyleAssets() {
  return gAssets;
}
