/*
 * Answers dialog requests through one process-wide pointer, with a static headless object standing
 * in while it is null. Install takes no ownership, so an installed object must outlive its time in
 * force.
 */
#include "presets/NPresetDialogs.h"

#include <atomic>

namespace {

NPresetDialogs gHeadless;
std::atomic<NPresetDialogs*> gInstalled{nullptr};

} // namespace

bool NPresetDialogs::EditWithInformation(void*, const NString&, NString&, const NString&,
                                         NString&) {
  return false;
}

NPresetDialogs& NPresetDialogs::Get() {
  NPresetDialogs* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : gHeadless;
}

NPresetDialogs* NPresetDialogs::Install(NPresetDialogs* dialogs) {
  NPresetDialogs* previous = gInstalled.exchange(dialogs, std::memory_order_acq_rel);
  return previous;
}
