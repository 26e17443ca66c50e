#pragma once
// The byte view an NBX document is parsed through: the whole document in
// memory and its size. Every read is checked against the size first, so a
// truncated or hostile document raises an NException and never reads outside
// its bytes. The view borrows the bytes; they must outlive it.

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "text/strings/NString.h"

static_assert(std::endian::native == std::endian::little,
              "NBX payloads are read in this platform's byte order, which is little-endian");

class NBXReader {
public:
  // The bytes 00 'N' 'B' 'X' read as one little-endian word.
  static constexpr uint32_t kSignature = 0x58424E00;

  NBXReader(const uint8_t* data, int64_t size) : mData(data), mSize(size) {}

  const uint8_t* GetData() const { return mData; }
  int64_t GetSize() const { return mSize; }

  // The number of bytes from position to the next zero byte. Raises "Invalid
  // buffer GetStringLength call." when position lies outside the data and "Not
  // a terminated string for GetStringLength." when no zero byte follows.
  int64_t GetStringLength(int64_t position) const {
    // Most strings are names and short values: their first bytes are looked
    // at a word at a time here, the rest by the library's search.
    if (position >= 0 && mSize - position > kNearBytes)
      for (int64_t i = 0; i < kNearBytes; i += 8)
        if (const uint64_t zeros = ZeroBytesOf(WordAt(position + i)); zeros != 0)
          return i + std::countr_zero(zeros) / 8;
    return SearchStringEnd(position);
  }
  // The bytes a string's first words cover, checked word by word.
  static constexpr int64_t kNearBytes = 16;
  // The 8 bytes at position as one little-endian word, the byte order of NBX
  // payloads; the caller has checked that they lie inside the data.
  uint64_t WordAt(int64_t position) const {
    uint64_t word;
    std::memcpy(&word, mData + position, sizeof word);
    return word;
  }
  // 0x80 in each byte of word that is zero, 0 in every other byte.
  static constexpr uint64_t ZeroBytesOf(uint64_t word) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
  }
  // Raises "Data range not available." unless the count bytes at position lie
  // inside the data.
  void CheckRange(int64_t position, int64_t count) const {
    // Written so that no sum can overflow.
    if (position < 0 || count < 0 || position > mSize || count > mSize - position)
      RaiseRangeError();
  }
  // The checked byte at position.
  uint8_t ByteAt(int64_t position) const {
    CheckRange(position, 1);
    return mData[position];
  }
  // Copies the checked count bytes at position to out.
  void Copy(int64_t position, void* out, int64_t count) const;
  // text becomes the checked count bytes at position, each widened to one
  // unit; it is left as it was when that fails.
  template <int Room>
  void WidenBytes(int64_t position, int64_t count, NStringBase<Room>& text) const {
    CheckRange(position, count);
    if (count == 0) {
      text = NStringBase<Room>();
    } else if (count <= NStringBase<Room>::kInlineLimit && mSize - position >= Room) {
      text.AssignInlineBytes(mData + position, static_cast<int32_t>(count));
    } else {
      if (count > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
      text.AssignBytes(mData + position, static_cast<int32_t>(count));
    }
  }
  // The zero-terminated name at position, decoded as UTF-8 when its bytes are
  // valid UTF-8 and byte by byte otherwise; returns the position after the
  // zero byte.
  int64_t ReadName(int64_t position, NString& name) const;

private:
  [[noreturn]] static void RaiseRangeError();
  int64_t SearchStringEnd(int64_t position) const;

  const uint8_t* mData;
  int64_t mSize;
};
