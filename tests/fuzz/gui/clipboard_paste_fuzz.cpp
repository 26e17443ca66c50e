// libFuzzer target of the clipboard's read side: the bytes after the first
// are put on the in-memory clipboard as Unicode or 8-bit data (or nothing),
// a failure may be asked for, and the text is pasted into a document.
// Every read ends with the clipboard closed; a failed paste leaves the
// document as it was; the text holds no control unit but tab and line
// feed; an empty text empties the document; a pasted document copied again
// in either form pastes back to the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

NBuffer TreeOf(const NXmlElement& document) {
  NMemoryStream text;
  document.WriteXML(text, false, true);
  NBuffer bytes;
  text.DetachBuffer(bytes);
  return bytes;
}

bool SameBytes(const NBuffer& a, const NBuffer& b) {
  return a.GetSize() == b.GetSize() &&
         (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())) == 0);
}

void CheckText(const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    Check(unit == u'\t' || unit == u'\n' || unit >= 32); // no zero either: the text ends there
  }
}

void CheckRoundTrip(const NXmlElement& pasted) {
  const NBuffer tree = TreeOf(pasted);
  for (const bool asXml : {false, true}) {
    try {
      NClipboard::CopyXml(pasted, asXml);
    } catch (const NException&) {
      continue; // a tree the writers refuse (too deep) is not copied
    }
    NXmlElement again;
    NClipboard::PasteXml(again);
    Check(SameBytes(TreeOf(again), tree));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  NMemoryClipboard& clipboard = NMemoryClipboard::Get();
  clipboard.FailNext(0);
  clipboard.Empty();
  const uint8_t mode = data[0];
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data + 1), int64_t(size - 1)); // only read
  if (mode & 1) NClipboard::PutData(kClipboardUnicodeText, bytes);
  if (mode & 2) NClipboard::PutData(kClipboardText, bytes);
  clipboard.FailNext((mode >> 2) & 7 & (mode >> 5)); // rarely, a failure of the reads

  NXmlElement document(NString("kept"));
  document.AddSubItem(NString("child"));
  const NBuffer before = TreeOf(document);
  try {
    const NString text = NClipboard::GetText();
    CheckText(text);
    NClipboard::PasteXml(document);
    Check(!clipboard.IsOpen());
    if (text.IsEmpty()) Check(document.FindSubItem(NString("child")) == nullptr);
  } catch (const NException&) {
    Check(!clipboard.IsOpen());
    Check(SameBytes(TreeOf(document), before));
    return 0;
  }
  clipboard.FailNext(0);
  CheckRoundTrip(document);
  return 0;
}
