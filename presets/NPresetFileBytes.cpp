#include "presets/NPresetFileBytes.h"

#include "core/NBase64.h"
#include "core/NException.h"
#include "io/NFileStream.h"
#include "io/NZlibStream.h"

namespace {

const char kTooLarge[] = "The preset file is too large.";

// Reads source to its end, keeping the bytes in out when given.
void ReadBounded(NStream& source, NMemoryStream* out) {
  char block[65536];
  int64_t total = 0;
  for (int64_t read = source.Read(block, sizeof block); read > 0;
       read = source.Read(block, sizeof block)) {
    total += read;
    if (total > kMaxPresetFileBytes) NException::Raise(kTooLarge);
    if (out != nullptr) out->Write(block, read);
  }
  if (out != nullptr) out->Seek(0, NStream::kFromStart);
}

bool StartsWithZlibHeader(NMemoryStream& bytes) {
  if (bytes.GetSize() < 2) return false;
  const uint8_t* data = bytes.GetData();
  return (data[0] & 0x0F) == 8 && (data[0] >> 4) <= 7 && (data[0] << 8 | data[1]) % 31 == 0;
}

// Raises when the zlib stream that loading bytes would inflate (directly or
// inside the base64 of a "$" text) grows past the limit. A stream that does
// not inflate is left for the loader to report.
void CheckInflatedSize(NMemoryStream& bytes) {
  if (StartsWithZlibHeader(bytes)) {
    try {
      NZlibStream inflater;
      inflater.Attach(&bytes, false, NCompressingStream::kBestQuality);
      ReadBounded(inflater, nullptr);
      inflater.Close();
    } catch (NException& error) {
      if (error.GetMessage() == NString(kTooLarge)) throw;
    }
  } else if (bytes.GetSize() > 0 && bytes.GetData()[0] == '$') {
    bytes.Seek(1, NStream::kFromStart);
    const NString line = NStream::ReadLine(bytes);
    NMemoryStream decoded; // shorter than the text, so the checks end
    DecodeBase64(decoded, line, false);
    decoded.Seek(0, NStream::kFromStart);
    CheckInflatedSize(decoded);
  }
  bytes.Seek(0, NStream::kFromStart);
}

} // namespace

void ReadPresetBytes(NStream& source, NMemoryStream& out) {
  ReadBounded(source, &out);
}

void LoadPresetBytes(NXmlElement& document, NMemoryStream& bytes) {
  CheckInflatedSize(bytes);
  document.Load(bytes);
}

void LoadBoundedPresetFile(NXmlElement& document, const NString& path) {
  NMemoryStream bytes;
  {
    NFileStream file(path, NFileStream::kRead);
    ReadPresetBytes(file, bytes);
  }
  LoadPresetBytes(document, bytes);
}
