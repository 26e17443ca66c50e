#include "core/containers/NVariant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/containers/NBase64.h"
#include "core/containers/NException.h"
#include "core/containers/NRounding.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"
#include "text/strings/NTextCompare.h"

namespace {

// Floating-point values closer than this count as equal; smaller magnitudes
// are false.
constexpr double kTolerance = 1e-10;
constexpr int64_t kInflatePiece = 65536;

// Out of range and NaN give the lowest value, as the processor's conversion does.
int64_t RoundToInt64(double value) {
  const double rounded = RoundHalfEven(value);
  return FitsInt64(rounded) ? static_cast<int64_t>(rounded) : INT64_MIN;
}

// A text as a decimal integer: an optional '-', then digits up to the first
// other unit, wrapping in the width of Unsigned.
template <class Unsigned>
Unsigned ReadDecimal(const NShortString& text) {
  const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
  Unsigned value = 0;
  for (int32_t i = negative ? 1 : 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit < u'0' || unit > u'9') break;
    value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(unit - u'0'));
  }
  return negative ? static_cast<Unsigned>(0u - value) : value;
}

template <class T>
int32_t Order(T a, T b) {
  return (a > b) - (a < b);
}

// A difference of floating-point values within the tolerance is 0; NaN is less.
int32_t OrderOfDifference(double difference) {
  if (difference > kTolerance) return 1;
  if (difference < -kTolerance) return -1;
  return std::isnan(difference) ? -1 : 0;
}

// Accents ignored, case kept; only the units within each length are read.
template <int RoomA, int RoomB>
int32_t CompareTexts(const NStringBase<RoomA>& a, const NStringBase<RoomB>& b) {
  const int32_t common = std::min(a.Length(), b.Length());
  const int32_t order = a.VisitUnits([&](const auto* x) {
    return b.VisitUnits([&](const auto* y) { return CompareNoAccent(x, y, common); });
  });
  return order != 0 ? order : Order(a.Length(), b.Length());
}

int32_t CompareBuffers(const NBuffer& a, const NBuffer& b) {
  if (a.GetSize() != b.GetSize()) return Order(a.GetSize(), b.GetSize());
  if (a.GetSize() == 0) return 0;
  return std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetSize()));
}

// Inflates the zlib stream that packed delivers and writes at most maxBytes of
// the result to out; returns the number written. Reads until the inflater
// returns nothing, so short pieces never cut the data.
int64_t Inflate(NStream& packed, NStream& out, int64_t maxBytes) {
  if (maxBytes <= 0) return 0;
  NZlibStream inflater;
  inflater.Attach(&packed, false, 0);
  const int64_t pieceSize = std::min(kInflatePiece, maxBytes);
  const std::unique_ptr<uint8_t[]> piece(new uint8_t[static_cast<size_t>(pieceSize)]);
  int64_t total = 0;
  while (total < maxBytes) {
    const int64_t got = inflater.Read(piece.get(), std::min(pieceSize, maxBytes - total));
    if (got <= 0) break;
    out.Write(piece.get(), got);
    total += got;
  }
  inflater.Close();
  return total;
}

// Inflates into inflated; false, with inflated to be ignored, when the bytes
// are no zlib stream.
bool TryInflate(NStream& packed, NMemoryStream& inflated, int64_t maxBytes) {
  try {
    Inflate(packed, inflated, maxBytes);
    return true;
  } catch (const NException&) {
    return false;
  }
}

} // namespace

NBufferRecordPool& GetBufferRecordPool() {
  static NBufferRecordPool* const pool = new NBufferRecordPool;
  return *pool;
}

NVariant::NVariant(const NVariant& other)
    : mType(other.mType), mValue(other.mValue), mText(other.mText) {
  if (other.mBuffer != nullptr) mBuffer = TakeRecord(NBuffer(*other.mBuffer));
}

void NVariant::Assign(const NVariant& other) {
  if (&other == this) return;
  // The copy comes first, so a failed allocation leaves this variant as it was.
  NBuffer* record = other.mBuffer != nullptr ? TakeRecord(NBuffer(*other.mBuffer)) : nullptr;
  Clear();
  mType = other.mType;
  mValue = other.mValue;
  mText = other.mText;
  mBuffer = record;
}

void NVariant::Clear() {
  ReleaseBuffer();
  mType = kText;
  mValue.i64 = 0;
  mText = NShortString();
}

NBuffer* NVariant::TakeRecord(NBuffer&& bytes) {
  void* item = GetBufferRecordPool().Alloc();
  return new (item) NBuffer(std::move(bytes));
}

void NVariant::ReleaseBuffer() {
  if (mBuffer == nullptr) return;
  mBuffer->~NBuffer();
  GetBufferRecordPool().Free(mBuffer);
  mBuffer = nullptr;
}

bool NVariant::IsEmpty() const {
  if (mType == kBuffer) return mBuffer->GetSize() == 0;
  return mType == kText && mText.IsEmpty();
}

// ---------------------------------------------------------------------------
// Conversions

template <class Result, class OnNumber, class OnText>
Result NVariant::VisitNumeric(OnNumber onNumber, OnText onText, Result fallback) const {
  switch (mType) {
  case kInt64:
    return onNumber(mValue.i64);
  case kInt32:
    return onNumber(mValue.i32);
  case kInt16:
    return onNumber(mValue.i16);
  case kInt8:
    return onNumber(mValue.i8);
  case kFloat:
    return onNumber(mValue.f);
  case kDouble:
    return onNumber(mValue.d);
  case kText:
    return onText(mText);
  default:
    return fallback;
  }
}

bool NVariant::ToBool() const {
  return VisitNumeric(
      [](auto value) {
        if constexpr (std::is_floating_point_v<decltype(value)>)
          return std::fabs(static_cast<double>(value)) >= kTolerance;
        else
          return value != 0;
      },
      [](const NShortString& text) { return ReadDecimal<uint64_t>(text) != 0; }, false);
}

// The low 16 bits of the 32-bit conversion, for every type.
int16_t NVariant::ToInt16() const {
  return static_cast<int16_t>(ToInt());
}

int32_t NVariant::ToInt() const {
  return VisitNumeric(
      [](auto value) -> int32_t {
        if constexpr (std::is_floating_point_v<decltype(value)>)
          return RoundToInt32(value);
        else
          return static_cast<int32_t>(value);
      },
      [](const NShortString& text) { return static_cast<int32_t>(ReadDecimal<uint32_t>(text)); },
      0);
}

// The narrower integers sign-extended; a buffer 0.
int64_t NVariant::ToInt64() const {
  return VisitNumeric(
      [](auto value) -> int64_t {
        if constexpr (std::is_floating_point_v<decltype(value)>)
          return RoundToInt64(value);
        else
          return static_cast<int64_t>(value);
      },
      [](const NShortString& text) { return static_cast<int64_t>(ReadDecimal<uint64_t>(text)); },
      int64_t{0});
}

float NVariant::ToFloat() const {
  return VisitNumeric(
      [](auto value) -> float {
        // A 64-bit integer rounds once, not through a double.
        if constexpr (std::is_same_v<decltype(value), int64_t>)
          return static_cast<float>(value);
        else
          return static_cast<float>(static_cast<double>(value));
      },
      [](const NShortString& text) { return static_cast<float>(text.ToDouble()); }, 0.0f);
}

double NVariant::ToDouble() const {
  return VisitNumeric([](auto value) { return static_cast<double>(value); },
                      [](const NShortString& text) { return text.ToDouble(); }, 0.0);
}

// ---------------------------------------------------------------------------
// Text form

int32_t NVariant::PrintNumber(char* out) const {
  switch (mType) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8:
    return NString::PrintDecimal(ToInt64(), out);
  case kFloat:
    return NString::PrintDouble(mValue.f, 6, out);
  case kDouble:
    return NString::PrintDouble(mValue.d, 12, out);
  default:
    return -1;
  }
}

NString& NVariant::ToText(NString& out) const {
  switch (mType) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8:
  case kFloat:
  case kDouble: {
    char number[NString::kMaxNumberChars];
    const int32_t length = PrintNumber(number);
    out = NString::FromBytes(reinterpret_cast<const uint8_t*>(number), length);
    break;
  }
  case kText:
    out = mText;
    break;
  case kBuffer: {
    NMemoryStream bytes;
    bytes.AttachBuffer(*mBuffer);
    EncodeBase64(bytes, out, true, true);
    break;
  }
  default:
    out = NString();
  }
  return out;
}

NString NVariant::ToString() const {
  NString text;
  ToText(text);
  return text;
}

void NVariant::AppendText(const NString& text) {
  if (mType != kText) {
    Clear();
    mText = text;
    return;
  }
  NString joined(mText);
  joined.Append(text);
  mText = joined;
}

// ---------------------------------------------------------------------------
// Buffers

void NVariant::SetBuffer(const void* data, int64_t size, bool compress) {
  Clear();
  if (size < 1) return;
  mBuffer = TakeRecord(NBuffer());
  mType = kBuffer;
  if (!compress) {
    mBuffer->Resize(size);
    std::memcpy(mBuffer->GetData(), data, static_cast<size_t>(size));
    return;
  }
  NMemoryStream packed;
  NZlibStream deflater;
  deflater.Attach(&packed, true, NCompressingStream::kBestQuality);
  deflater.Write(data, size);
  deflater.Finish();
  packed.DetachBuffer(*mBuffer);
  mValue.compressed = 1; // only once the bytes are a whole zlib stream
}

int64_t NVariant::GetBuffer(NStream& out, bool inflateText, bool textMode, int64_t maxBytes) const {
  if (mType == kBuffer) {
    if (IsCompressed()) {
      NMemoryStream packed;
      packed.AttachBuffer(*mBuffer);
      return Inflate(packed, out, maxBytes);
    }
    const int64_t count = std::min(mBuffer->GetSize(), maxBytes);
    if (count <= 0) return 0;
    out.Write(mBuffer->GetData(), count);
    return count;
  }
  if (mType != kText) NException::Raise("Not a buffer variant.");
  NMemoryStream decoded;
  DecodeBase64(decoded, mText, textMode);
  decoded.Seek(0, NStream::kFromStart);
  if (inflateText) {
    NMemoryStream inflated;
    // Only the inflating may fail over to the plain bytes; a failure of out
    // while the inflated bytes are copied reaches the caller.
    if (TryInflate(decoded, inflated, maxBytes)) {
      inflated.Seek(0, NStream::kFromStart);
      return NStream::CopyTo(inflated, out, inflated.GetSize());
    }
    decoded.Seek(0, NStream::kFromStart);
  }
  return NStream::CopyTo(decoded, out, maxBytes);
}

// ---------------------------------------------------------------------------
// Order

int32_t NVariant::Compare(const NVariant& other) const {
  if (mType == other.mType) {
    switch (mType) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8:
      return Order(ToInt64(), other.ToInt64());
    case kFloat:
      return OrderOfDifference(static_cast<double>(mValue.f - other.mValue.f));
    case kDouble:
      return OrderOfDifference(mValue.d - other.mValue.d);
    case kText:
      return CompareTexts(mText, other.mText);
    case kBuffer:
      return CompareBuffers(*mBuffer, *other.mBuffer);
    default:
      return 0;
    }
  }
  if (mType == kText || mType == kBuffer || other.mType == kText || other.mType == kBuffer)
    return CompareTexts(ToString(), other.ToString());
  return OrderOfDifference(ToDouble() - other.ToDouble());
}
