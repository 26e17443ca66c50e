#include "text/NString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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
constexpr int kMaxIntWidth = 62;
// The widest double in fixed notation (309 digits, the point, 9 decimals,
// the sign) and 127 significant digits in the general form both fit.
constexpr int kMaxDoubleChars = 400;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Nearest integer, ties to even, without the floating-point environment that
// a host may have changed. NaN stays NaN.
double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double rest = value - down; // exact: below 2^52 rest < 1, above it 0
  if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) return down + 1.0;
  return down;
}

bool FitsInt64(double value) {
  return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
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

NString NString::FromDouble(double value, int8_t decimals) {
  char text[kMaxDoubleChars];
  char* const last = text + kMaxDoubleChars - 1; // room for the zero byte
  std::to_chars_result printed;
  if (decimals <= 0) {
    const double rounded = RoundHalfEven(value);
    if (FitsInt64(rounded)) return FromInt(static_cast<int64_t>(rounded), 10, 0, u' ');
    // Beyond 64 bits, infinity and NaN: the fixed form without decimals.
    printed = std::to_chars(text, last, rounded, std::chars_format::fixed, 0);
  } else if (decimals < 10) {
    // Tiny values print as 0 without a sign; -0.004 still gives "-0.00".
    if (std::fabs(value) < 0.000001) value = 0.0;
    printed = std::to_chars(text, last, value, std::chars_format::fixed, decimals);
  } else {
    printed = std::to_chars(text, last, value, std::chars_format::general, decimals);
  }
  *printed.ptr = 0;
  return FromAnsi(text);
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
