#include "text/strings/NString.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/containers/NRounding.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NCharFilter.h"
#include "text/strings/NTextCompare.h"

template <int Room>
void NStringBase<Room>::Reserve(int32_t n) {
  if (n < 0) n = 0;
  const int32_t keep = n < mLength ? n : mLength;
  if (mKind == kInline) {
    if (n <= kInlineLimit) return;
    NStringBlock* block = NStringBlock::Allocate(n);
    char16_t* target = block->Units();
    for (int32_t i = 0; i < keep; ++i)
      target[i] = mStorage.units[i];
    target[keep] = 0;
    mKind = kShared;
    mStorage.heap = target;
    mLength = keep;
    return;
  }
  if (mKind == kShared) {
    NStringBlock* block = NStringBlock::Of(mStorage.heap);
    if (block->refCount.load(std::memory_order_acquire) < 2) {
      if (block->capacity < NStringBlock::SizeFor(n))
        mStorage.heap = NStringBlock::Grow(block, n)->Units();
      return;
    }
    // Shared: copy first, then drop our reference, so that another holder's
    // release cannot free the block while it is being read.
    const char16_t* source = mStorage.heap;
    ReserveEmpty(n);
    char16_t* target = WritableUnits();
    for (int32_t i = 0; i < keep; ++i)
      target[i] = source[i];
    SetLength(keep);
    NStringBlock::Release(block);
    return;
  }
  const char* source = mStorage.literal;
  ReserveEmpty(n);
  char16_t* target = WritableUnits();
  for (int32_t i = 0; i < keep; ++i)
    target[i] = static_cast<unsigned char>(source[i]);
  SetLength(keep);
}

template void NStringBase<4>::Reserve(int32_t);
template void NStringBase<24>::Reserve(int32_t);
template void NStringBase<60>::Reserve(int32_t);

int32_t NStringBlock::SizeFor(int32_t units) {
  const int64_t needed = 2 * static_cast<int64_t>(units) + 10;
  int64_t size = 16;
  while (size < needed)
    size <<= 1;
  if (size > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(size);
}

NStringBlock* NStringBlock::Allocate(int32_t units) {
  const int32_t size = SizeFor(units);
  void* memory = std::malloc(static_cast<size_t>(size));
  if (!memory) throw std::bad_alloc();
  NStringBlock* block = static_cast<NStringBlock*>(memory);
  block->capacity = size;
  new (&block->refCount) std::atomic<int32_t>(1);
  return block;
}

NStringBlock* NStringBlock::Grow(NStringBlock* block, int32_t units) {
  const int32_t size = SizeFor(units);
  // The block is private (count 1), so moving its bytes is safe.
  void* memory = std::realloc(static_cast<void*>(block), static_cast<size_t>(size));
  if (!memory) throw std::bad_alloc();
  NStringBlock* grown = static_cast<NStringBlock*>(memory);
  grown->capacity = size;
  return grown;
}

void NStringBlock::Release(NStringBlock* block) {
  if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(block);
}

NString NString::FromAnsi(const char* text) {
  NString result;
  result.CopyUnits(text, static_cast<int32_t>(std::strlen(text)));
  return result;
}

NString NString::FromWide(const char16_t* text) {
  int32_t n = 0;
  while (text[n] != 0)
    ++n;
  return FromUnits(text, n);
}

NString NString::FromUnits(const char16_t* units, int32_t n) {
  NString result;
  result.CopyUnits(units, n);
  return result;
}

NString& NString::AssignCString(const char* text) {
  *this = FromAnsi(text);
  return *this;
}

NString& NString::AssignLiteral(const char* text) {
  *this = FromLiteral(text, static_cast<int32_t>(std::strlen(text)));
  return *this;
}

// ---------------------------------------------------------------------------
// Number texts. They never depend on the process locale (a host may set any):
// to_chars and from_chars always use '.' and no grouping.

namespace {

constexpr char16_t kDigitUnits[] = u"0123456789ABCDEF";
// 64 binary digits of the most negative value and its sign.
constexpr int kMaxIntUnits = 65;
constexpr int kMaxIntWidth = 62; // a wider width is held to 62 digits

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The exponent part of a number text at p ("e-12" gives -12), 0 when there
// is none; its value saturates far beyond the range of a double.
int64_t ReadExponent(const char* p, const char* last) {
  if (p == last || (*p | 0x20) != 'e') return 0;
  ++p;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  int64_t exponent = 0;
  for (; p < last && IsDigit(*p); ++p)
    exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1000000);
  return negative ? -exponent : exponent;
}

// The power of ten of the leading significant digit of an unsigned decimal
// number text: "0.001" gives -3, "123e4" gives 6.
int64_t LeadingPowerOfTen(const char* p, const char* last) {
  int64_t power = -1;
  bool significant = false;
  for (; p < last && IsDigit(*p); ++p) {
    significant = significant || *p != '0';
    if (significant) ++power;
  }
  if (p < last && *p == '.') {
    for (++p; p < last && IsDigit(*p) && !significant; ++p) {
      significant = *p != '0';
      if (!significant) --power;
    }
    while (p < last && IsDigit(*p))
      ++p;
  }
  return power + ReadExponent(p, last);
}

// Reads an unsigned number at the start of text; 0.0 when there is none.
// from_chars leaves a number that does not fit a double unconverted: as the
// C conversion does, it becomes infinity from 1 up and 0 below.
double ReadUnsigned(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first == last || *first == '-') return 0.0; // a second sign is no number
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range)
    return LeadingPowerOfTen(first, read.ptr) >= 0 ? HUGE_VAL : 0.0;
  return read.ec == std::errc() ? value : 0.0;
}

// Units that may belong to a number: digits, point, comma, exponent signs and
// the letters of the exponent and of the infinity and not-a-number spellings.
bool MayBelongToNumber(char16_t unit) {
  return (unit >= '0' && unit <= '9') || ((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z') ||
         unit == '.' || unit == ',' || unit == '+' || unit == '-' || unit == '(' || unit == ')' ||
         unit == '_';
}

// The units of text from start that may form a number, as ASCII, every comma
// read as a point.
template <int Room>
std::string NumberCandidate(const NStringBase<Room>& text, int32_t start) {
  std::string candidate;
  for (int32_t i = start; i < text.Length() && MayBelongToNumber(text.UnitAt(i)); ++i)
    candidate += text.UnitAt(i) == ',' ? '.' : static_cast<char>(text.UnitAt(i));
  return candidate;
}

// The number the text begins with: white space (units 0 to 32) skipped, an
// optional sign, then what from_chars reads; 0.0 for no number.
template <int Room>
double ReadDouble(const NStringBase<Room>& text) {
  int32_t i = 0;
  while (i < text.Length() && text.UnitAt(i) <= 32)
    ++i;
  const char16_t sign = i < text.Length() ? text.UnitAt(i) : 0;
  if (sign == '+' || sign == '-') ++i;
  const double value = ReadUnsigned(NumberCandidate(text, i));
  return sign == '-' ? -value : value;
}

} // namespace

double NString::ToDouble() const {
  return ReadDouble(*this);
}

double NShortString::ToDouble() const {
  return ReadDouble(*this);
}

int32_t NString::PrintDouble(double value, int8_t decimals, char* out) {
  char* const last = out + kMaxNumberChars - 1;
  std::to_chars_result printed;
  if (decimals <= 0) {
    const double rounded = RoundHalfEven(value);
    if (FitsInt64(rounded)) return PrintDecimal(static_cast<int64_t>(rounded), out);
    // Beyond 64 bits, infinity and NaN: the fixed form without decimals.
    printed = std::to_chars(out, last, rounded, std::chars_format::fixed, 0);
  } else if (decimals < 10) {
    // Tiny values print as 0 without a sign; -0.004 still gives "-0.00".
    if (std::fabs(value) < 0.000001) value = 0.0;
    printed = std::to_chars(out, last, value, std::chars_format::fixed, decimals);
  } else {
    printed = std::to_chars(out, last, value, std::chars_format::general, decimals);
  }
  return static_cast<int32_t>(printed.ptr - out);
}

int32_t NString::PrintDecimal(int64_t value, char* out) {
  char digits[20]; // the 19 or 20 digits of the widest magnitudes
  char* first = std::end(digits);
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* next = out;
  if (value < 0) *next++ = '-';
  const auto count = static_cast<size_t>(std::end(digits) - first);
  std::memcpy(next, first, count);
  return static_cast<int32_t>(next + count - out);
}

NString NString::FromDouble(double value, int8_t decimals) {
  char text[kMaxNumberChars];
  const int32_t length = PrintDouble(value, decimals, text);
  return FromBytes(reinterpret_cast<const uint8_t*>(text), length);
}

NShortString NShortString::FromDouble(double value, int8_t decimals) {
  return NShortString(NString::FromDouble(value, decimals));
}

NString NString::FromInt(int64_t value, int8_t base, int8_t width, uint16_t pad) {
  char16_t text[kMaxIntUnits];
  char16_t* const end = text + kMaxIntUnits;
  char16_t* first = end;
  // Bases outside 2 to 16 have no digits; they are held to that range.
  const uint64_t radix = static_cast<uint64_t>(std::clamp<int>(base, 2, 16));
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--first = kDigitUnits[magnitude % radix];
    magnitude /= radix;
  } while (magnitude != 0);
  const int32_t digits = std::clamp<int>(width, 0, kMaxIntWidth);
  while (end - first < digits)
    *--first = pad;
  if (value < 0) *--first = u'-'; // the sign stands outside the width
  return FromUnits(first, static_cast<int32_t>(end - first));
}

NShortString NShortString::FromInt(int64_t value, int8_t base, int8_t width, uint16_t pad) {
  return NShortString(NString::FromInt(value, base, width, pad));
}

// ---------------------------------------------------------------------------
// In-place edits. Each makes the text private (MakeWritable or Reserve)
// before it writes, so a literal is widened and a shared block copied first.

namespace {

char16_t Widen(char unit) {
  return static_cast<unsigned char>(unit);
}
char16_t Widen(char16_t unit) {
  return unit;
}

char16_t FoldAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
}

// Copies the units of text to target, a literal's bytes widened.
template <int Room>
void CopyTextUnits(const NStringBase<Room>& text, char16_t* target) {
  text.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < text.Length(); ++i)
      target[i] = Widen(units[i]);
  });
}

int32_t SumOfLengths(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(sum);
}

template <int Room>
int32_t ReplaceUnit(NStringBase<Room>& text, uint16_t from, uint16_t to) {
  if (text.IsEmpty()) return 0;
  text.MakeWritable();
  char16_t* units = text.WritableUnits();
  int32_t replaced = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (units[i] != from) continue;
    units[i] = to;
    ++replaced;
  }
  return replaced;
}

// One pass that keeps, in order, the units for which keep answers true.
template <class Keep>
void KeepUnits(NString& text, Keep keep) {
  text.MakeWritable();
  char16_t* units = text.WritableUnits();
  int32_t kept = 0;
  for (int32_t i = 0; i < text.Length(); ++i)
    if (keep(units[i])) units[kept++] = units[i];
  text.SetLength(kept);
}

bool IsWhiteSpace(char16_t unit) {
  return unit <= 32;
}

// Units 1 to 8 and 11 to 31; tab and line feed stay.
bool IsRemovableControl(char16_t unit) {
  return unit >= 1 && unit <= 31 && unit != u'\t' && unit != u'\n';
}

} // namespace

void NString::StripAccents() {
  MakeWritable();
  char16_t* units = WritableUnits();
  for (int32_t i = 0; i < Length(); ++i)
    units[i] = StripAccent(units[i]);
}

void NString::Delete(int32_t index, int32_t count) {
  if (index < 0) return;
  count = std::min(count, mLength - index);
  if (count < 1) return;
  MakeWritable();
  char16_t* units = WritableUnits();
  // The tail moves down with its terminator.
  std::memmove(units + index, units + index + count,
               sizeof(char16_t) * (mLength - index - count + 1));
  mLength -= count;
}

void NString::Replace(int32_t index, int32_t count, const NString& text) {
  if (&text == this) return Replace(index, count, NString(text));
  Delete(index, count);
  const int32_t length = mLength;
  const int32_t n = text.Length();
  Reserve(SumOfLengths(length, n));
  // A negative index deletes nothing and inserts at the front.
  const int32_t at = std::clamp(index, 0, length);
  char16_t* units = WritableUnits();
  std::memmove(units + at + n, units + at, sizeof(char16_t) * (length - at + 1));
  CopyTextUnits(text, units + at);
  mLength = length + n;
}

int32_t NString::ReplaceAll(uint16_t unit, const NString& text) {
  if (&text == this) return ReplaceAll(unit, NString(text));
  const char16_t single = unit;
  const NString pattern = FromUnits(&single, 1);
  int32_t replaced = 0;
  // The search resumes behind the inserted text, so a text holding the unit
  // is not searched again.
  for (int32_t found = FindNoCase(pattern, 0); found >= 0;
       found = FindNoCase(pattern, found + text.Length())) {
    Replace(found, 1, text);
    ++replaced;
  }
  return replaced;
}

int32_t NString::ReplaceChar(uint16_t from, uint16_t to) {
  return ReplaceUnit(*this, from, to);
}

int32_t NShortString::ReplaceChar(uint16_t from, uint16_t to) {
  return ReplaceUnit(*this, from, to);
}

NString& NString::Append(const NString& text) {
  // An empty text leaves even a literal as it is.
  if (text.IsEmpty()) return *this;
  if (&text == this) return Append(NString(text));
  CopyTextUnits(text, Extend(text.Length()));
  return *this;
}

NString& NString::AppendUnits(const char16_t* units, int32_t count) {
  if (count > 0) std::memcpy(Extend(count), units, sizeof(char16_t) * count);
  return *this;
}

char16_t* NString::Extend(int32_t count) {
  const int32_t length = mLength;
  Reserve(SumOfLengths(length, count));
  SetLength(length + count);
  return WritableUnits() + length;
}

void NString::TrimLeft() {
  MakeWritable();
  const char16_t* units = WritableUnits();
  int32_t first = 0;
  while (first < mLength && IsWhiteSpace(units[first]))
    ++first;
  Delete(0, first);
}

void NString::TrimRight() {
  MakeWritable();
  const char16_t* units = WritableUnits();
  int32_t end = mLength;
  while (end > 0 && IsWhiteSpace(units[end - 1]))
    --end;
  SetLength(end);
}

void NString::RemoveWhitespace() {
  KeepUnits(*this, [](char16_t unit) { return !IsWhiteSpace(unit); });
}

void NString::RemoveControlCharacters() {
  KeepUnits(*this, [](char16_t unit) { return !IsRemovableControl(unit); });
}

void NString::KeepAlphanumeric() {
  KeepUnits(*this, [](char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'A' && unit <= u'Z');
  });
}

void NString::ToUpperAscii() {
  if (mLength == 0) return;
  MakeWritable();
  char16_t* units = WritableUnits();
  for (int32_t i = 0; i < mLength; ++i)
    if (units[i] >= u'a' && units[i] <= u'z') units[i] = static_cast<char16_t>(units[i] - 32);
}

void NString::Filter(const NCharFilter& filter) {
  KeepUnits(*this, [&](char16_t unit) { return filter.IsAllowed(unit); });
}

void NString::ToLower() {
  MakeWritable();
  char16_t* units = WritableUnits();
  for (int32_t i = 0; i < mLength; ++i)
    units[i] = FoldAscii(units[i]);
}

// ---------------------------------------------------------------------------
// Pieces, joining, search and comparison

namespace {

// Whether text matches the lower-cased pattern at index, ASCII case ignored.
template <class Unit>
bool MatchesAt(const Unit* text, int32_t index, const NString& pattern) {
  const char16_t* lowered = pattern.Units();
  for (int32_t k = 0; k < pattern.Length(); ++k)
    if (FoldAscii(Widen(text[index + k])) != lowered[k]) return false;
  return true;
}

// Whether text holds the pattern at index, unit for unit.
bool EqualsAt(const NString& text, int32_t index, const NString& pattern) {
  for (int32_t k = 0; k < pattern.Length(); ++k)
    if (text.UnitAt(index + k) != pattern.UnitAt(k)) return false;
  return true;
}

// Runs compare on the raw units of both texts from the given indices. The
// indices are held within the texts (at most at their terminators), and the
// comparisons stop at a terminator, so nothing beyond either text is read.
template <class Compare>
int32_t CompareRaw(const NString& a, int32_t index, const NString& b, int32_t otherIndex,
                   int32_t count, Compare compare) {
  const int32_t i = std::clamp(index, 0, a.Length());
  const int32_t j = std::clamp(otherIndex, 0, b.Length());
  return a.VisitUnits([&](const auto* x) {
    return b.VisitUnits([&](const auto* y) { return compare(x + i, y + j, count); });
  });
}

} // namespace

NString NString::TrimmedOfControls() const {
  int32_t first = 0;
  int32_t end = mLength;
  while (first < end && UnitAt(first) <= 32)
    ++first;
  while (end > first && UnitAt(end - 1) <= 32)
    --end;
  return first == 0 && end == mLength ? *this : Mid(first, end - first);
}

int64_t NString::LeadingInteger(int32_t index) const {
  int32_t i = index;
  const bool negative = i < mLength && UnitAt(i) == u'-';
  if (negative) ++i;
  int64_t number = 0;
  for (; i < mLength && UnitAt(i) >= u'0' && UnitAt(i) <= u'9'; ++i)
    number = std::min<int64_t>(number * 10 + (UnitAt(i) - u'0'), INT32_MAX);
  return negative ? -number : number;
}

NString NString::Mid(int32_t start, int32_t count) const {
  start = std::max(start, 0);
  const int32_t n = std::min(count, mLength - start);
  if (n < 1) return NString();
  if (n == mLength) return *this; // the whole text: a long one shares its block
  NString piece;
  VisitUnits([&](const auto* units) { piece.CopyUnits(units + start, n); });
  return piece;
}

NString NString::Abbreviate(const NString& text, int32_t limit) {
  if (limit >= text.Length()) return text;
  std::vector<NString> words;
  int32_t total = 0;
  for (int32_t c = 0; c < text.Length();) {
    if (text.UnitAt(c) <= u' ') {
      ++c;
      continue;
    }
    int32_t end = c + 1;
    while (end < text.Length() && text.UnitAt(end) > u' ')
      ++end;
    NString word = text.Mid(c, end - c);
    const char16_t first = word.UnitAt(0);
    if (first >= u'a' && first <= u'z') {
      word.MakeWritable();
      word.WritableUnits()[0] = static_cast<char16_t>(first - u'a' + u'A');
    }
    total += word.Length();
    words.push_back(std::move(word));
    c = end;
  }
  // Each word cut to cut units (INT32_MAX: whole), joined.
  const auto join = [&](int32_t cut) {
    NString joined;
    for (const NString& word : words)
      joined.Append(word.Mid(0, cut));
    return joined;
  };
  if (limit >= total) return join(INT32_MAX);
  int32_t longest = 0;
  for (const NString& word : words)
    longest = std::max(longest, word.Length());
  int32_t cut = longest;
  while (cut > 1) {
    --cut;
    int32_t sum = 0;
    for (const NString& word : words)
      sum += std::min(cut, word.Length());
    if (sum <= limit) return join(cut);
  }
  return join(1).Mid(0, limit);
}

void NString::Split(uint16_t separator, NStringArray& array, const NString& filler) const {
  int32_t c = 0;
  while (c < mLength) {
    for (; UnitAt(c) == separator; ++c) {
      array.Add(filler);
      if (c + 1 == mLength) return; // a trailing separator ends no further piece
    }
    int32_t next = c + 1;
    while (next < mLength && UnitAt(next) != separator)
      ++next;
    array.Add(Mid(c, next - c));
    c = next + 1;
  }
}

NString JoinWithDash(const NString& first, const NString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  NString joined(first);
  const int32_t n = joined.Length();
  if (n < 2 || joined.UnitAt(n - 2) != u'-' || joined.UnitAt(n - 1) != u' ') joined.Append(" - ");
  joined.Append(second);
  return joined;
}

bool EqualsNoCase(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

int32_t CompareNaturalNoCase(const NString& a, const NString& b) {
  return a.VisitUnits([&b](const auto* unitsA) {
    return b.VisitUnits(
        [unitsA](const auto* unitsB) { return CompareNaturalNoCase(unitsA, unitsB, kNWholeText); });
  });
}

// An empty pattern is found at the start, held to 0 .. length.
int32_t NString::Find(const NString& pattern, int32_t start) const {
  if (start > mLength) return -1;
  for (int32_t i = std::max(start, 0); i <= mLength - pattern.Length(); ++i)
    if (EqualsAt(*this, i, pattern)) return i;
  return -1;
}

// An empty pattern is found at the start, held to 0 .. length.
int32_t NString::FindNoCase(NString pattern, int32_t start) const {
  if (start > mLength) return -1;
  pattern.ToLower();
  return VisitUnits([&](const auto* units) -> int32_t {
    for (int32_t i = std::max(start, 0); i <= mLength - pattern.Length(); ++i)
      if (MatchesAt(units, i, pattern)) return i;
    return -1;
  });
}

// An empty pattern is found at from, held to the length; -1 for from below 0.
int32_t NString::FindLast(NString pattern, int32_t from) const {
  pattern.ToLower();
  return VisitUnits([&](const auto* units) -> int32_t {
    for (int32_t i = std::min(from, mLength - pattern.Length()); i >= 0; --i)
      if (MatchesAt(units, i, pattern)) return i;
    return -1;
  });
}

int32_t NString::CompareSubNoCase(int32_t index, const NString& other, int32_t otherIndex,
                                  int32_t count) const {
  return CompareRaw(*this, index, other, otherIndex, count,
                    [](const auto* a, const auto* b, int32_t n) { return CompareNoCase(a, b, n); });
}

int32_t NString::CompareSubNoAccent(int32_t index, const NString& other, int32_t otherIndex,
                                    int32_t count) const {
  return CompareRaw(
      *this, index, other, otherIndex, count,
      [](const auto* a, const auto* b, int32_t n) { return CompareNoAccent(a, b, n); });
}
