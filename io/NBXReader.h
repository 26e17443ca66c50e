#pragma once
// The byte view an NBX document is parsed through: the whole document in
// memory and its size. Every read is checked against the size first, so a
// truncated or hostile document raises an NException and never reads outside
// its bytes. The view borrows the bytes; they must outlive it.

#include <cstdint>

#include "text/NString.h"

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
    // Most strings are names and short values: a few bytes are looked at
    // here, the rest by the library's search.
    constexpr int64_t kNear = 16;
    if (position >= 0 && mSize - position > kNear)
      for (int64_t i = 0; i < kNear; ++i)
        if (mData[position + i] == 0) return i;
    return SearchStringEnd(position);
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
  // The checked count bytes at position, each widened to one unit.
  NShortString WidenBytes(int64_t position, int64_t count) const;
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
