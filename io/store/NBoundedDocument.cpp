#include "io/store/NBoundedDocument.h"

#include "core/containers/NBase64.h"
#include "core/containers/NException.h"
#include "io/streams/NZlibStream.h"

namespace {

// Reads source to its end, keeping the bytes in out when given.
void ReadBounded(NStream& source, NMemoryStream* out, int64_t limit, const NString& tooLarge) {
  char block[65536];
  int64_t total = 0;
  for (int64_t read = source.Read(block, sizeof block); read > 0;
       read = source.Read(block, sizeof block)) {
    total += read;
    if (total > limit) NException::Raise(tooLarge);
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
// inside the base64 of a "$" text, read as the loader reads it) grows past
// the limit. A stream that does not inflate is left for the loader to report.
void CheckInflatedSize(NMemoryStream& bytes, int64_t limit, const NString& tooLarge) {
  if (StartsWithZlibHeader(bytes)) {
    try {
      NZlibStream inflater;
      inflater.Attach(&bytes, false, NCompressingStream::kBestQuality);
      ReadBounded(inflater, nullptr, limit, tooLarge);
      inflater.Close();
    } catch (NException& error) {
      if (error.GetMessage() == tooLarge) throw;
    }
  } else if (bytes.GetSize() > 0 && bytes.GetData()[0] == '$') {
    bytes.Seek(1, NStream::kFromStart);
    NString text;
    NStream::ReadAllText(bytes, text, false);
    NMemoryStream decoded; // shorter than the text, so the checks end
    DecodeBase64(decoded, text, false);
    decoded.Seek(0, NStream::kFromStart);
    CheckInflatedSize(decoded, limit, tooLarge);
  }
  bytes.Seek(0, NStream::kFromStart);
}

} // namespace

void ReadBoundedBytes(NStream& source, NMemoryStream& out, int64_t limit, const NString& tooLarge) {
  ReadBounded(source, &out, limit, tooLarge);
}

void LoadBoundedDocument(NXmlElement& document, NMemoryStream& bytes, int64_t limit,
                         const NString& tooLarge) {
  CheckInflatedSize(bytes, limit, tooLarge);
  document.Load(bytes);
}
