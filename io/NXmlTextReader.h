#pragma once
// The tokenizer of the XML text parser: reads units, tokens and texts from its
// input one line at a time. Lines come from a text decoder over a stream, or
// the whole input is one text. The end of every line reads as a separator, so
// a line end always acts as whitespace. A reader belongs to one parse on one
// thread.

#include <cstdint>
#include <memory>

#include "text/NString.h"
#include "text/NTextReader.h"

class NStream;
class NTextCodec;

// Raises NException "Invalid file contents. " followed by sentence, with code
// 256: every syntax error of the XML text reader and parser.
[[noreturn]] void RaiseInvalidXmlContents(const NString& sentence);

class NXmlTextReader {
public:
  enum CharClass : uint8_t { kOrdinary = 0, kSeparator = 1, kSpecial = 2 };

  // The whole input is text; its end is the end of the input.
  explicit NXmlTextReader(const NString& text);
  // Lines decoded by codec from stream, read through a block of blockSize
  // bytes; the stream must outlive the reader. Reads the codec's header.
  NXmlTextReader(NStream& stream, const NTextCodec* codec, int32_t blockSize);
  NXmlTextReader(const NXmlTextReader&) = delete;
  NXmlTextReader& operator=(const NXmlTextReader&) = delete;

  // Every unit is ordinary until the parser sets the classes of XML:
  // separators 0 to 32, specials ! " / < = >. Units from 256 up stay ordinary.
  void UseXmlCharClasses();

  // Lines read after this call are decoded as encoding; raises the codec
  // registry's "No codec found for encoding {0}." for a name it does not
  // know. The whole-text input has no lines to decode.
  void SetEncoding(const NString& encoding);

  // Set once the input is exhausted.
  bool IsAtEnd() const { return mAtEnd; }

  // Skips separators; a special unit that follows is consumed and returned,
  // anything else gives 0 and stays.
  char16_t ReadSpecial();
  // Skips separators and consumes the unit that follows, whatever its class;
  // 0 at the end of the input.
  char16_t ReadUnit();
  // Skips separators; a special unit is returned as a one-unit token and
  // stays, otherwise the run of ordinary units is returned and a separator
  // that ends it is consumed. Empty at the end of the input.
  NString ReadToken();
  // The text up to delimiter, which is consumed; each run of units of 32 or
  // below (line ends included) becomes one space. At the end of the input,
  // what was read.
  NString ReadText(char16_t delimiter);
  // With collapse as ReadText, without it the units exactly, lines joined with
  // nothing between them. Raises "No ending delimiter found." when the input
  // ends first.
  NString ReadUntilChar(char16_t delimiter, bool collapse);
  // Separator-delimited words joined by single spaces, up to the word that
  // holds delimiter (ASCII case ignored); that word's part before it is added
  // and reading goes on just behind it. Raises "No ending delimiter found."
  // when the input ends first.
  NString ReadUntilSequence(const NString& delimiter);

private:
  CharClass ClassOf(char16_t unit) const {
    return unit < 256 ? static_cast<CharClass>(mClasses[unit]) : kOrdinary;
  }
  bool AtLineEnd() const { return mPosition >= mLength; }
  // The current unit is a separator; a line end counts as one.
  bool AtSeparator() const { return AtLineEnd() || ClassOf(mUnits[mPosition]) == kSeparator; }
  // Makes line the current one, position 0.
  void TakeLine(NString line);
  // Past the end of the current line: the next line, or the end mark.
  void NextLine();
  void SkipSeparators();
  // ReadText's collection; false when the input ended before delimiter.
  bool CollectText(char16_t delimiter, NString& text);
  bool CollectExact(char16_t delimiter, NString& text);
  // Index of delimiter in the current line's units [begin, end), or -1.
  int32_t FindInLine(const NString& delimiter, int32_t begin, int32_t end) const;

  // The line source: none for a whole-text input.
  const NTextCodec* mCodec = nullptr;
  NTextReader mSource;
  std::unique_ptr<uint8_t[]> mBlock;

  uint8_t mClasses[256] = {};
  NString mLine;                    // private units, so they can be read directly
  const char16_t* mUnits = nullptr; // mLine's units
  int32_t mLength = 0;              // mLine's length
  int32_t mPosition = 0;            // the next unit; mLength at the line end
  bool mAtEnd = false;
};
