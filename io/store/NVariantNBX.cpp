// The value operand of binary XML documents: a tag byte, then a little-endian
// payload (this platform's byte order).

#include <cstring>
#include <utility>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/store/NBXReader.h"
#include "io/store/NBXWriter.h"
#include "text/strings/NUtf8.h"

namespace {

constexpr int64_t kLargestInt32Count = 2147483647;

template <class T>
void PutNumber(NBXWriter& writer, uint8_t tag, T value) {
  writer.PutByte(tag);
  writer.PutFixed(&value, sizeof value);
}

void PutInteger(NBXWriter& writer, int64_t v) {
  if (v >= INT8_MIN && v <= INT8_MAX)
    PutNumber(writer, '1', static_cast<int8_t>(v));
  else if (v >= INT16_MIN && v <= INT16_MAX)
    PutNumber(writer, '2', static_cast<int16_t>(v));
  else if (v >= INT32_MIN && v <= INT32_MAX)
    PutNumber(writer, '4', static_cast<int32_t>(v));
  else
    PutNumber(writer, '8', v);
}

template <int Room>
bool FitsInBytes(const NStringBase<Room>& text) {
  if (text.IsLiteral()) return true;
  // A zero unit would end the 8-bit form early.
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) >= 256 || text.UnitAt(i) == 0) return false;
  return true;
}

// The text in the stored UTF-8 form, which keeps every unit: U+0000 as
// C0 80 and unpaired surrogates as their 3-byte forms, read back by the
// reader's decoder of the same form.
NBuffer StoredUtf8(const NString& text) {
  NBuffer bytes;
  bytes.Resize(Utf8EncodedBound(text.Length()));
  bytes.Resize(EncodeUtf8(text, bytes.GetData(), NUtf8Form::kStoredText));
  return bytes;
}

// Units below 256 as one byte each, in one piece (a large piece goes to the
// target as it is); short texts are narrowed on the stack.
template <int Room>
void PutUnitBytes(NBXWriter& writer, const NStringBase<Room>& text) {
  constexpr int32_t kShort = 256;
  const int32_t length = text.Length();
  if (length > kShort) {
    const NBuffer bytes = NString(text).ToAnsi(false);
    writer.PutBytes(bytes.GetData(), bytes.GetSize());
    return;
  }
  uint8_t narrowed[kShort];
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i)
      narrowed[i] = static_cast<uint8_t>(units[i]);
  });
  writer.PutBytes(narrowed, length);
}

template <int Room>
void PutText(NBXWriter& writer, const NStringBase<Room>& text) {
  if (FitsInBytes(text)) {
    // Every unit is below 256, so the 8-bit form is the units themselves.
    writer.PutByte('s');
    PutUnitBytes(writer, text);
    writer.PutByte(0);
    return;
  }
  const NBuffer bytes = StoredUtf8(NString(text));
  PutNumber(writer, 'u', static_cast<int32_t>(bytes.GetSize()));
  writer.PutBytes(bytes.GetData(), bytes.GetSize());
}

void PutBuffer(NBXWriter& writer, const NBuffer& bytes, bool compressed) {
  const int64_t size = bytes.GetSize();
  if (size > kLargestInt32Count)
    PutNumber(writer, compressed ? 'Z' : 'B', size);
  else
    PutNumber(writer, compressed ? 'z' : 'b', static_cast<int32_t>(size));
  writer.PutBytes(bytes.GetData(), size);
}

template <class T>
T ReadNumber(const NBXReader& reader, int64_t position) {
  T value;
  reader.Copy(position, &value, sizeof value);
  return value;
}

} // namespace

void NVariant::WriteNBX(NBXWriter& writer) const {
  switch (mType) {
  case kInt64:
  case kInt32:
  case kInt16:
  case kInt8:
    PutInteger(writer, ToInt64());
    break;
  case kFloat:
    PutNumber(writer, 'f', mValue.f);
    break;
  case kDouble:
    PutNumber(writer, 'd', mValue.d);
    break;
  case kText:
    PutText(writer, mText);
    break;
  case kBuffer:
    PutBuffer(writer, *mBuffer, mValue.compressed != 0);
    break;
  default:
    break;
  }
}

int64_t NVariant::ReadNBX(const NBXReader& reader, int64_t position) {
  const uint8_t tag = reader.ByteAt(position);
  const int64_t payload = position + 1;
  // What assigning NVariant(value) leaves, without copying a whole variant.
  const auto takeNumber = [this](const NVariant& number) {
    ReleaseBuffer();
    if (!mText.IsEmpty()) mText = NShortString();
    mType = number.mType;
    mValue = number.mValue;
  };
  switch (tag) {
  case '1':
    takeNumber(NVariant(ReadNumber<int8_t>(reader, payload)));
    return payload + 1;
  case '2':
    takeNumber(NVariant(ReadNumber<int16_t>(reader, payload)));
    return payload + 2;
  case '4':
    takeNumber(NVariant(ReadNumber<int32_t>(reader, payload)));
    return payload + 4;
  case '8':
    takeNumber(NVariant(ReadNumber<int64_t>(reader, payload)));
    return payload + 8;
  case 'f':
    takeNumber(NVariant(ReadNumber<float>(reader, payload)));
    return payload + 4;
  case 'd':
    takeNumber(NVariant(ReadNumber<double>(reader, payload)));
    return payload + 8;
  case 's': {
    // Read straight into the text, which a non-text variant keeps empty,
    // so that a failure leaves the variant as it was.
    const int64_t n = reader.GetStringLength(payload);
    reader.WidenBytes(payload, n, mText);
    if (mBuffer != nullptr) ReleaseBuffer();
    mType = kText;
    mValue.i64 = 0;
    return payload + n + 1;
  }
  case 'u': {
    const int64_t n = ReadNumber<int32_t>(reader, payload);
    reader.CheckRange(payload + 4, n);
    TakeText(DecodeUtf8(reader.GetData() + payload + 4, n, NUtf8Form::kStoredText));
    return payload + 4 + n;
  }
  case 'b':
  case 'z':
    return ReadBuffer(reader, payload + 4, ReadNumber<int32_t>(reader, payload), tag == 'z');
  case 'B':
  case 'Z':
    return ReadBuffer(reader, payload + 8, ReadNumber<int64_t>(reader, payload), tag == 'Z');
  default:
    NException::Raise("Unknown variant type.");
  }
}

int64_t NVariant::ReadBuffer(const NBXReader& reader, int64_t position, int64_t count,
                             bool compressed) {
  reader.CheckRange(position, count);
  NBuffer bytes;
  bytes.Resize(count);
  reader.Copy(position, bytes.GetData(), count);
  NBuffer* record = TakeRecord(std::move(bytes));
  Clear();
  mBuffer = record;
  mType = kBuffer;
  mValue.compressed = compressed ? 1 : 0;
  return position + count;
}
