/*
 * Turns lines into units, tokens and texts through one cursor, mPosition, over the units of the
 * current line. TakeLine installs a line, and NextLine replaces it or marks the end of the input.
 * ReadSpecial, ReadUnit, ReadToken and ReadUntilSequence first skip separators by the class table,
 * while the searches for a single delimiter unit start right at the cursor and ignore that table.
 * An index or pointer into a line means nothing once NextLine has run.
 */
#include "io/NXmlTextReader.h"

#include <utility>

#include "core/NException.h"
#include "text/NTextCodec.h"

namespace {

// One space for a run of units of 32 or below.
void AppendSpaceOnce(NString& text) {
  const int32_t length = text.Length();
  // Empty text takes the space too, so leading whitespace survives as one space.
  if (length > 0 && text.UnitAt(length - 1) == u' ') return;
  const char16_t space = u' ';
  text.AppendUnits(&space, 1);
}

inline char16_t FoldAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

} // namespace

void RaiseInvalidXmlContents(const NString& sentence) {
  NString message("Invalid file contents. ");
  message.Append(sentence);
  NException::Raise(message, kNExceptionData);
}

NXmlTextReader::NXmlTextReader(const NString& text) {
  TakeLine(text);
}

NXmlTextReader::NXmlTextReader(NStream& stream, const NTextCodec* codec, int32_t blockSize)
    : mCodec(codec), mBlock(std::make_unique<uint8_t[]>(blockSize)) {
  mSource.stream = &stream;
  mSource.buffer = mBlock.get();
  mSource.bufferSize = blockSize;
  mSource.bufferNotOwned = 1; // the reader's block frees itself
  mCodec->ReadHeader(stream);
  NextLine();
}

void NXmlTextReader::UseXmlCharClasses() {
  // This pass fills the whole table, so the specials must be set after it or they would turn
  // ordinary again.
  for (int unit = 0; unit < 256; ++unit)
    mClasses[unit] = unit <= 32 ? kSeparator : kOrdinary;
  for (const char special : {'!', '"', '/', '<', '=', '>'})
    mClasses[static_cast<uint8_t>(special)] = kSpecial;
}

void NXmlTextReader::SetEncoding(const NString& encoding) {
  // A whole-text reader must keep its null codec, because NextLine takes a codec to mean that
  // there is a stream to read.
  if (mCodec) mCodec = NTextCodec::Get(encoding);
}

void NXmlTextReader::TakeLine(NString line) {
  mLine = std::move(line); // a decoded line is private already: no copy
  mLine.MakeWritable();    // a literal is widened once, so every read is a plain load
  // Fetched after MakeWritable and again for each line, since it points into mLine.
  mUnits = mLine.WritableUnits();
  mLength = mLine.Length();
  mPosition = 0;
}

void NXmlTextReader::NextLine() {
  NString line;
  if (mCodec && mCodec->ReadLine(mSource, line)) {
    TakeLine(std::move(line));
    return;
  }
  mAtEnd = true;
  // The empty line sets mLength to 0, so AtLineEnd holds from here on and no stale unit is read.
  TakeLine(NString());
}

void NXmlTextReader::SkipSeparators() {
  // mAtEnd has to be tested as well: past the input AtSeparator stays true, and the loop would
  // never stop.
  while (!mAtEnd && AtSeparator()) {
    if (AtLineEnd())
      NextLine();
    else
      ++mPosition;
  }
}

char16_t NXmlTextReader::ReadSpecial() {
  SkipSeparators();
  if (mAtEnd) return 0;
  const char16_t unit = mUnits[mPosition];
  if (ClassOf(unit) != kSpecial) return 0;
  ++mPosition;
  return unit;
}

char16_t NXmlTextReader::ReadUnit() {
  SkipSeparators();
  return mAtEnd ? 0 : mUnits[mPosition++];
}

NString NXmlTextReader::ReadToken() {
  SkipSeparators();
  if (mAtEnd) return NString();
  const int32_t start = mPosition;
  // The cursor does not move, so a second ReadToken returns the same unit; ReadSpecial or ReadUnit
  // must take it.
  if (ClassOf(mUnits[start]) == kSpecial) return NString::FromUnits(mUnits + start, 1);
  while (mPosition < mLength && ClassOf(mUnits[mPosition]) == kOrdinary)
    ++mPosition;
  NString token = NString::FromUnits(mUnits + start, mPosition - start);
  if (AtLineEnd())
    NextLine();
  else if (ClassOf(mUnits[mPosition]) == kSeparator)
    ++mPosition;
  return token;
}

bool NXmlTextReader::CollectText(char16_t delimiter, NString& text) {
  while (!mAtEnd) {
    if (AtLineEnd()) {
      AppendSpaceOnce(text);
      NextLine();
      continue;
    }
    const char16_t unit = mUnits[mPosition];
    // Tested before the whitespace case, so a delimiter of 32 or below still ends the text.
    if (unit == delimiter) {
      ++mPosition;
      return true;
    }
    if (unit <= 32) {
      AppendSpaceOnce(text);
      ++mPosition;
      continue;
    }
    const int32_t start = mPosition;
    while (mPosition < mLength && mUnits[mPosition] > 32 && mUnits[mPosition] != delimiter)
      ++mPosition;
    text.AppendUnits(mUnits + start, mPosition - start);
  }
  return false;
}

bool NXmlTextReader::CollectExact(char16_t delimiter, NString& text) {
  while (!mAtEnd) {
    const int32_t start = mPosition;
    while (mPosition < mLength && mUnits[mPosition] != delimiter)
      ++mPosition;
    text.AppendUnits(mUnits + start, mPosition - start);
    // The scan stops at the delimiter or at the line end, so being short of the line end means the
    // delimiter was found. Lines "ab" and "c<" read up to '<' give "abc".
    if (!AtLineEnd()) {
      ++mPosition;
      return true;
    }
    NextLine();
  }
  return false;
}

NString NXmlTextReader::ReadText(char16_t delimiter) {
  NString text;
  CollectText(delimiter, text);
  return text;
}

NString NXmlTextReader::ReadUntilChar(char16_t delimiter, bool collapse) {
  NString text;
  const bool found = collapse ? CollectText(delimiter, text) : CollectExact(delimiter, text);
  if (!found) RaiseInvalidXmlContents("No ending delimiter found.");
  return text;
}

int32_t NXmlTextReader::FindInLine(const NString& delimiter, int32_t begin, int32_t end) const {
  const int32_t n = delimiter.Length();
  // Keeps the whole match inside the range: for units 10 to 14 and a delimiter of 3, the last
  // start tried is 12. A longer delimiter gets no pass at all.
  for (int32_t i = begin; i <= end - n; ++i) {
    int32_t k = 0;
    while (k < n && FoldAscii(mUnits[i + k]) == FoldAscii(delimiter.UnitAt(k)))
      ++k;
    if (k == n) return i;
  }
  return -1;
}

NString NXmlTextReader::ReadUntilSequence(const NString& delimiter) {
  NString words;
  for (;;) {
    SkipSeparators();
    if (mAtEnd) RaiseInvalidXmlContents("No ending delimiter found.");
    const int32_t start = mPosition;
    while (!AtSeparator())
      ++mPosition;
    // Only one word is searched, so a delimiter that contains a separator or spans a line end is
    // not found.
    const int32_t found = FindInLine(delimiter, start, mPosition);
    const int32_t end = found >= 0 ? found : mPosition;
    if (end > start) {
      if (!words.IsEmpty()) words.AppendUnits(u" ", 1);
      words.AppendUnits(mUnits + start, end - start);
    }
    if (found >= 0) {
      // Steps back from the word's end. With "x-->y" at 0 and delimiter "-->", found is 1, "x" is
      // added and reading goes on at 4, the 'y'.
      mPosition = found + delimiter.Length();
      return words;
    }
  }
}
