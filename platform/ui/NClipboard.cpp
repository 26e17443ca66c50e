#include "platform/ui/NClipboard.h"

#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"
#include "platform/ui/NClipboardBackend.h"

void NClipboard::CopyXml(const NXmlElement& document, bool asXml) {
  if (!asXml) {
    NClipboardBackend::SetText(document.SaveToText());
    return;
  }
  NMemoryStream text;
  document.WriteXML(text, false, false);
  NBuffer bytes;
  text.DetachBuffer(bytes);
  NClipboardBackend::SetText(NString::FromUtf8(bytes));
}

void NClipboard::PasteXml(NXmlElement& document) {
  const NString text = NClipboardBackend::GetText();
  if (text.IsEmpty()) {
    document.Clear();
    return;
  }
  const NBuffer bytes = text.ToUtf8(false);
  NMemoryStream stream;
  stream.Write(bytes.GetData(), bytes.GetSize());
  stream.Seek(0, NStream::kFromStart);
  document.Load(stream);
}
