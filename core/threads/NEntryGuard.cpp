#include "core/threads/NEntryGuard.h"

#include <atomic>
#include <cstring>

#include "text/format/NFormat.h"

namespace {

std::atomic<NSystemExceptionObserver> gSystemExceptionObserver{nullptr};

} // namespace

void LogSystemException(const NString& text) {
  if (NSystemExceptionObserver observer = gSystemExceptionObserver.load()) observer(text);
}

NSystemExceptionObserver SetSystemExceptionObserver(NSystemExceptionObserver observer) {
  return gSystemExceptionObserver.exchange(observer);
}

void LogSystemExceptionOfEntry(const char* entryName) noexcept {
  // A failure here (memory exhausted while formatting) loses only the log
  // line; it must not escape into the caller of the entry.
  try {
    const NString name =
        NString::FromLiteral(entryName, static_cast<int32_t>(std::strlen(entryName)));
    LogSystemException(NFormat("SYSTEM EXCEPTION! {0}").Arg(name).GetText());
  } catch (...) {
  }
}
