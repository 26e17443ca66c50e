#pragma once
// XML documents on the clipboard, as Unicode text.

class NXmlElement;

class NClipboard {
public:
  // The document as XML text with asXml, else packed ("$" and base64).
  static void CopyXml(const NXmlElement& document, bool asXml);
  // document becomes the clipboard's document in any form that loads; an
  // empty clipboard empties it. Text that no loader reads raises the
  // loader's error and leaves document as it was.
  static void PasteXml(NXmlElement& document);
};
