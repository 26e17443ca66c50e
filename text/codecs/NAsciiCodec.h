#pragma once
// The 8-bit codec, the one of the empty encoding name: each byte is the unit
// of the same value.

#include "text/codecs/NTextCodec.h"

class NAsciiCodec final : public NTextCodec {
public:
  NString GetName() const override { return "ascii"; }
  NString Decode(const NBuffer& bytes) const override;
  // Units from 256 give the low 8 bits of their base letter.
  NBuffer Encode(const NString& text, bool terminate) const override;
  void ReadHeader(NStream&) const override {}
  void WriteHeader(NStream&) const override {}
  bool ReadLine(NTextReader& reader, NString& line) const override;
  // Each unit's low 8 bits, without folding accents.
  void Write(NTextWriter& writer, const NString& text) const override;
};
