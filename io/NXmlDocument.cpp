// Documents in storage: loading finds the form of the stored bytes itself,
// saving writes NBX (or text XML while DisableNBX is set).

#include <optional>

#include "core/NBase64.h"
#include "core/NException.h"
#include "io/NBXReader.h"
#include "io/NBXWriter.h"
#include "io/NFileReplacement.h"
#include "io/NFileStream.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"
#include "io/NZlibStream.h"

std::atomic<bool> DisableNBX{false};

namespace {

constexpr int32_t kBestQuality = 100; // zlib level 9

// The forms a stored document can take, in the order loading tries them:
// nearly every stored document is zlib-compressed NBX.
enum Form { kZlibNBX, kPlainNBX, kZlibXML, kPlainXML, kFormCount };

bool IsCompressed(Form form) {
  return form == kZlibNBX || form == kZlibXML;
}

bool IsNBX(Form form) {
  return form == kZlibNBX || form == kPlainNBX;
}

// Reads the document at the stream's position in one form into document;
// raises when the bytes are not that form.
void ReadForm(NXmlElement& document, NStream& stream, Form form) {
  // A cut text document would otherwise load as the part before the cut.
  const auto read = IsNBX(form) ? &NXmlElement::ReadNBX : &NXmlElement::ParseCompleteXML;
  if (!IsCompressed(form)) {
    (document.*read)(stream);
    return;
  }
  NZlibStream inflater;
  inflater.Attach(&stream, false, kBestQuality);
  (document.*read)(inflater);
  inflater.Close();
}

bool StartsWithSignature(NStream& stream) {
  uint32_t signature = 0;
  return stream.Read(&signature, sizeof signature) == sizeof signature &&
         signature == NBXReader::kSignature;
}

// Whether the two bytes at the stream's position are a zlib stream header.
bool StartsWithZlibHeader(NStream& stream) {
  uint8_t header[2];
  if (stream.Read(header, 2) != 2) return false;
  const bool deflate = (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7;
  return deflate && (header[0] << 8 | header[1]) % 31 == 0;
}

// Where a load starts and returns to between its attempts; 0 for a stream
// that cannot tell its position.
int64_t StartOf(NStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const NException&) {
    return 0;
  }
}

// The document in form first, else in form second, whose error propagates.
void ReadEitherForm(NXmlElement& document, NStream& stream, Form first, Form second) {
  const int64_t start = StartOf(stream);
  try {
    ReadForm(document, stream, first);
  } catch (const NException&) {
    stream.Seek(start, NStream::kFromStart);
    ReadForm(document, stream, second);
  }
}

// Of bytes that no form parsed, the form they were meant to be, so that its
// error is the one reported: NBX by its signature, zlib by its header (and
// NBX inside by the signature of what it inflates to), else text XML.
Form ResembledForm(NStream& stream, int64_t start) {
  stream.Seek(start, NStream::kFromStart);
  if (StartsWithSignature(stream)) return kPlainNBX;
  stream.Seek(start, NStream::kFromStart);
  if (!StartsWithZlibHeader(stream)) return kPlainXML;
  stream.Seek(start, NStream::kFromStart);
  try {
    NZlibStream inflater;
    inflater.Attach(&stream, false, kBestQuality);
    return StartsWithSignature(inflater) ? kZlibNBX : kZlibXML;
  } catch (const NException&) {
    return kZlibNBX;
  }
}

// The document as NBX commands, zlib-compressed when compress is set.
void WriteNBXDocument(const NXmlElement& root, NStream& stream, bool compress) {
  if (compress) {
    NZlibStream deflater;
    deflater.Attach(&stream, true, kBestQuality);
    WriteNBXDocument(root, deflater, false);
    deflater.Finish(); // a deflater closed unfinished raises
    deflater.Flush();
    deflater.Close();
    return;
  }
  NBXWriter writer(stream);
  root.WriteNBX(writer, 0);
  writer.Finish();
}

} // namespace

void NXmlElement::Load(NStream& stream) {
  const int64_t start = StartOf(stream);
  NXmlElement document;
  std::optional<NException> errors[kFormCount];
  for (int32_t form = 0; form < kFormCount; ++form) {
    try {
      ReadForm(document, stream, static_cast<Form>(form));
      TakeContentOf(document);
      return;
    } catch (const NException& error) {
      errors[form] = error;
      stream.Seek(start, NStream::kFromStart);
    }
  }
  uint8_t first = 0;
  if (stream.Read(&first, 1) != 1) NStream::ThrowReadError();
  if (first != '$') throw *errors[ResembledForm(stream, start)];
  // The rest of the line is base64 of a document in any form, "$" included.
  const NString line = NStream::ReadLine(stream);
  NMemoryStream decoded;
  DecodeBase64(decoded, line, false);
  decoded.Seek(0, NStream::kFromStart);
  Load(decoded);
}

void NXmlElement::LoadNBX(NStream& stream) {
  NXmlElement document;
  ReadEitherForm(document, stream, kZlibNBX, kPlainNBX);
  TakeContentOf(document);
}

void NXmlElement::LoadXML(NStream& stream) {
  NXmlElement document;
  ReadEitherForm(document, stream, kZlibXML, kPlainXML);
  TakeContentOf(document);
}

void NXmlElement::LoadFromFile(const NString& path) {
  NFileStream file(path, NFileStream::kRead);
  Load(file);
}

void NXmlElement::SaveNBX(NStream& stream, bool compress) const {
  if (DisableNBX.load(std::memory_order_relaxed)) {
    WriteXML(stream, compress, false);
    return;
  }
  WriteNBXDocument(*this, stream, compress);
}

void NXmlElement::SaveToFile(const NString& path, bool compress) const {
  if (DisableNBX.load(std::memory_order_relaxed)) {
    SaveXMLToFile(path, compress);
    return;
  }
  NFileReplacement file(path);
  WriteNBXDocument(*this, file.GetStream(), compress);
  file.Commit();
}

void NXmlElement::SaveXMLToFile(const NString& path, bool compress) const {
  NFileReplacement file(path);
  WriteXML(file.GetStream(), compress, false);
  file.Commit();
}

NString NXmlElement::SaveToText() const {
  NMemoryStream document;
  SaveNBX(document, true);
  NString text;
  EncodeBase64(document, text, true, true);
  return text;
}
