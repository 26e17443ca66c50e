#include "controls/menus/NMenuHost.h"

#include <atomic>

#include "controls/menus/NPopupMenuHost.h"
#include "gui/controls/NControl.h"
#include "platform/ui/NWindowBackend.h"

namespace {

NMenuHost gHeadless;
NPopupMenuHost gPopupMenus;
std::atomic<NMenuHost*> gInstalled{nullptr};

} // namespace

int32_t NMenuHost::RunModal(NControl&, const NMenuRequest&) {
  return -1;
}

std::unique_ptr<NShownMenu> NMenuHost::ShowPopup(NControl&, const NMenuRequest&,
                                                 std::function<void(int32_t)>) {
  return nullptr;
}

int32_t NMenuHost::RunWindowAtCursor(NControl&) {
  return NControl::kResultCancel;
}

NMenuHost& NMenuHost::Get() {
  NMenuHost* installed = gInstalled.load(std::memory_order_acquire);
  if (installed != nullptr) return *installed;
  return GetWindowBackend() != nullptr ? gPopupMenus : gHeadless;
}

NMenuHost* NMenuHost::Install(NMenuHost* host) {
  return gInstalled.exchange(host, std::memory_order_acq_rel);
}
