#pragma once
// The stored forms of an XML document: NBX or text XML, each plain or
// zlib-compressed. NXmlElement's document members (Load, LoadNBX, LoadXML,
// LoadFromFile, SaveNBX, SaveToFile, SaveXMLToFile, SaveToText) are defined in
// io/xml/NXmlDocument.cpp and read and write through this class.

#include <atomic>
#include <cstdint>

class NStream;
class NXmlElement;

// Set from the global GUI settings: while true, every document save writes
// text XML instead of NBX (for users whose tools read only text).
extern std::atomic<bool> DisableNBX;

class NXmlDocument {
public:
  // The forms a stored document can take, in the order loading tries them:
  // nearly every stored document is zlib-compressed NBX.
  enum Form { kZlibNBX, kPlainNBX, kZlibXML, kPlainXML, kFormCount };

  // Reads the document at the stream's position in one form into document;
  // raises when the bytes are not that form.
  static void ReadForm(NXmlElement& document, NStream& stream, Form form);
  // The document in form first, else in form second, whose error propagates.
  static void ReadEitherForm(NXmlElement& document, NStream& stream, Form first, Form second);
  // Of bytes at start that no form parsed, the form they were meant to be, so
  // that its error is the one reported.
  static Form ResembledForm(NStream& stream, int64_t start);
  // The document as NBX commands, zlib-compressed when compress is set.
  static void WriteNBX(const NXmlElement& root, NStream& stream, bool compress);
};
