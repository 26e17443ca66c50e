// Documents in storage: loading finds the form of the stored bytes itself,
// saving writes NBX (or text XML while DisableNBX is set).

#include "io/xml/NXmlDocument.h"

#include <optional>

#include "core/containers/NBase64.h"
#include "core/containers/NException.h"
#include "io/store/NBXReader.h"
#include "io/store/NBXWriter.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/streams/NZlibStream.h"

std::atomic<bool> DisableNBX{false};

namespace {

using Form = NXmlDocument::Form;

bool IsCompressed(Form form) {
  return form == NXmlDocument::kZlibNBX || form == NXmlDocument::kZlibXML;
}

bool IsNBX(Form form) {
  return form == NXmlDocument::kZlibNBX || form == NXmlDocument::kPlainNBX;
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

} // namespace

void NXmlDocument::ReadForm(NXmlElement& document, NStream& stream, Form form) {
  // A cut text document would otherwise load as the part before the cut.
  const auto read = IsNBX(form) ? &NXmlElement::ReadNBX : &NXmlElement::ParseCompleteXML;
  if (!IsCompressed(form)) {
    (document.*read)(stream);
    return;
  }
  NZlibStream inflater;
  inflater.Attach(&stream, false, NCompressingStream::kBestQuality);
  (document.*read)(inflater);
  inflater.Close();
}

void NXmlDocument::ReadEitherForm(NXmlElement& document, NStream& stream, Form first, Form second) {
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
NXmlDocument::Form NXmlDocument::ResembledForm(NStream& stream, int64_t start) {
  stream.Seek(start, NStream::kFromStart);
  if (StartsWithSignature(stream)) return kPlainNBX;
  stream.Seek(start, NStream::kFromStart);
  if (!StartsWithZlibHeader(stream)) return kPlainXML;
  stream.Seek(start, NStream::kFromStart);
  try {
    NZlibStream inflater;
    inflater.Attach(&stream, false, NCompressingStream::kBestQuality);
    return StartsWithSignature(inflater) ? kZlibNBX : kZlibXML;
  } catch (const NException&) {
    return kZlibNBX;
  }
}

void NXmlDocument::WriteNBX(const NXmlElement& root, NStream& stream, bool compress) {
  if (compress) {
    NZlibStream deflater;
    deflater.Attach(&stream, true, NCompressingStream::kBestQuality);
    WriteNBX(root, deflater, false);
    deflater.Finish(); // a deflater closed unfinished raises
    deflater.Flush();
    deflater.Close();
    return;
  }
  NBXWriter writer(stream);
  root.WriteNBX(writer, 0);
  writer.Finish();
}

void NXmlElement::Load(NStream& stream) {
  const int64_t start = StartOf(stream);
  NXmlElement document;
  std::optional<NException> errors[NXmlDocument::kFormCount];
  for (int32_t form = 0; form < NXmlDocument::kFormCount; ++form) {
    try {
      NXmlDocument::ReadForm(document, stream, static_cast<Form>(form));
      TakeContentOf(document);
      return;
    } catch (const NException& error) {
      errors[form] = error;
      stream.Seek(start, NStream::kFromStart);
    }
  }
  uint8_t first = 0;
  if (stream.Read(&first, 1) != 1) NStream::ThrowReadError();
  if (first != '$') throw *errors[NXmlDocument::ResembledForm(stream, start)];
  // The rest is base64 of a document in any form, "$" included; line breaks
  // in it are skipped, so a text broken into lines still reads.
  NString text;
  NStream::ReadAllText(stream, text, false);
  NMemoryStream decoded;
  DecodeBase64(decoded, text, false);
  decoded.Seek(0, NStream::kFromStart);
  Load(decoded);
}

void NXmlElement::LoadNBX(NStream& stream) {
  NXmlElement document;
  NXmlDocument::ReadEitherForm(document, stream, NXmlDocument::kZlibNBX, NXmlDocument::kPlainNBX);
  TakeContentOf(document);
}

void NXmlElement::LoadXML(NStream& stream) {
  NXmlElement document;
  NXmlDocument::ReadEitherForm(document, stream, NXmlDocument::kZlibXML, NXmlDocument::kPlainXML);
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
  NXmlDocument::WriteNBX(*this, stream, compress);
}

void NXmlElement::SaveToFile(const NString& path, bool compress) const {
  if (DisableNBX.load(std::memory_order_relaxed)) {
    SaveXMLToFile(path, compress);
    return;
  }
  NFileReplacement file(path);
  NXmlDocument::WriteNBX(*this, file.GetStream(), compress);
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
