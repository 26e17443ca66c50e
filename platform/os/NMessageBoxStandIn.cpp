#include "platform/os/NMessageBoxStandIn.h"

#include <atomic>
#include <cstdio>

#include "core/containers/NBuffer.h"

namespace {

std::atomic<NMessageBoxHandler> gHandler{nullptr};

void WriteUtf8(const NString& text, std::FILE* stream) {
  const NBuffer bytes = text.ToUtf8(false);
  if (bytes.GetSize() == 0) return; // an empty buffer has no data pointer to hand fwrite
  std::fwrite(bytes.GetData(), 1, static_cast<size_t>(bytes.GetSize()), stream);
}

// The box as a report on standard error: "caption: text" and a line end. Only
// an OK button exists, so the default answer is always OK.
int32_t WriteToStandardError(const NString& caption, const NString& text, uint32_t) {
  WriteUtf8(caption, stderr);
  std::fputs(": ", stderr);
  WriteUtf8(text, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return kNMessageBoxAnswerOk;
}

} // namespace

int32_t ShowSystemMessageBox(const NString& caption, const NString& text, uint32_t style) {
  const NString shownCaption = caption.IsEmpty() ? NString(kNMessageBoxDefaultCaption) : caption;
  const NMessageBoxHandler handler = gHandler.load();
  return handler != nullptr ? handler(shownCaption, text, style)
                            : WriteToStandardError(shownCaption, text, style);
}

NMessageBoxHandler SetMessageBoxHandler(NMessageBoxHandler handler) {
  return gHandler.exchange(handler);
}
