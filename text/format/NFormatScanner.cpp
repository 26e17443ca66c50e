/*
 * Walks pattern and text side by side once, in the constructor, and cuts out the piece of text
 * standing at each placeholder, filed under its argument number. The reads then convert these
 * pieces in number order, sharing one read index and one captured count. Every read asks Current
 * first, so lowering the count to the read index, as a failed narrow read does, turns all later
 * reads into no-ops.
 */
#include "text/format/NFormatScanner.h"

namespace {

bool IsWhitespace(char16_t unit) {
  return unit >= 1 && unit <= 32;
}

// The value of a digit in base 10 or 16, or -1.
int32_t DigitValue(char16_t unit, bool hexadecimal) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (!hexadecimal) return -1;
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  return -1;
}

// The end of the piece captured from start: up to the delimiter, or up to the
// next whitespace when the placeholder is followed by whitespace or ends the
// pattern.
template <class Unit>
int32_t CaptureEnd(const NFormatUnits<Unit>& text, int32_t start, char16_t delimiter) {
  int32_t end = start;
  if (delimiter == 0 || IsWhitespace(delimiter)) {
    // Reading past the end gives 0, which is not above 32, so this loop also stops at the end of
    // the text.
    while (text.At(end) > 32)
      ++end;
  } else {
    // Blanks belong to the piece here: "{0},{1}" on "a b,c" captures "a b" and "c".
    for (char16_t unit; (unit = text.At(end)) != 0 && unit != delimiter;)
      ++end;
  }
  return end;
}

} // namespace

// The text is copied before matching starts, because Store cuts the captures out of mText. The
// nested visits let pattern and text differ in unit width.
NFormatScanner::NFormatScanner(const NString& pattern, const NString& text) : mText(text) {
  pattern.VisitUnits([&](const auto* patternUnits) {
    mText.VisitUnits([&](const auto* textUnits) {
      Match(MakeFormatUnits(patternUnits, pattern.Length()),
            MakeFormatUnits(textUnits, mText.Length()));
    });
  });
}

template <class PatternUnit, class TextUnit>
void NFormatScanner::Match(const NFormatUnits<PatternUnit>& pattern,
                           const NFormatUnits<TextUnit>& text) {
  int32_t p = 0;
  int32_t t = 0;
  for (;;) {
    char16_t unit = pattern.At(p);
    const char16_t textUnit = text.At(t);
    // A placeholder reached at the end of the text captures nothing, while one standing directly
    // before its delimiter captures an empty piece: "{0}.{1}" counts 1 on "5." and 2 on ".5".
    if (unit == 0 || textUnit == 0) return;

    if (unit == '{' && pattern.At(p + 1) == '{') {
      if (textUnit != '{') return;
      p += 2;
      ++t;
      continue;
    }
    if (unit == '{') {
      int32_t number;
      NFormat::Spec spec;
      p = NFormat::ReadPlaceholder(pattern, p + 1, number, spec);
      // The delimiter itself stays unread, so the next turn matches it like any other literal
      // unit.
      const int32_t end = CaptureEnd(text, t, pattern.At(p));
      Store(number, spec.flags, t, end);
      t = end;
      continue;
    }

    // An escape matches the unit after it; a closing brace that ends the
    // pattern has nothing to escape and matches itself.
    if (unit == '}' && pattern.At(p + 1) != 0) unit = pattern.At(++p);
    ++p;
    if (IsWhitespace(unit)) {
      // A run of whitespace matches any run of whitespace.
      if (!IsWhitespace(textUnit)) return;
      while (IsWhitespace(pattern.At(p)))
        ++p;
      while (IsWhitespace(text.At(t)))
        ++t;
    } else {
      if (unit != textUnit) return;
      ++t;
    }
  }
}

void NFormatScanner::Store(int32_t number, uint8_t flags, int32_t start, int32_t end) {
  if (number < 0 || number >= NFormat::kSlotCount) return; // no slot to hold it
  Capture& capture = mCaptures[number];
  capture.text = mText.Mid(start, end - start);
  capture.flags = flags;
  ++mCapturedCount;
}

const NFormatScanner::Capture* NFormatScanner::Current() const {
  // A number named repeatedly raises the count each time, so the count can pass 32; the second
  // test keeps the index inside the array.
  if (mReadIndex >= mCapturedCount || mReadIndex >= NFormat::kSlotCount) return nullptr;
  return &mCaptures[mReadIndex];
}

NFormatScanner::Integer NFormatScanner::ReadInteger(const Capture& capture) {
  const NString& text = capture.text;
  const bool hexadecimal = capture.flags & NFormat::kHexadecimal;
  int32_t pos = 0;
  const bool negative = text.Length() > 0 && text.UnitAt(0) == '-';
  if (negative) ++pos;
  // Unsigned arithmetic wraps instead of overflowing.
  uint64_t value = 0;
  // Reading stops at the first unit that is no digit of the base: "1F" gives 31 for an 'x'
  // placeholder and 1 otherwise.
  for (int32_t digit;
       pos < text.Length() && (digit = DigitValue(text.UnitAt(pos), hexadecimal)) >= 0; ++pos)
    value = value * (hexadecimal ? 16 : 10) + static_cast<uint64_t>(digit);
  return Integer{negative ? 0 - value : value, pos > 0};
}

NFormatScanner& NFormatScanner::NextInt64(int64_t& value) {
  if (const Capture* capture = Current()) {
    value = static_cast<int64_t>(ReadInteger(*capture).value);
    ++mReadIndex;
  }
  return *this;
}

template <class Int>
NFormatScanner& NFormatScanner::NextNarrow(Int& value) {
  if (const Capture* capture = Current()) {
    const Integer integer = ReadInteger(*capture);
    if (integer.consumed) {
      value = static_cast<Int>(integer.value);
      ++mReadIndex;
    } else {
      // With "{0}.{1}.{2}" on "12.x.2024" the second read stores 0 and lowers the count to 1, so
      // the third leaves its variable untouched.
      value = 0;
      mCapturedCount = mReadIndex;
    }
  }
  return *this;
}

NFormatScanner& NFormatScanner::NextInt(int32_t& value) {
  return NextNarrow(value);
}
NFormatScanner& NFormatScanner::NextInt16(int16_t& value) {
  return NextNarrow(value);
}
NFormatScanner& NFormatScanner::NextInt8(int8_t& value) {
  return NextNarrow(value);
}

NFormatScanner& NFormatScanner::NextDouble(double& value) {
  if (const Capture* capture = Current()) {
    value = capture->text.ToDouble();
    ++mReadIndex;
  }
  return *this;
}

NFormatScanner& NFormatScanner::NextFloat(float& value) {
  if (const Capture* capture = Current()) {
    value = static_cast<float>(capture->text.ToDouble());
    ++mReadIndex;
  }
  return *this;
}
