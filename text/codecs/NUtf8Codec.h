#pragma once
// The UTF-8 codec: the conversions of text/strings/NUtf8.h behind the codec interface.
// No byte-order mark is written or required; U+FEFF is dropped wherever it
// is read.

#include "text/codecs/NTextCodec.h"

class NUtf8Codec final : public NTextCodec {
public:
  NString GetName() const override { return "utf8"; }
  NString Decode(const NBuffer& bytes) const override { return NString::FromUtf8(bytes); }
  NBuffer Encode(const NString& text, bool terminate) const override {
    return text.ToUtf8(terminate);
  }
  void ReadHeader(NStream&) const override {}
  void WriteHeader(NStream&) const override {}
  // A byte 0 or 10 outside a sequence, and a decoded 0 or 10, ends the line.
  bool ReadLine(NTextReader& reader, NString& line) const override;
  void Write(NTextWriter& writer, const NString& text) const override;
};
