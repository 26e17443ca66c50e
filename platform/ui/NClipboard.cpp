/*
 * Moves byte blocks, text and XML documents between the caller and the current clipboard backend.
 * The text and XML calls are layers over PutData and GetData, where the clipboard is opened and
 * closed: CopyXml goes through PutText to PutData, PasteXml through GetText to GetData. Once Open
 * has succeeded, each way out, exceptions included, has to reach Close. Refusals of the backend
 * become NException in RaiseClipboardError.
 */
#include "platform/ui/NClipboard.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/containers/NException.h"
#include "io/store/NBoundedDocument.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboardBackend.h"
#include "text/format/NSystemErrorText.h"

namespace {

// Each text ends in a blank because the system's reason is appended directly to it.
const char kMemoryError[] = "System memory error occurred. ";
const char kOpenError[] = "Error opening system clipboard. ";
const char kAccessError[] = "Error accessing system clipboard. ";
const char kNoData[] = "No data present in clipboard. ";

constexpr int64_t kMaxPastedBytes = int64_t{64} << 20;

// Raises message followed by the text of the error the backend reported;
// the text is read first, so the close after it cannot change it.
[[noreturn]] void RaiseClipboardError(const char* message, NClipboardBackend* openOne) {
  const NString reason = GetSystemErrorText();
  NString text = NString::FromAnsi(message);
  text.Append(reason);
  // Null stands for a clipboard that was not opened, so there is nothing to close.
  if (openOne) openOne->Close();
  NException::Raise(text);
}

// The first units of block up to its first zero unit, never more than it holds.
NString UnitsBeforeZero(const NBuffer& block) {
  // Halving drops an odd last byte: 5 bytes hold 2 units. The cap keeps count within int32_t.
  const int64_t held = std::min<int64_t>(block.GetSize() / 2, INT32_MAX);
  int32_t count = 0;
  // Only two zero bytes together end the text, so 41 00 ('A') goes on. The bound is tested first,
  // so a block without a zero unit is not read past its end.
  for (const uint8_t* unit = block.GetData(); count < held && (unit[0] | unit[1]) != 0; unit += 2)
    ++count;
  NString text;
  if (count == 0) return text;
  char16_t* units = text.Extend(count);
  std::memcpy(units, block.GetData(), size_t(count) * 2);
  return text;
}

NString BytesBeforeZero(const NBuffer& block) {
  const int64_t held = std::min<int64_t>(block.GetSize(), INT32_MAX);
  // An empty block may have no data pointer to search, hence the test of held.
  const void* zero = held > 0 ? std::memchr(block.GetData(), 0, size_t(held)) : nullptr;
  const int64_t count = zero ? static_cast<const uint8_t*>(zero) - block.GetData() : held;
  return NString::FromBytes(block.GetData(), int32_t(count));
}

} // namespace

void NClipboard::PutData(uint32_t format, NBuffer block) {
  if (block.GetSize() <= 0) return;
  NClipboardBackend& backend = NClipboardBackend::Current();
  NBuffer memory;
  // Allocated and filled before the open, so a failure here needs no Close and leaves the
  // clipboard's content alone.
  if (!backend.Allocate(block.GetSize(), memory)) RaiseClipboardError(kMemoryError, nullptr);
  std::memcpy(memory.GetData(), block.GetData(), size_t(block.GetSize()));
  if (!backend.Open()) RaiseClipboardError(kOpenError, nullptr);
  bool set = false;
  try {
    set = backend.SetData(format, std::move(memory));
  } catch (...) {
    backend.Close();
    throw;
  }
  if (!set) RaiseClipboardError(kAccessError, &backend);
  backend.Close();
}

void NClipboard::GetData(uint32_t format, NBuffer& block) {
  NClipboardBackend& backend = NClipboardBackend::Current();
  if (!backend.Open()) RaiseClipboardError(kAccessError, nullptr);
  NClipboardBackend::ReadResult read;
  try {
    read = backend.GetData(format, block);
  } catch (...) {
    backend.Close();
    throw;
  }
  // The raising cases cannot run into the next one, because RaiseClipboardError does not return.
  switch (read) {
  case NClipboardBackend::ReadResult::kRead:
    backend.Close();
    return;
  case NClipboardBackend::ReadResult::kNoData:
    RaiseClipboardError(kNoData, &backend);
  case NClipboardBackend::ReadResult::kAccessFailed:
    RaiseClipboardError(kAccessError, &backend);
  case NClipboardBackend::ReadResult::kMemoryFailed:
    RaiseClipboardError(kMemoryError, &backend);
  }
}

void NClipboard::PutText(const NString& text) {
  PutData(kClipboardUnicodeText, text.ToWide(true));
}

NString NClipboard::GetText() {
  NBuffer block;
  NString text;
  try {
    GetData(kClipboardUnicodeText, block);
    text = UnitsBeforeZero(block);
  } catch (const NException&) {
    // Any NException of the Unicode read leads here, a refused open included; an error of this
    // second read goes to the caller.
    GetData(kClipboardText, block);
    text = BytesBeforeZero(block);
  }
  // Has to precede the removal of control characters, which would drop the carriage returns. Each
  // one is replaced by itself, so "\r\n" gives two line feeds.
  text.ReplaceChar(u'\r', u'\n');
  text.RemoveControlCharacters();
  return text;
}

void NClipboard::CopyXml(const NXmlElement& document, bool asXml) {
  if (!asXml) {
    PutText(document.SaveToText());
    return;
  }
  NMemoryStream text;
  document.WriteXML(text, false, false);
  NBuffer bytes;
  text.DetachBuffer(bytes);
  PutText(NString::FromUtf8(bytes));
}

void NClipboard::PasteXml(NXmlElement& document) {
  const NString text = GetText();
  if (text.IsEmpty()) {
    document.Clear();
    return;
  }
  const NBuffer bytes = text.ToUtf8(false);
  NMemoryStream stream;
  stream.AttachBuffer(bytes);
  static const NString tooLarge("The clipboard data is too large.");
  LoadBoundedDocument(document, stream, kMaxPastedBytes, tooLarge);
}
