#pragma once
// Counted UTF-16 texts with three storage kinds: a borrowed 8-bit literal, units
// inline in the record, or a shared copy-on-write heap block.
//
// NString (59 units inline), NShortString (23) and NTinyString (3) share one
// scheme, NStringBase<Room>, where Room counts the inline units with the
// terminator. A record holds no pointer into itself, so arrays may relocate
// strings by plain byte copies.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/memory/NRelocatable.h"

class NBuffer;
class NCharFilter;
class NStringArray;
class NVariant;

// The heap block in front of the units of a kind-2 string.
struct NStringBlock {
  int32_t capacity;              // bytes of the whole block, these 8 included
  std::atomic<int32_t> refCount; // holders of the block

  char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
  static NStringBlock* Of(const char16_t* units) {
    return reinterpret_cast<NStringBlock*>(const_cast<char16_t*>(units)) - 1;
  }
  // Smallest power of two of at least 2n + 10 bytes (header, n units, terminator).
  static int32_t SizeFor(int32_t units);
  // A new block for `units` units with a reference count of 1. Raises
  // std::bad_alloc when memory is exhausted.
  static NStringBlock* Allocate(int32_t units);
  // Grows a private block (count 1) to hold `units` units; may move it.
  static NStringBlock* Grow(NStringBlock* block, int32_t units);
  static void Release(NStringBlock* block);
};
static_assert(sizeof(NStringBlock) == 8);

template <int Room>
class NStringBase {
  static_assert(Room >= 4 && Room % 4 == 0, "the inline area must cover the pointer");

public:
  enum Kind : int32_t { kLiteral = 0, kInline = 1, kShared = 2 };
  static constexpr int32_t kInlineLimit = Room - 1; // longest inline text

  NStringBase() : mLength(0), mKind(kLiteral) { mStorage.literal = ""; }
  // A string literal is borrowed, never copied.
  // Usable at compile time, so that records holding literal names can be constants.
  template <size_t N>
  constexpr NStringBase(const char (&literal)[N])
      : NStringBase(BorrowTag{}, literal, LiteralLength(literal, N)) {}
  // A writable array is a buffer, not a literal: it would be borrowed while
  // its bytes change or go. Copy it with FromAnsi.
  template <size_t N>
  NStringBase(char (&buffer)[N]) = delete;
  // A UTF-16 literal is copied (inline when short).
  template <size_t N>
  NStringBase(const char16_t (&units)[N]) : NStringBase() {
    CopyUnits(units, LiteralLength(units, N));
  }
  NStringBase(const NStringBase& other) { CopyFrom(other); }
  template <int OtherRoom>
  NStringBase(const NStringBase<OtherRoom>& other) {
    CopyFrom(other);
  }
  NStringBase(NStringBase&& other) noexcept : mLength(other.mLength), mKind(other.mKind) {
    mStorage = other.mStorage;
    other.SetEmptyLiteral();
  }
  constexpr ~NStringBase() { Release(); }

  NStringBase& operator=(const NStringBase& other) { return Assign(other); }
  template <int OtherRoom>
  NStringBase& operator=(const NStringBase<OtherRoom>& other) {
    return Assign(other);
  }
  NStringBase& operator=(NStringBase&& other) noexcept {
    if (this != &other) {
      Release();
      mLength = other.mLength;
      mKind = other.mKind;
      mStorage = other.mStorage;
      other.SetEmptyLiteral();
    }
    return *this;
  }

  // Replaces the text by a copy of `other` by the copy rule; self-assignment
  // and assignment from a holder of the same block keep the text intact.
  template <int OtherRoom>
  NStringBase& Assign(const NStringBase<OtherRoom>& other) {
    if (static_cast<const void*>(&other) == static_cast<const void*>(this)) return *this;
    NStringBase copy(other); // secures the source before the old text goes
    *this = static_cast<NStringBase&&>(copy);
    return *this;
  }

  // Borrows an 8-bit text that outlives the string (pointer and length known).
  static NStringBase FromLiteral(const char* text, int32_t length) {
    return NStringBase(BorrowTag{}, text, length);
  }
  // A private copy of n bytes, each widened to the unit 0 to 255 (inline when
  // they fit).
  static NStringBase FromBytes(const uint8_t* bytes, int32_t n) {
    NStringBase text;
    text.CopyUnits(bytes, n);
    return text;
  }
  // Becomes FromBytes(bytes, n), a short text built right in this record. A
  // failed allocation leaves the text as it was.
  void AssignBytes(const uint8_t* bytes, int32_t n) {
    if (n > kInlineLimit) {
      *this = FromBytes(bytes, n);
      return;
    }
    Release();
    CopyUnits(bytes, n);
  }
  // AssignBytes for a text that fits inline (n <= kInlineLimit), widening
  // all Room bytes at bytes in one fixed-length pass: the caller has that many
  // bytes, and the units past the terminator are never read.
  void AssignInlineBytes(const uint8_t* bytes, int32_t n) {
    Release();
    for (int32_t i = 0; i < Room; ++i)
      mStorage.units[i] = bytes[i];
    mStorage.units[n] = 0;
    mLength = n;
    mKind = kInline;
  }

  int32_t Length() const { return mLength; }
  bool IsEmpty() const { return mLength == 0; }
  Kind GetKind() const { return static_cast<Kind>(mKind); }
  bool IsLiteral() const { return mKind == kLiteral; }
  // The bytes of a literal; null for other kinds.
  const char* LiteralBytes() const { return mKind == kLiteral ? mStorage.literal : nullptr; }
  // The UTF-16 units of an inline or heap text, terminated; null for a literal.
  const char16_t* Units() const {
    return mKind == kInline ? mStorage.units : mKind == kShared ? mStorage.heap : nullptr;
  }
  // The unit at index (0 <= index <= Length(); index Length() reads the terminator).
  char16_t UnitAt(int32_t index) const {
    return mKind == kLiteral
               ? static_cast<char16_t>(static_cast<unsigned char>(mStorage.literal[index]))
               : Units()[index];
  }
  // Calls f with the raw terminated units: const char* for a literal, else
  // const char16_t*.
  template <class F>
  decltype(auto) VisitUnits(F&& f) const {
    if (mKind == kLiteral) return f(mStorage.literal);
    return f(Units());
  }
  // Holders of the heap block, 0 for literal and inline texts.
  int32_t SharedCount() const {
    return mKind == kShared ? NStringBlock::Of(mStorage.heap)->refCount.load() : 0;
  }
  // Size in bytes of the heap block, 0 for literal and inline texts.
  int32_t BlockCapacity() const {
    return mKind == kShared ? NStringBlock::Of(mStorage.heap)->capacity : 0;
  }

  // Makes the text private and writable with room for n units plus the
  // terminator; keeps min(n, length) units of a text that was not private.
  void Reserve(int32_t n);
  // Reserve with the current length: widens a literal, separates a shared block.
  void MakeWritable() { Reserve(mLength); }
  // Units of a private text; valid after Reserve or MakeWritable.
  char16_t* WritableUnits() { return mKind == kInline ? mStorage.units : mStorage.heap; }
  // Sets the length of a private text and writes its terminator; the caller
  // has reserved room for n units.
  void SetLength(int32_t n) {
    mLength = n;
    WritableUnits()[n] = 0;
  }

  // Exact unit-by-unit equality, whatever the kinds.
  template <int OtherRoom>
  bool operator==(const NStringBase<OtherRoom>& other) const {
    if (mLength != other.Length()) return false;
    for (int32_t i = 0; i < mLength; ++i)
      if (UnitAt(i) != other.UnitAt(i)) return false;
    return true;
  }

protected:
  struct BorrowTag {};
  constexpr NStringBase(BorrowTag, const char* text, int32_t length)
      : mLength(length), mKind(kLiteral) {
    mStorage.literal = text;
  }

  template <class Unit>
  static constexpr int32_t LiteralLength(const Unit* text, size_t room) {
    size_t n = 0;
    while (n + 1 < room && text[n] != 0)
      ++n;
    return static_cast<int32_t>(n);
  }

  void SetEmptyLiteral() {
    mLength = 0;
    mKind = kLiteral;
    mStorage.literal = "";
  }
  constexpr void Release() {
    if (mKind == kShared) NStringBlock::Release(NStringBlock::Of(mStorage.heap));
  }
  // Gives a record that holds nothing to release private, empty storage with
  // room for n units. The block is taken before any field changes, so a
  // failed allocation leaves the record as it was.
  void ReserveEmpty(int32_t n) {
    if (n <= kInlineLimit) {
      mLength = 0;
      mKind = kInline;
      mStorage.units[0] = 0;
    } else {
      char16_t* units = NStringBlock::Allocate(n)->Units();
      mLength = 0;
      mKind = kShared;
      mStorage.heap = units;
      units[0] = 0;
    }
  }
  // Fills an empty record with a private copy of n units (inline when they fit).
  template <class Unit>
  void CopyUnits(const Unit* units, int32_t n);
  // Fills an empty record by the copy rule.
  template <int OtherRoom>
  void CopyFrom(const NStringBase<OtherRoom>& other);

  template <int>
  friend class NStringBase;

  int32_t mLength;
  int32_t mKind;
  union Storage {
    const char* literal;
    char16_t* heap;
    char16_t units[Room];
  } mStorage;
};

using NTinyStringBase = NStringBase<4>;
using NShortStringBase = NStringBase<24>;

// The framework's text type.
class NString : public NStringBase<60> {
public:
  using NStringBase::NStringBase;
  NString() = default;
  NString(const NStringBase& other) : NStringBase(other) {}
  NString(NStringBase&& other) noexcept : NStringBase(static_cast<NStringBase&&>(other)) {}
  using NStringBase::operator=;

  static NString FromLiteral(const char* text, int32_t length) {
    return NString(NStringBase::FromLiteral(text, length));
  }
  // A widened copy of a zero-terminated 8-bit text.
  static NString FromAnsi(const char* text);
  // A copy of a zero-terminated UTF-16 text.
  static NString FromWide(const char16_t* text);
  // A copy of n UTF-16 units.
  static NString FromUnits(const char16_t* units, int32_t n);
  template <int OtherRoom>
  static NString CopyFromShort(const NStringBase<OtherRoom>& other) {
    return NString(other);
  }

  NString& AssignCString(const char* text);
  // Borrows a zero-terminated 8-bit text that outlives the string.
  NString& AssignLiteral(const char* text);

  // Accent folding: replaces every accented unit by its base letter.
  void StripAccents();

  // In-place edits. Out-of-range positions and counts are clipped; none of
  // them raises.
  void Delete(int32_t index, int32_t count);
  void Replace(int32_t index, int32_t count, const NString& text);
  // Inserts text before the unit at index; past the end it appends.
  void Insert(int32_t index, const NString& text) { Replace(index, 0, text); }
  // Replaces every occurrence of unit (ASCII case ignored); returns how many.
  int32_t ReplaceAll(uint16_t unit, const NString& text);
  // Replaces every unit equal to from (case counts); returns how many.
  int32_t ReplaceChar(uint16_t from, uint16_t to);
  NString& Append(const NString& text);
  // Appends count units (not of this text); a text past INT32_MAX units
  // raises std::bad_alloc and is left as it was.
  NString& AppendUnits(const char16_t* units, int32_t count);
  // Lengthens the text by count units and returns the first of them for the
  // caller to fill; raises like AppendUnits.
  char16_t* Extend(int32_t count);
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  void RemoveControlCharacters();
  void ToLower();
  // Keeps the ASCII letters and digits only.
  void KeepAlphanumeric();
  // a-z to A-Z; every other unit stays.
  void ToUpperAscii();
  void Filter(const NCharFilter& filter);

  NString Mid(int32_t start, int32_t count) const;
  // The text without the units of code 32 and below at both ends.
  NString TrimmedOfControls() const;
  // The decimal number at index: an optional '-', then the digits up to the
  // first other unit, held at INT32_MAX; 0 without digits.
  int64_t LeadingInteger(int32_t index) const;
  // Shortens a name to at most limit units for hosts with short name fields:
  // the words (split at units up to 32, initials raised to capitals) joined
  // without spaces, then each word cut to one common length, then only the
  // initials. A text that fits is returned as it is.
  static NString Abbreviate(const NString& text, int32_t limit);
  // Appends the pieces between separators to array; filler stands for an
  // empty piece.
  void Split(uint16_t separator, NStringArray& array, const NString& filler) const;

  // The first index at or after start where the pattern occurs, units
  // compared exactly whatever the kinds of the two texts; -1 when none.
  int32_t Find(const NString& pattern, int32_t start) const;
  // Searches ignore ASCII case; -1 when the pattern is not found.
  int32_t FindNoCase(NString pattern, int32_t start) const;
  int32_t FindLast(NString pattern, int32_t from) const;

  // Compares up to count units from index with other from otherIndex: the
  // difference of the first folded units that differ, else 0.
  int32_t CompareSubNoCase(int32_t index, const NString& other, int32_t otherIndex,
                           int32_t count) const;
  int32_t CompareSubNoAccent(int32_t index, const NString& other, int32_t otherIndex,
                             int32_t count) const;

  // Number texts, always in the C locale.
  double ToDouble() const;
  static NString FromDouble(double value, int8_t decimals);
  static NString FromInt(int64_t value, int8_t base, int8_t width, uint16_t pad);
  // The same texts as ASCII bytes, without a terminator, for writers that
  // put numbers straight into their output: out has room for
  // kMaxNumberChars bytes (the widest double in fixed notation, 309 digits,
  // the point, 9 decimals and the sign, and 127 significant digits in the
  // general form); each returns the count written.
  static constexpr int32_t kMaxNumberChars = 400;
  // FromDouble(value, decimals)'s text.
  static int32_t PrintDouble(double value, int8_t decimals, char* out);
  // FromInt(value, 10, 0, u' ')'s text.
  static int32_t PrintDecimal(int64_t value, char* out);

  // Byte forms (core/containers/NBuffer.h). With terminate a zero byte, or a zero unit for
  // ToWide, follows the text and counts in the size.
  // The UTF-8 bytes, owned (text/strings/NUtf8.cpp).
  NBuffer ToUtf8(bool terminate) const;
  static NString FromUtf8(const NBuffer& bytes);
  // 8-bit bytes: a literal's own bytes borrowed, else an owned copy with units
  // from 256 folded to their base letter and cut to 8 bits (text/strings/NStringConversion.cpp).
  NBuffer ToAnsi(bool terminate) const;
  // UTF-16 units: an inline or heap text's own units borrowed (valid while the
  // string lives unchanged), a literal widened into an owned copy.
  NBuffer ToWide(bool terminate) const;
};

// "first - second", the composed name of a parameter or group.
NString JoinWithDash(const NString& first, const NString& second);

// Whole texts equal but for accents and ASCII case; reads no unit past either
// length, so a borrowed text need not be terminated.
bool EqualsNoCase(const NString& a, const NString& b);
// Whole texts in natural order without case and accents (CompareNaturalNoCase
// of text/strings/NTextCompare.h), picking the overload by the two texts' kinds.
int32_t CompareNaturalNoCase(const NString& a, const NString& b);

class NShortString : public NShortStringBase {
public:
  using NStringBase::NStringBase;
  NShortString() = default;
  NShortString(const NStringBase& other) : NStringBase(other) {}
  NShortString(NStringBase&& other) noexcept : NStringBase(static_cast<NStringBase&&>(other)) {}
  using NStringBase::operator=;

  template <int OtherRoom>
  void CopyFrom(const NStringBase<OtherRoom>& other) {
    Assign(other);
  }

  int32_t ReplaceChar(uint16_t from, uint16_t to);
  double ToDouble() const;
  static NShortString FromDouble(double value, int8_t decimals);
  static NShortString FromInt(int64_t value, int8_t base, int8_t width, uint16_t pad);
};

class NTinyString : public NTinyStringBase {
public:
  using NStringBase::NStringBase;
  NTinyString() = default;
  NTinyString(const NStringBase& other) : NStringBase(other) {}
  NTinyString(NStringBase&& other) noexcept : NStringBase(static_cast<NStringBase&&>(other)) {}
  using NStringBase::operator=;

  // The text form of a variant (core/containers/NVariant.h) by the copy rule
  // (text/strings/NStringConversion.cpp).
  void AssignVariantText(const NVariant& variant);
};

// A text's record holds no pointer into itself (the kind tells inline units
// from a pointer), so arrays may move texts as bytes.
template <int Room>
struct NIsRelocatable<NStringBase<Room>> : std::true_type {};
template <>
struct NIsRelocatable<NString> : std::true_type {};
template <>
struct NIsRelocatable<NShortString> : std::true_type {};
template <>
struct NIsRelocatable<NTinyString> : std::true_type {};

static_assert(sizeof(NString) == 128);
static_assert(sizeof(NShortString) == 56);
static_assert(sizeof(NTinyString) == 16);

// ---------------------------------------------------------------------------

template <int Room>
template <class Unit>
void NStringBase<Room>::CopyUnits(const Unit* units, int32_t n) {
  char16_t* target;
  if (n <= kInlineLimit) {
    mKind = kInline;
    target = mStorage.units;
  } else {
    NStringBlock* block = NStringBlock::Allocate(n);
    mKind = kShared;
    mStorage.heap = target = block->Units();
  }
  for (int32_t i = 0; i < n; ++i)
    target[i] = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
  target[n] = 0;
  mLength = n;
}

template <int Room>
template <int OtherRoom>
void NStringBase<Room>::CopyFrom(const NStringBase<OtherRoom>& other) {
  mLength = 0;
  mKind = kLiteral;
  if constexpr (Room == OtherRoom) {
    if (other.mKind == kInline) {
      // The same inline area: one block copy in place of a loop over the units.
      std::memcpy(&mStorage, &other.mStorage, sizeof mStorage);
      mKind = kInline;
      mLength = other.mLength;
      return;
    }
  }
  if (other.mKind == kLiteral) {
    mStorage.literal = other.mStorage.literal;
    mLength = other.mLength;
  } else if (other.mKind == kShared && other.mLength > kInlineLimit) {
    NStringBlock::Of(other.mStorage.heap)->refCount.fetch_add(1, std::memory_order_relaxed);
    mKind = kShared;
    mStorage.heap = other.mStorage.heap;
    mLength = other.mLength;
  } else {
    CopyUnits(other.Units(), other.mLength);
  }
}
