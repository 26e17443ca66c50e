#include "text/codecs/NUtf16Codec.h"

#include <new>

#include "core/containers/NException.h"
#include "io/streams/NStream.h"

namespace {

char16_t UnitAt(const uint8_t* bytes, int32_t index) {
  return static_cast<char16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

uint8_t ReadHeaderByte(NStream& stream) {
  uint8_t byte = 0;
  if (stream.Read(&byte, 1) != 1) NStream::ThrowReadError();
  return byte;
}

} // namespace

NString NUtf16Codec::Decode(const NBuffer& bytes) const {
  NString text;
  const int64_t available = bytes.GetSize() / 2;
  if (available <= 0) return text;
  if (available > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  const uint8_t* data = bytes.GetData();
  int32_t n = 0;
  while (n < available && UnitAt(data, n) != 0)
    ++n;
  char16_t* units = text.Extend(n);
  for (int32_t i = 0; i < n; ++i)
    units[i] = UnitAt(data, i);
  return text;
}

NBuffer NUtf16Codec::Encode(const NString& text, bool terminate) const {
  const int32_t length = text.Length();
  NBuffer bytes;
  bytes.Resize(2 * (static_cast<int64_t>(length) + (terminate ? 1 : 0)));
  uint8_t* out = bytes.GetData();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text.UnitAt(i);
    out[2 * i] = static_cast<uint8_t>(unit & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
  }
  if (terminate) out[2 * length] = out[2 * length + 1] = 0;
  return bytes;
}

void NUtf16Codec::ReadHeader(NStream& stream) const {
  const uint8_t first = ReadHeaderByte(stream);
  const uint8_t second = ReadHeaderByte(stream);
  if (first != 0xFF || second != 0xFE) NException::Raise("Invalid UTF8 header.");
}

void NUtf16Codec::WriteHeader(NStream& stream) const {
  static const uint8_t header[2] = {0xFF, 0xFE};
  stream.Write(&header[0], 1);
  stream.Write(&header[1], 1);
}

bool NUtf16Codec::ReadLine(NTextReader& reader, NString& line) const {
  return ReadLineUnits(line, [&reader] { return reader.TakeUnit16(); });
}

void NUtf16Codec::Write(NTextWriter& writer, const NString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i)
    writer.PutUnit16(text.UnitAt(i));
}
