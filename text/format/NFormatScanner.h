#pragma once
// Reads values back out of a text by a pattern of NFormat's placeholder syntax:
//
//   int32_t day = 0, month = 0, year = 0;
//   NFormatScanner scanner("{0}.{1}.{2}", text);
//   scanner.NextInt(day).NextInt(month).NextInt(year);
//   if (scanner.GetCount() == 3) ...
//
// The constructor captures the piece of text at each placeholder; the reads hand
// them out in argument-number order. A text that does not fit the pattern is no
// error: matching stops, and GetCount tells how many pieces were captured (and,
// after the reads, how many were read). A placeholder numbered outside 0 to 31
// still consumes its piece of text but is not captured.

#include <cstdint>

#include "text/format/NFormat.h"
#include "text/strings/NString.h"

class NFormatScanner {
public:
  // Raises NException "Formatting string ends in an argument specification."
  // when matching reaches a placeholder that the pattern ends inside.
  NFormatScanner(const NString& pattern, const NString& text);

  // Each read takes the capture at the read index while it is below the
  // captured count, and otherwise leaves value untouched.
  // An optional '-' and digits (hexadecimal for an 'x' placeholder); always
  // stores and advances.
  NFormatScanner& NextInt64(int64_t& value);
  // The same wrapping at 32, 16 and 8 bits. A capture without a '-' or digit
  // stores 0 and ends all further reads.
  NFormatScanner& NextInt(int32_t& value);
  NFormatScanner& NextInt16(int16_t& value);
  NFormatScanner& NextInt8(int8_t& value);
  // The capture through NString::ToDouble; always stores and advances.
  NFormatScanner& NextDouble(double& value);
  NFormatScanner& NextFloat(float& value);

  // Captures, lowered to the number of good reads by a failed integer read.
  int32_t GetCount() const { return mCapturedCount; }

private:
  struct Capture {
    NString text;
    uint8_t flags = 0; // NFormat::kHexadecimal, NFormat::kPlus
  };
  struct Integer {
    uint64_t value;
    bool consumed; // a '-' or a digit was read
  };

  template <class PatternUnit, class TextUnit>
  void Match(const NFormatUnits<PatternUnit>& pattern, const NFormatUnits<TextUnit>& text);
  void Store(int32_t number, uint8_t flags, int32_t start, int32_t end);
  // The capture at the read index, or null when no read is left.
  const Capture* Current() const;
  static Integer ReadInteger(const Capture& capture);
  template <class Int>
  NFormatScanner& NextNarrow(Int& value);

  // Declared before the text so that destruction releases the text first,
  // then the captures from the last to the first.
  Capture mCaptures[NFormat::kSlotCount];
  NString mText;
  int32_t mCapturedCount = 0;
  int32_t mReadIndex = 0;
};
