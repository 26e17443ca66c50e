#pragma once
// The single-byte code pages known by name: bytes 0x00 to 0x7F are the units
// of the same value, bytes 0x80 to 0xFF go through the page's table of 128
// units (U+FFFD for a byte the page leaves undefined). Encoding looks units up
// in a reverse table built once, on the page's first encoding.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

#include "core/containers/NHashTable.h"
#include "text/codecs/NTextCodec.h"

// A code page's constant data: up to six names ended by a null entry (the
// first is the page's own name) and the units of the bytes 0x80 to 0xFF.
struct NCodePageData {
  const char* names[7];
  uint16_t table[128];
};

class NCodePageCodec final : public NTextCodec {
public:
  static constexpr int32_t kCount = 28;

  // The code pages in table order, the order in which their names enter the
  // codec-name map (0 <= index < kCount).
  static const NCodePageCodec& At(int32_t index);

  const char* const* GetNames() const { return mData.names; }

  NString GetName() const override;
  NString Decode(const NBuffer& bytes) const override;
  // A unit the page cannot write is dropped.
  NBuffer Encode(const NString& text, bool terminate) const override;
  void ReadHeader(NStream&) const override {}
  void WriteHeader(NStream&) const override {}
  bool ReadLine(NTextReader& reader, NString& line) const override;
  void Write(NTextWriter& writer, const NString& text) const override;

private:
  explicit NCodePageCodec(const NCodePageData& data) : mData(data) {}
  template <size_t... Index>
  static const NCodePageCodec* Codecs(std::index_sequence<Index...>);

  char16_t UnitOf(uint8_t byte) const {
    return byte < 0x80 ? byte : static_cast<char16_t>(mData.table[byte - 0x80]);
  }
  // The byte of unit; false when the page has none.
  bool FindByte(char16_t unit, uint8_t& byte) const;
  const NCodeUnitTable& ReverseTable() const;

  const NCodePageData& mData;
  mutable NCodeUnitTable mReverse; // unit to byte, for bytes 0x80 to 0xFF
  mutable std::once_flag mReverseBuilt;
};
