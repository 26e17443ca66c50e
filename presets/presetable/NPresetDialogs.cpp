/*
 * Gives the base-class answers used while nothing is installed, and keeps the process-wide pointer
 * from which Get picks the answerer. The pointer owns nothing, so an installed object must stay
 * alive until another Install replaces it.
 */
#include "presets/presetable/NPresetDialogs.h"

#include <atomic>

#include "core/module/NSystemMessageBox.h"

namespace {

NPresetDialogs gHeadless;
std::atomic<NPresetDialogs*> gInstalled{nullptr};

} // namespace

bool NPresetDialogs::EditWithInformation(void*, const NString&, NString&, const NString&,
                                         NString&) {
  return false;
}

bool NPresetDialogs::Edit(void*, const NString&, NString&) {
  return false;
}

bool NPresetDialogs::EditMultiLine(void*, const NString&, NString&) {
  return false;
}

void NPresetDialogs::ShowError(void*, const NString& message) {
  ShowMessageBox(message);
}

bool NPresetDialogs::AskQuestion(void*, const NString&, bool) {
  return false;
}

void NPresetDialogs::ShowInformation(void*, const NString& message) {
  ShowMessageBox(message);
}

// Answers as if the default button were pressed. The index counts from 0 and the results from 1,
// so a default of 2 gives 3.
int32_t NPresetDialogs::Choose(void*, const NString&, const NString&, const NString&,
                               const NString&, int32_t defaultIndex) {
  return defaultIndex + 1;
}

int32_t NPresetDialogs::SelectFile(void*, NPresetFileSelection&) {
  return 0;
}

std::unique_ptr<NShownDialog> NPresetDialogs::EditValue(void*, const NValueEditRequest&,
                                                        std::function<void(const NString&)>) {
  return nullptr;
}

NPresetDialogs& NPresetDialogs::Get() {
  NPresetDialogs* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : gHeadless;
}

NPresetDialogs* NPresetDialogs::Install(NPresetDialogs* dialogs) {
  // Swapping in one atomic step returns exactly the pointer that was replaced, which a caller can
  // pass back later to restore it.
  NPresetDialogs* previous = gInstalled.exchange(dialogs, std::memory_order_acq_rel);
  return previous;
}
