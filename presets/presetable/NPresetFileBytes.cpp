/*
 * Reads a preset file wholly into memory and then parses it from there, passing the same byte
 * limit and message to both steps.
 */
#include "presets/presetable/NPresetFileBytes.h"

#include "io/store/NBoundedDocument.h"
#include "io/streams/NFileStream.h"

namespace {

const NString& TooLarge() {
  static const NString message("The preset file is too large.");
  return message;
}

} // namespace

void ReadPresetBytes(NStream& source, NMemoryStream& out) {
  ReadBoundedBytes(source, out, kMaxPresetFileBytes, TooLarge());
}

void LoadPresetBytes(NXmlElement& document, NMemoryStream& bytes) {
  LoadBoundedDocument(document, bytes, kMaxPresetFileBytes, TooLarge());
}

void LoadBoundedPresetFile(NXmlElement& document, const NString& path) {
  NMemoryStream bytes;
  {
    // This scope ends the file stream's life before parsing, which needs only the bytes.
    NFileStream file(path, NFileStream::kRead);
    ReadPresetBytes(file, bytes);
  }
  LoadPresetBytes(document, bytes);
}
