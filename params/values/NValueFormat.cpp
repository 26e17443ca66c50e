/*
 * Turns numbers into display texts and back through a format text. Both directions run through one
 * helper each, which builds the formatter or scanner, lets a lambda pass the single number, and
 * turns an NException into an empty text or false. Integer scanning runs up to three passes over
 * the same text, because each kind of read reveals something the others do not.
 */
#include "params/values/NValueFormat.h"

#include <cmath>
#include <limits>

#include "core/containers/NException.h"
#include "text/format/NFormat.h"
#include "text/format/NFormatScanner.h"

namespace {

template <class Fill>
NString FormatOrEmpty(const NString& format, Fill fill) {
  // The try block covers parsing the format, passing the argument and building the text, so a
  // failure in any of them gives the same empty result.
  try {
    NFormat formatter(format);
    fill(formatter);
    return formatter.GetText();
  } catch (const NException&) {
    return NString();
  }
}

template <class Read>
bool ScanOne(const NString& format, const NString& text, Read read) {
  try {
    NFormatScanner scanner(format, text);
    if (scanner.GetCount() != 1) return false;
    read(scanner);
    // The count is tested again because the read itself can reject the capture; only then is the
    // number accepted.
    return scanner.GetCount() == 1;
  } catch (const NException&) {
    return false;
  }
}

} // namespace

NString FormatInteger(const NString& format, int64_t value) {
  return FormatOrEmpty(format, [&](NFormat& formatter) { formatter.ArgInt(value); });
}

NString FormatDouble(const NString& format, double value) {
  return FormatOrEmpty(format, [&](NFormat& formatter) { formatter.ArgDouble(value); });
}

bool ScanInteger(const NString& format, const NString& text, int64_t& value) {
  // The 32-bit read rejects a capture without a digit; the 64-bit one, which
  // accepts anything, gives the number with less wrapping.
  int32_t narrow = 0;
  if (!ScanOne(format, text, [&](NFormatScanner& scanner) { scanner.NextInt(narrow); }))
    return false;
  if (!ScanOne(format, text, [&](NFormatScanner& scanner) { scanner.NextInt64(value); }))
    return false;
  // That read wraps beyond 64 bits, by a multiple of 2^64, where the same
  // capture read as a double stays near the number: it then saturates.
  double number = 0;
  // Text for 2^64 + 5 wraps to 5 while the double stays near 1.8e19, so the result becomes the
  // int64 maximum. The gap of 2^32 leaves room for the double's rounding: 2^63 - 1 also reads as
  // 2^63 but differs by nothing and is kept.
  if (ScanDouble(format, text, number) && std::fabs(number) >= 0x1p63 &&
      std::fabs(double(value) - number) > 0x1p32)
    value = number < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return true;
}

bool ScanDouble(const NString& format, const NString& text, double& value) {
  return ScanOne(format, text, [&](NFormatScanner& scanner) { scanner.NextDouble(value); });
}

// "-12ab" gives -12; a leading '+' or space stops the loop at once and gives 0.
int64_t ReadLeadingInteger(const NString& text) {
  const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
  // 2^63 is the magnitude of the lowest int64 and one more than the highest, so it serves as the
  // bound for both signs.
  constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  uint64_t magnitude = 0;
  for (int32_t i = negative ? 1 : 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit < u'0' || unit > u'9') break;
    magnitude = magnitude * 10 + (unit - u'0');
    if (magnitude >= limit) {
      magnitude = limit;
      break;
    }
  }
  // 2^63 does not fit in an int64, so it is mapped to the lowest value directly instead of being
  // cast and negated.
  if (negative)
    return magnitude == limit ? std::numeric_limits<int64_t>::min()
                              : -static_cast<int64_t>(magnitude);
  return magnitude == limit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}
