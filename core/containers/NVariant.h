#pragma once
// The tagged value of XML attributes and element values: an integer of 64, 32,
// 16 or 8 bits (booleans are 8-bit 0 or 1), a float, a double, a text or a byte
// buffer, with conversions between all of them and a text form for each.
// Not synchronised: one thread uses a variant at a time.

#include <cstdint>

#include "core/containers/NBuffer.h"
#include "core/memory/NPool.h"
#include "io/streams/NStream.h"
#include "text/strings/NString.h"

class NBXReader;
class NBXWriter;

class NVariant {
public:
  enum Type : int32_t {
    kInt64 = 0,
    kInt32 = 1,
    kInt16 = 2,
    kInt8 = 3,
    kFloat = 4,
    kDouble = 5,
    kText = 6,
    kBuffer = 7,
  };

  // An empty text.
  NVariant() = default;
  NVariant(int64_t value) : mType(kInt64) { mValue.i64 = value; }
  NVariant(int32_t value) : mType(kInt32) { mValue.i32 = value; }
  NVariant(int16_t value) : mType(kInt16) { mValue.i16 = value; }
  NVariant(int8_t value) : mType(kInt8) { mValue.i8 = value; }
  NVariant(bool value) : mType(kInt8) { mValue.i8 = value ? 1 : 0; }
  NVariant(float value) : mType(kFloat) { mValue.f = value; }
  NVariant(double value) : mType(kDouble) { mValue.d = value; }
  NVariant(const NString& text) : mText(text) {}
  NVariant(const NShortString& text) : mText(text) {}
  // Takes the text's storage; text is left empty.
  NVariant(NShortString&& text) noexcept : mText(static_cast<NShortString&&>(text)) {}
  // A buffer is copied into a record of its own.
  NVariant(const NVariant& other);
  NVariant& operator=(const NVariant& other) {
    Assign(other);
    return *this;
  }
  ~NVariant() {
    if (mBuffer != nullptr) ReleaseBuffer();
  }

  // Becomes a copy of other; a buffer is copied into a record of its own.
  void Assign(const NVariant& other);
  // Becomes an empty text; the buffer record, if any, goes back to the pool.
  void Clear();

  Type GetType() const { return static_cast<Type>(mType); }
  // A buffer variant whose bytes are a zlib stream.
  bool IsCompressed() const { return mType == kBuffer && mValue.compressed != 0; }
  // A buffer of size 0 or a text of length 0; never a number.
  bool IsEmpty() const;

  // Numbers convert by their type: wider integers keep their low bits,
  // floating-point values round to the nearest integer (ties to even) and read
  // as the lowest value of the target when out of its range or NaN. A text is
  // read as a decimal integer (an optional '-', then digits, wrapping in the
  // target width) or, for ToFloat and ToDouble, as a decimal number with '.' or
  // ',' as its point. A buffer reads as 0 and false.
  bool ToBool() const;
  int16_t ToInt16() const;
  int32_t ToInt() const;
  int64_t ToInt64() const;
  float ToFloat() const;
  double ToDouble() const;

  // The text form: integers in decimal, a float with 6 decimals, a double with
  // 12 significant digits, a text as it is, a buffer as "$" and the base64 of
  // its stored bytes (a compressed buffer's zlib stream).
  NString& ToText(NString& out) const;
  NString ToString() const;
  // A number's text form as ASCII bytes into out, which has room for
  // NString::kMaxNumberChars; returns the count, or -1 for a text or a buffer.
  int32_t PrintNumber(char* out) const;
  // The text of a text variant as it is held; only a kText variant's counts.
  const NShortString& GetStoredText() const { return mText; }
  NString& GetText(NString& out) const { return ToText(out); }

  // Becomes a buffer variant holding a copy of size bytes, zlib-compressed at
  // level 9 when compress is set (even when that is not smaller). Size 0 or
  // less leaves an empty text. A failure while compressing leaves an empty
  // buffer variant.
  void SetBuffer(const void* data, int64_t size, bool compress);
  // Writes at most maxBytes bytes of the buffer to out (inflated when
  // compressed) and returns the number written. A text is decoded first
  // (DecodeBase64 with textMode) and, with inflateText, inflated when its
  // bytes are a zlib stream. A number raises "Not a buffer variant.".
  int64_t GetBuffer(NStream& out, bool inflateText, bool textMode, int64_t maxBytes) const;

  // A text variant gets text appended; any other becomes the text.
  void AppendText(const NString& text);

  // The value in binary XML (io/store/NVariantNBX.cpp): a tag byte and its
  // payload. Integers take the narrowest of 8, 16, 32 or 64 bits that holds
  // them (the type is not kept), a text of units below 256 one byte per unit,
  // any other as UTF-8.
  void WriteNBX(NBXWriter& writer) const;
  // Reads the value whose tag is at position and returns the position after
  // it. Raises "Unknown variant type." for an unknown tag and the reader's
  // range errors for a payload outside the data; the variant is then
  // unchanged.
  int64_t ReadNBX(const NBXReader& reader, int64_t position);

  // Negative, 0 or positive. Numbers of one type compare by value, floats and
  // doubles within 1e-10; texts without accents; buffers by size, then bytes.
  // Across types: by text form when either side is a text or a buffer, else
  // as doubles.
  int32_t Compare(const NVariant& other) const;

private:
  // A pool record holding a copy of bytes.
  static NBuffer* TakeRecord(NBuffer&& bytes);
  void ReleaseBuffer();
  // Becomes the text, taking its storage.
  void TakeText(NShortString&& text) {
    if (mBuffer != nullptr) ReleaseBuffer();
    mType = kText;
    mValue.i64 = 0;
    mText = static_cast<NShortString&&>(text);
  }
  // Becomes a buffer of the count bytes at position (checked); returns the
  // position after them.
  int64_t ReadBuffer(const NBXReader& reader, int64_t position, int64_t count, bool compressed);
  // Calls onNumber with the member of a numeric type, or onText with the
  // text; any other type gives fallback.
  template <class Result, class OnNumber, class OnText>
  Result VisitNumeric(OnNumber onNumber, OnText onText, Result fallback) const;

  int32_t mType = kText;
  union Value {
    int64_t i64;
    int32_t i32;
    int16_t i16;
    int8_t i8;
    float f;
    double d;
    uint8_t compressed; // of a buffer: non-zero when the bytes are a zlib stream
  } mValue{0};
  NShortString mText;         // read only for kText
  NBuffer* mBuffer = nullptr; // a pool record exactly when the type is kBuffer
};

static_assert(sizeof(NVariant) == 80);
static_assert(sizeof(NBuffer) <= NBufferRecordPool::kItemSize);

// The buffer records of every variant. One process-wide pool for now; it is
// never destroyed, so variants of static storage may release records at exit.
NBufferRecordPool& GetBufferRecordPool();
