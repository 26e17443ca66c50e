/*
 * Routes control requests to the installed object, or to a static headless one while none is
 * installed. Install only swaps the pointer, so the installer keeps ownership of its object.
 */
#include "presets/manager/NPresetHostControl.h"

#include <atomic>

namespace {

NPresetHostControl gHeadless;
std::atomic<NPresetHostControl*> gInstalled{nullptr};

} // namespace

uint32_t NPresetHostControl::GetModifierKeys(void*) {
  return 0;
}

void NPresetHostControl::RelayoutAndUpdate(void*) {}

NPresetHostControl& NPresetHostControl::Get() {
  NPresetHostControl* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : gHeadless;
}

NPresetHostControl* NPresetHostControl::Install(NPresetHostControl* host) {
  return gInstalled.exchange(host, std::memory_order_acq_rel);
}
