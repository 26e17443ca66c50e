#include "platform/ui/NClipboardBackend.h"

#include <mutex>

namespace {

std::mutex gLock;

NString& Content() {
  static NString content;
  return content;
}

} // namespace

void NClipboardBackend::SetText(const NString& text) {
  const std::lock_guard<std::mutex> hold(gLock);
  Content() = text;
}

NString NClipboardBackend::GetText() {
  const std::lock_guard<std::mutex> hold(gLock);
  return Content();
}

void NClipboardBackend::Clear() {
  SetText(NString());
}
