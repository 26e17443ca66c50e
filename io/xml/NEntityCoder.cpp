#include "io/xml/NEntityCoder.h"

#include <new>
#include <type_traits>

#include "text/strings/NTextCompare.h"

namespace {

constexpr NEntityPair kEntities[NEntityCoder::kEntityCount] = {
    {u'&', "amp", 3},   {u'<', "lt", 2},   {u'>', "gt", 2},
    {u'\'', "apos", 4}, {u'"', "quot", 4}, {u'\n', "#10", 3},
};

// "&" + name + ";".
NString EntityText(const NEntityPair& pair) {
  NString text("&");
  text.Append(NString::FromLiteral(pair.name, pair.nameLength));
  text.Append(";");
  return text;
}

// A literal's byte read as the unit 0 to 255.
template <class Unit>
char16_t UnitValue(Unit unit) {
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

// Writes units [begin, end) of the source at out; the caller has reserved the room.
template <class Unit>
void AppendRun(char16_t*& out, const Unit* units, int32_t begin, int32_t end) {
  for (int32_t i = begin; i < end; ++i)
    *out++ = UnitValue(units[i]);
}

} // namespace

struct NEntityCoder::FastTable {
  uint8_t flags[256] = {}; // non-zero: the code has an entity
  NString slots[256];      // the entity texts by character code
};

NEntityCoder::NEntityCoder() : mTable(kEntities), mCount(kEntityCount) {}

NEntityCoder::~NEntityCoder() = default;

const NEntityPair* NEntityCoder::GetTable() {
  return kEntities;
}

void NEntityCoder::BuildFastTable() {
  ReleaseFastTable();
  auto table = std::make_unique<FastTable>();
  for (int32_t i = 0; i < mCount; ++i) {
    const NEntityPair& pair = mTable[i];
    table->flags[pair.character] = 1;
    table->slots[pair.character] = EntityText(pair);
  }
  mFastTable = std::move(table);
}

void NEntityCoder::ReleaseFastTable() {
  mFastTable.reset();
}

NString NEntityCoder::Encode(const NString& text) const {
  return mFastTable ? EncodeWithFastTable(text) : EncodeByPairs(text);
}

bool NEntityCoder::Keeps(char16_t unit) const {
  if (mFastTable) return !(unit < 256 && mFastTable->flags[unit]);
  for (int32_t i = 0; i < mCount; ++i)
    if (mTable[i].character == unit) return false;
  return true;
}

// Two walks: the first measures the result (and finds the common text that
// needs nothing), the second writes it into one block.
NString NEntityCoder::EncodeWithFastTable(const NString& text) const {
  const FastTable& table = *mFastTable;
  const int32_t length = text.Length();
  int64_t resultLength = length;
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i) {
      const char16_t unit = UnitValue(units[i]);
      if (unit < 256 && table.flags[unit]) resultLength += table.slots[unit].Length() - 1;
    }
  });
  if (resultLength == length) return text;
  if (resultLength > INT32_MAX) throw std::bad_alloc();

  NString result;
  result.Reserve(static_cast<int32_t>(resultLength));
  char16_t* out = result.WritableUnits();
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i) {
      const char16_t unit = UnitValue(units[i]);
      if (unit < 256 && table.flags[unit]) {
        const NString& entity = table.slots[unit];
        entity.VisitUnits(
            [&](const auto* entityUnits) { AppendRun(out, entityUnits, 0, entity.Length()); });
      } else {
        *out++ = unit;
      }
    }
  });
  result.SetLength(static_cast<int32_t>(resultLength));
  return result;
}

NString NEntityCoder::EncodeByPairs(const NString& text) const {
  NString result(text);
  for (int32_t i = 0; i < mCount; ++i)
    result.ReplaceAll(mTable[i].character, EntityText(mTable[i]));
  return result;
}

NString NEntityCoder::Decode(const NString& text) const {
  if (!HasAmpersand(text)) return text;
  NString result(text);
  DecodeInPlace(result);
  return result;
}

// One walk that writes the result as it goes, never ahead of what it reads: a
// replaced entity is never looked at again, so "&amp;lt;" gives "&lt;".
int32_t NEntityCoder::DecodeUnits(char16_t* units, int32_t length) const {
  int32_t i = 0;
  while (i < length && units[i] != u'&')
    ++i;
  char16_t* out = units + i;
  while (i < length) {
    if (units[i] != u'&') {
      *out++ = units[i++];
      continue;
    }
    const NEntityPair* match = nullptr;
    for (int32_t p = 0; p < mCount && !match; ++p) {
      const NEntityPair& pair = mTable[p];
      if (length - (i + 1) >= pair.nameLength &&
          CompareNoCase(units + i + 1, pair.name, pair.nameLength) == 0)
        match = &pair;
    }
    if (!match) {
      *out++ = u'&';
      ++i;
      continue;
    }
    *out++ = match->character;
    // The '&', the name and the one unit behind it, clipped to the text.
    const int32_t skip = 1 + match->nameLength + 1;
    i = length - i < skip ? length : i + skip;
  }
  return static_cast<int32_t>(out - units);
}

NString EncodeEntities(const NString& text) {
  static const NEntityCoder sharedCoder;
  return sharedCoder.Encode(text);
}
