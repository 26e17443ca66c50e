#include "text/format/NFormat.h"

#include <cstring>

#include "core/containers/NException.h"

namespace {

constexpr int32_t kStagingRoom = 255; // literal units gathered before one append
constexpr int8_t kMaxWidth = 62;      // the widest padding NString::FromInt takes

bool IsDigit(char16_t unit) {
  return unit >= '0' && unit <= '9';
}

// An optional '-' and decimal digits within maxUnits units, starting at pos;
// pos moves past the units read.
template <class Unit>
int32_t ReadSmallNumber(const NFormatUnits<Unit>& pattern, int32_t& pos, int32_t maxUnits) {
  const int32_t end = pos + maxUnits;
  const bool negative = pattern.At(pos) == '-';
  if (negative) ++pos;
  int32_t value = 0;
  while (pos < end && IsDigit(pattern.At(pos)))
    value = value * 10 + (pattern.At(pos++) - '0');
  return negative ? -value : value;
}

// A literal's bytes stand for the units 0 to 255.
template <class Unit>
void WidenUnits(const Unit* source, int32_t count, char16_t* target) {
  for (int32_t i = 0; i < count; ++i)
    target[i] = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(source[i]));
}

int8_t DigitWidth(int8_t width) {
  return width < 0 ? 0 : width > kMaxWidth ? kMaxWidth : width;
}

} // namespace

template <class Unit>
int32_t NFormat::ReadPlaceholder(const NFormatUnits<Unit>& pattern, int32_t start, int32_t& number,
                                 Spec& spec) {
  int32_t pos = start;
  number = ReadSmallNumber(pattern, pos, 3);
  spec = Spec();
  for (;;) {
    const char16_t unit = pattern.At(pos++);
    switch (unit) {
    case 0:
      NException::Raise("Formatting string ends in an argument specification.");
    case '}':
      return pos;
    case 'x':
      spec.flags |= kHexadecimal;
      break;
    case '+':
      spec.flags |= kPlus;
      break;
    case ' ':
    case '0':
      spec.pad = static_cast<char>(unit);
      spec.width = static_cast<int8_t>(ReadSmallNumber(pattern, pos, 2));
      break;
    case '.': {
      // A negative precision is ignored.
      const int32_t precision = ReadSmallNumber(pattern, pos, 2);
      if (precision >= 0) spec.precision = static_cast<uint8_t>(precision);
      break;
    }
    default:
      break;
    }
  }
}

template int32_t NFormat::ReadPlaceholder(const NFormatUnits<char>&, int32_t, int32_t&, Spec&);
template int32_t NFormat::ReadPlaceholder(const NFormatUnits<char16_t>&, int32_t, int32_t&, Spec&);

void NFormat::Parse(const NString& pattern) {
  mResult = NString();
  mSlotCount = 0;
  mNextArgument = 0;
  pattern.VisitUnits(
      [&](const auto* units) { ParseUnits(MakeFormatUnits(units, pattern.Length())); });
}

template <class Unit>
void NFormat::ParseUnits(const NFormatUnits<Unit>& pattern) {
  char16_t staged[kStagingRoom];
  int32_t stagedCount = 0;
  auto stage = [&](char16_t unit) {
    if (stagedCount == kStagingRoom) {
      mResult.AppendUnits(staged, stagedCount);
      stagedCount = 0;
    }
    staged[stagedCount++] = unit;
  };

  int32_t pos = 0;
  for (char16_t unit; (unit = pattern.At(pos)) != 0;) {
    if (unit == '{' && pattern.At(pos + 1) == '{') {
      stage('{');
      pos += 2;
    } else if (unit == '{') {
      int32_t number;
      Spec spec;
      pos = ReadPlaceholder(pattern, pos + 1, number, spec);
      Place(number, spec, mResult.Length() + stagedCount);
    } else if (unit == '}') {
      // An escape: the unit after it is copied as it is. A closing brace that
      // ends the pattern has nothing to escape and is copied itself.
      const char16_t next = pattern.At(pos + 1);
      stage(next != 0 ? next : unit);
      pos += next != 0 ? 2 : 1;
    } else {
      stage(unit);
      ++pos;
    }
  }
  mResult.AppendUnits(staged, stagedCount);
}

void NFormat::Place(int32_t number, const Spec& spec, int32_t position) {
  if (number < 0 || number >= kSlotCount) return; // no slot to hold it: dropped
  for (; mSlotCount <= number; ++mSlotCount)
    mSlots[mSlotCount].position = -1;
  Slot& slot = mSlots[number];
  // A number named again moves to its last place and takes its last spec; its
  // order is counted afresh there.
  slot.position = -1;
  int8_t order = 0;
  for (int32_t i = 0; i < mSlotCount; ++i)
    if (mSlots[i].position == position) ++order;
  slot = Slot{position, spec.flags, spec.width, spec.pad, spec.precision, order};
}

const NFormat::Slot* NFormat::TakeSlot() {
  if (mNextArgument >= mSlotCount) return nullptr;
  const Slot& slot = mSlots[mNextArgument++];
  return slot.position < 0 ? nullptr : &slot;
}

void NFormat::Insert(const Slot& slot, const NString& text, bool plus) {
  const int32_t count = text.Length() + (plus ? 1 : 0);
  if (count == 0) return;
  const int32_t length = mResult.Length();
  const int32_t at = slot.position < length ? slot.position : length;
  mResult.Reserve(length + count);
  char16_t* units = mResult.WritableUnits();
  std::memmove(units + at + count, units + at, sizeof(char16_t) * (length - at + 1));
  char16_t* target = units + at;
  if (plus) *target++ = '+';
  text.VisitUnits([&](const auto* source) { WidenUnits(source, text.Length(), target); });
  mResult.SetLength(length + count);

  // Later arguments standing behind this one, or at the same place but after
  // it in the pattern, move with the text. Earlier numbers are filled already.
  for (int32_t i = static_cast<int32_t>(&slot - mSlots) + 1; i < mSlotCount; ++i) {
    Slot& later = mSlots[i];
    if (later.position > at || (later.position == at && later.order > slot.order))
      later.position += count;
  }
}

NFormat& NFormat::Arg(const NString& text) {
  if (const Slot* slot = TakeSlot()) Insert(*slot, text, false);
  return *this;
}

NFormat& NFormat::ArgInt(int64_t value) {
  if (const Slot* slot = TakeSlot()) {
    const int8_t base = slot->flags & kHexadecimal ? 16 : 10;
    Insert(*slot,
           NString::FromInt(value, base, DigitWidth(slot->width), static_cast<uint16_t>(slot->pad)),
           (slot->flags & kPlus) && value > 0);
  }
  return *this;
}

NFormat& NFormat::ArgUnsigned(uint64_t value) {
  if (const Slot* slot = TakeSlot()) {
    const int8_t base = slot->flags & kHexadecimal ? 16 : 10;
    const int8_t width = DigitWidth(slot->width);
    const uint16_t pad = static_cast<uint16_t>(slot->pad);
    NString digits;
    if (value <= static_cast<uint64_t>(INT64_MAX)) {
      digits = NString::FromInt(static_cast<int64_t>(value), base, width, pad);
    } else {
      // Beyond the signed range: all digits but the last fit an int64.
      const char16_t last = static_cast<char16_t>("0123456789ABCDEF"[value % base]);
      digits = NString::FromInt(static_cast<int64_t>(value / base), base,
                                static_cast<int8_t>(width > 0 ? width - 1 : 0), pad);
      digits.Append(NString::FromUnits(&last, 1));
    }
    Insert(*slot, digits, (slot->flags & kPlus) && value != 0);
  }
  return *this;
}

NFormat& NFormat::ArgDouble(double value) {
  if (const Slot* slot = TakeSlot()) {
    Insert(*slot, NString::FromDouble(value, static_cast<int8_t>(slot->precision)),
           (slot->flags & kPlus) && value > 1e-10);
  }
  return *this;
}
