/*
 * Wraps the platform's modal box in a process-wide atomic flag that other threads can poll while
 * the box is open.
 */
#include "core/module/NSystemMessageBox.h"

#include <atomic>

#include "platform/os/NMessageBoxStandIn.h"

namespace {

std::atomic<bool> gSystemBoxShown{false};

// Clears the flag however the box call ends.
struct SystemBoxScope {
  SystemBoxScope() { gSystemBoxShown.store(true); }
  ~SystemBoxScope() { gSystemBoxShown.store(false); }
  SystemBoxScope(const SystemBoxScope&) = delete;
  SystemBoxScope& operator=(const SystemBoxScope&) = delete;
};

} // namespace

void ShowMessageBox(const NString& text) {
  // Has to be a named object: an unnamed temporary would clear the flag before the box opens.
  const SystemBoxScope scope;
  ShowSystemMessageBox(NString(), text, kNMessageBoxButtonOk | kNMessageBoxIconWarning);
}

bool IsSystemMessageBoxShown() {
  return gSystemBoxShown.load();
}
