#pragma once
// A text codec converts between UTF-16 texts and the bytes of one encoding,
// as whole blocks and through the buffered reader and writer of a text
// conversation. Codecs are process-wide objects without per-use state: one
// codec serves any number of readers and writers on any threads, and their
// users never create or destroy them.

#include <cstdint>
#include <cstring>
#include <new>

#include "core/containers/NBuffer.h"
#include "text/strings/NString.h"
#include "text/codecs/NTextReader.h"

class NStream;

class NTextCodec {
public:
  NTextCodec(const NTextCodec&) = delete;
  NTextCodec& operator=(const NTextCodec&) = delete;

  // The codec for an encoding name, never null: the 8-bit codec for the empty
  // name, UTF-8 for "utf8" or "utf-8", UTF-16 for "utf16" or "utf-16", else
  // the code page of that name; names are compared without case or accents.
  // Raises "No codec found for encoding {0}." (code 0) for any other name.
  static const NTextCodec* Get(const NString& name);

  virtual NString GetName() const = 0;
  // A whole byte block to text; decoding ends before a zero byte (or unit).
  virtual NString Decode(const NBuffer& bytes) const = 0;
  // A whole text to an owned byte block; with terminate a zero byte (a zero
  // unit for UTF-16) follows and counts in the size.
  virtual NBuffer Encode(const NString& text, bool terminate) const = 0;
  // Reads and checks the encoding's header at the stream's position.
  virtual void ReadHeader(NStream& stream) const = 0;
  virtual void WriteHeader(NStream& stream) const = 0;
  // Reads one line, ended by a line feed or a zero unit; carriage returns are
  // dropped. False when the stream ended before the line held a unit.
  virtual bool ReadLine(NTextReader& reader, NString& line) const = 0;
  // Appends the encoded text to the writer; bytes may wait in its buffer.
  virtual void Write(NTextWriter& writer, const NString& text) const = 0;
  // Write of the text and a line feed; lines never end in a carriage return.
  void WriteLine(NTextWriter& writer, const NString& text) const;

protected:
  NTextCodec() = default;
  ~NTextCodec() = default;

  // Decode of an encoding with one byte per unit: each byte up to the first
  // zero byte becomes unitOf(byte).
  template <class UnitOf>
  static NString DecodeSingleBytes(const NBuffer& bytes, UnitOf unitOf);
};

template <class UnitOf>
NString NTextCodec::DecodeSingleBytes(const NBuffer& bytes, UnitOf unitOf) {
  NString text;
  const uint8_t* data = bytes.GetData();
  int64_t size = bytes.GetSize();
  if (size <= 0) return text;
  if (const void* zero = std::memchr(data, 0, static_cast<size_t>(size)))
    size = static_cast<const uint8_t*>(zero) - data;
  if (size > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  const auto n = static_cast<int32_t>(size);
  char16_t* units = text.Extend(n);
  for (int32_t i = 0; i < n; ++i)
    units[i] = unitOf(data[i]);
  return text;
}
