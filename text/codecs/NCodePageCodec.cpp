#include "text/codecs/NCodePageCodec.h"

#include <cstring>
#include <iterator>

namespace {

constexpr NCodePageData kCodePages[] = {
#include "text/codecs/NCodePageTables.inc"
};
static_assert(std::size(kCodePages) == NCodePageCodec::kCount);

// Bytes and units below this stand for themselves.
constexpr char16_t kAsciiLimit = 0x80;

} // namespace

template <size_t... Index>
const NCodePageCodec* NCodePageCodec::Codecs(std::index_sequence<Index...>) {
  static const NCodePageCodec codecs[] = {NCodePageCodec(kCodePages[Index])...};
  return codecs;
}

const NCodePageCodec& NCodePageCodec::At(int32_t index) {
  static const NCodePageCodec* const codecs = Codecs(std::make_index_sequence<kCount>());
  return codecs[index];
}

NString NCodePageCodec::GetName() const {
  return NString::FromLiteral(mData.names[0], static_cast<int32_t>(std::strlen(mData.names[0])));
}

NString NCodePageCodec::Decode(const NBuffer& bytes) const {
  return DecodeSingleBytes(bytes, [this](uint8_t byte) { return UnitOf(byte); });
}

NBuffer NCodePageCodec::Encode(const NString& text, bool terminate) const {
  const int32_t length = text.Length();
  NBuffer bytes;
  bytes.Resize(length + (terminate ? 1 : 0));
  uint8_t* out = bytes.GetData();
  int64_t written = 0;
  uint8_t byte;
  for (int32_t i = 0; i < length; ++i)
    if (FindByte(text.UnitAt(i), byte)) out[written++] = byte;
  if (terminate) out[written++] = 0;
  bytes.Resize(written);
  return bytes;
}

bool NCodePageCodec::ReadLine(NTextReader& reader, NString& line) const {
  return ReadLineUnits(line, [&] { return UnitOf(reader.TakeByte()); });
}

void NCodePageCodec::Write(NTextWriter& writer, const NString& text) const {
  uint8_t byte;
  for (int32_t i = 0; i < text.Length(); ++i)
    if (FindByte(text.UnitAt(i), byte)) writer.PutByte(byte);
}

bool NCodePageCodec::FindByte(char16_t unit, uint8_t& byte) const {
  if (unit < kAsciiLimit) {
    byte = static_cast<uint8_t>(unit);
    return true;
  }
  const uint8_t* found = ReverseTable().Find(unit);
  if (found) byte = *found;
  return found != nullptr;
}

const NCodeUnitTable& NCodePageCodec::ReverseTable() const {
  std::call_once(mReverseBuilt, [this] {
    mReverse.Clear(); // a fill cut short by std::bad_alloc starts over
    for (int32_t i = 0; i < 128; ++i)
      mReverse.Insert(mData.table[i], static_cast<uint8_t>(0x80 + i));
  });
  return mReverse;
}
