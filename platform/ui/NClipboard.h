#pragma once
// The system clipboard (platform/ui/NClipboardBackend.h): byte blocks in a
// format, text, and XML documents as text. No state of its own; every
// operation opens the clipboard, does its work and closes it again, on
// every path. A failure raises NException (empty context, code 0) with one
// of the fixed texts below followed directly by the system's text:
//   "System memory error occurred. "     no memory for the data
//   "Error opening system clipboard. "   putting: the clipboard cannot be opened
//   "Error accessing system clipboard. " putting: the data cannot be set;
//                                        getting: the clipboard cannot be opened
//                                        or its owner does not answer
//   "No data present in clipboard. "     getting: nothing in the asked format
// GUI thread.

#include <cstdint>

#include "core/containers/NBuffer.h"
#include "text/strings/NString.h"

class NXmlElement;

class NClipboard {
public:
  // Replaces the clipboard's content by block as the data of format; an
  // empty block changes nothing.
  static void PutData(uint32_t format, NBuffer block);
  // block becomes the data of format.
  static void GetData(uint32_t format, NBuffer& block);
  // The text's UTF-16 units and a terminating zero unit as Unicode text.
  static void PutText(const NString& text);
  // The Unicode text, else the 8-bit text (each byte one unit), up to its
  // first zero; every carriage return read as a line feed and the other
  // control units but tab and line feed dropped. Raises the 8-bit read's
  // error when neither is there.
  static NString GetText();

  // The document as XML text with asXml, else packed ("$" and base64).
  static void CopyXml(const NXmlElement& document, bool asXml);
  // document becomes the clipboard's document in any form that loads; an
  // empty text empties it, a clipboard without text raises GetText's error.
  // Text that no loader reads, or that inflates past 64 MiB ("The clipboard
  // data is too large."), raises and leaves document as it was.
  static void PasteXml(NXmlElement& document);
};
