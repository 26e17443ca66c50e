#include "text/strings/NCharFilter.h"

namespace {

bool IsDigit(uint16_t unit) {
  return unit >= '0' && unit <= '9';
}

// Clearing bit 5 maps 'a'..'z' onto 'A'..'Z'; no other unit lands there.
bool IsAsciiLetter(uint16_t unit) {
  const uint16_t upper = unit & ~uint16_t{0x20};
  return upper >= 'A' && upper <= 'Z';
}

class AnyFilter final : public NCharFilter {
public:
  bool IsAllowed(uint16_t) const override { return true; }
  uint8_t GetKeyGroups() const override { return 23; }
};

class LetterDigitFilter final : public NCharFilter {
public:
  bool IsAllowed(uint16_t unit) const override { return IsDigit(unit) || IsAsciiLetter(unit); }
  uint8_t GetKeyGroups() const override { return 3; }
};

// Units are judged one by one: the users check the sign's position themselves.
class IntegerFilter final : public NCharFilter {
public:
  bool IsAllowed(uint16_t unit) const override { return IsDigit(unit) || unit == '-'; }
  uint8_t GetKeyGroups() const override { return 2; }
};

// A comma passes as a decimal point, as the number readers take it.
class DecimalFilter final : public NCharFilter {
public:
  bool IsAllowed(uint16_t unit) const override {
    return IsDigit(unit) || unit == '-' || unit == '.' || unit == ',';
  }
  uint8_t GetKeyGroups() const override { return 6; }
};

constexpr AnyFilter kAnyFilter;
constexpr LetterDigitFilter kLetterDigitFilter;
constexpr IntegerFilter kIntegerFilter;
constexpr DecimalFilter kDecimalFilter;

} // namespace

const NCharFilter& AnyCharFilter = kAnyFilter;
const NCharFilter& LetterDigitCharFilter = kLetterDigitFilter;
const NCharFilter& IntegerCharFilter = kIntegerFilter;
const NCharFilter& DecimalCharFilter = kDecimalFilter;
