#pragma once
// The UTF-16 codec: units as two bytes, low byte first, behind the header
// FF FE.

#include "text/codecs/NTextCodec.h"

class NUtf16Codec final : public NTextCodec {
public:
  NString GetName() const override { return "utf16"; }
  // size / 2 units; an odd last byte is ignored.
  NString Decode(const NBuffer& bytes) const override;
  NBuffer Encode(const NString& text, bool terminate) const override;
  // Raises the stream's short-read error when the header is cut short, and
  // "Invalid UTF8 header." (code 0) when its bytes are not FF FE.
  void ReadHeader(NStream& stream) const override;
  // FF, then FE, each in its own write.
  void WriteHeader(NStream& stream) const override;
  bool ReadLine(NTextReader& reader, NString& line) const override;
  void Write(NTextWriter& writer, const NString& text) const override;
};
