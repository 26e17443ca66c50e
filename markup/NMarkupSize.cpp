/*
 * Turns attribute text into lengths, numbers and colours. Malformed text raises no error: digit
 * reading stops at the first foreign unit and keeps what it has.
 */
#include "markup/NMarkupSize.h"

#include <limits>

#include "gui/descriptions/NStandardNames.h"
#include "text/format/NColour.h"

namespace {

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

int32_t HexDigit(char16_t unit) {
  if (IsDigit(unit)) return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// The decimal digits from index on; a value past INT32_MAX stays there.
int32_t ReadDigits(const NString& text, int32_t index) {
  int64_t value = 0;
  // Checking after each digit keeps the 64-bit value far from overflow, however long the text is.
  for (; index < text.Length() && IsDigit(text.UnitAt(index)); ++index) {
    value = value * 10 + (text.UnitAt(index) - u'0');
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

bool HasPercent(const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) == u'%') return true;
  return false;
}

} // namespace

NMarkupSize ReadMarkupSize(const NString& text) {
  if (text.IsEmpty()) return {};
  // "50%" gives 50 percent and "12" gives 12 pixels. A leading minus is not a digit, so "-5" is
  // looked up as a metric name.
  if (IsDigit(text.UnitAt(0)))
    return {HasPercent(text) ? NMarkupSize::kPercent : NMarkupSize::kPixels, ReadDigits(text, 0), 0};
  const int32_t metric = StyleMetricFromName(text);
  return {NMarkupSize::kMetric, 0, metric < 0 ? 0 : metric};
}

int32_t ReadMarkupDecimal(const NString& text) {
  const bool negative = !text.IsEmpty() && text.UnitAt(0) == u'-';
  const int32_t value = ReadDigits(text, negative ? 1 : 0);
  // Negating cannot overflow, because ReadDigits stops at INT32_MAX.
  return negative ? -value : value;
}

uint8_t ReadMarkupHexByte(const NString& text) {
  const bool negative = !text.IsEmpty() && text.UnitAt(0) == u'-';
  uint8_t value = 0;
  for (int32_t i = negative ? 1 : 0; i < text.Length(); ++i) {
    const int32_t digit = HexDigit(text.UnitAt(i));
    if (digit < 0) break;
    // The cast keeps the low 8 bits, so "1FF" ends as 0xFF.
    value = static_cast<uint8_t>(value * 16 + digit);
  }
  // Negation wraps in 8 bits: "-1" gives 255.
  return negative ? static_cast<uint8_t>(-value) : value;
}

NColor ReadMarkupColour(const NString& text) {
  return NColor(ParseHexColor(text));
}
