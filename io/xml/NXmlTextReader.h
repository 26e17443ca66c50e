#pragma once
// The tokenizer of the XML text parser: reads units, tokens and texts from its
// input. UTF-8 input is scanned as raw bytes, in place when the stream is in
// memory and in large blocks otherwise, and each token or text is decoded to
// UTF-16 once, into the text that is returned. Input in another encoding is
// decoded line by line by its codec; a whole-text input is scanned as it is.
// The input behaves as lines: the end of every line (a line feed or a zero
// unit; carriage returns are dropped) and the end of the input read as a
// separator. A reader belongs to one parse on one thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "text/strings/NString.h"
#include "text/codecs/NTextReader.h"

class NStream;
class NTextCodec;

// Raises NException "Invalid file contents. " followed by sentence, with code
// 256: every syntax error of the XML text reader and parser.
[[noreturn]] void RaiseInvalidXmlContents(const NString& sentence);

class NXmlTextReader {
public:
  enum CharClass : uint8_t { kOrdinary = 0, kSeparator = 1, kSpecial = 2 };

  // The whole input is text, one line; its end is the end of the input.
  explicit NXmlTextReader(const NString& text);
  // Lines decoded by codec from stream, which must outlive the reader; a
  // stream that is not in memory is read in blocks of at least blockSize
  // bytes. Reads the codec's header.
  NXmlTextReader(NStream& stream, const NTextCodec* codec, int32_t blockSize);
  NXmlTextReader(const NXmlTextReader&) = delete;
  NXmlTextReader& operator=(const NXmlTextReader&) = delete;
  ~NXmlTextReader();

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
  char16_t ReadSpecial() {
    // The common case: a special or an ordinary byte after separator bytes.
    if (!mWide && !mAtEnd) {
      while (mPosition < mEnd && mByteClasses[mBytes[mPosition]] == kSeparator)
        ++mPosition;
      if (mPosition < mEnd) {
        const uint8_t byte = mBytes[mPosition];
        if (mByteClasses[byte] == kSpecial) {
          ++mPosition;
          return byte;
        }
        if (mByteClasses[byte] == kOrdinary) return 0;
      }
    }
    return ReadAnySpecial();
  }
  // Skips separators and consumes the unit that follows, whatever its class;
  // 0 at the end of the input.
  char16_t ReadUnit();
  // Skips separators; true, with it consumed, when unit follows, whatever its
  // class; otherwise false and what follows stays.
  bool ReadUnitIf(char16_t unit);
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
  // ReadUntilChar without collapse, appended to text.
  void ReadUntilChar(char16_t delimiter, NShortString& text);
  // ReadToken for a token of ASCII bytes that lies whole in the buffer: its
  // bytes, valid until the next read, and their count; reading goes on as
  // after ReadToken. Otherwise false, and only separators were skipped.
  bool ReadPlainToken(const uint8_t*& bytes, int32_t& count);
  // Separator-delimited words joined by single spaces, up to the word that
  // holds delimiter (ASCII case ignored); that word's part before it is added
  // and reading goes on just behind it. Raises "No ending delimiter found."
  // when the input ends first.
  NString ReadUntilSequence(const NString& delimiter);

private:
  // What the input unit (a byte, or a UTF-16 unit) at a position decodes to.
  struct Step {
    int32_t length;    // input units taken
    int32_t count;     // units given: 0 for what decoding drops
    bool lineEnd;      // the end of a line
    char16_t units[2]; // a surrogate pair from a 4-byte sequence
  };
  // Byte classes beyond CharClass: bytes that need decoding (carriage
  // returns and everything from 0x80).
  static constexpr uint8_t kDecode = 3;
  // An owned buffer drops what was read once that is this many input units.
  static constexpr int64_t kCompactAt = 65536;

  // The byte classes follow the unit classes.
  void DeriveByteClasses();
  void UseBytes(const uint8_t* bytes, int64_t size);
  void UseUnits(const char16_t* units, int64_t size, bool lineEnds);
  // A borrowed buffer of size input units, read from its start.
  void StartBuffer(int64_t size);
  // Lines from now on: decoded from the count pending bytes, then from the
  // stream.
  void StartLines(const uint8_t* pending, int64_t count);

  // Drops what was read from an owned buffer; called where nothing read is
  // still pending.
  void Compact() {
    if (mOwnsBuffer && mPosition >= kCompactAt) CompactNow();
  }
  void CompactNow();
  // Appends input to the buffer; false when there is no more.
  bool More();
  bool MoreBytes();
  bool MoreLines();
  // True when the input unit at i is there, reading more when needed.
  bool Has(int64_t i) { return i < mEnd || HasAfterMore(i); }
  bool HasAfterMore(int64_t i);
  // Whether a line follows: a stream whose bytes all decode to nothing has
  // no line, and is at its end from the start.
  bool HasLine();

  Step At(int64_t i) {
    if (mWide) {
      const char16_t unit = mUnits[i];
      return {1, 1, mLineEnds && unit == u'\n', {unit, 0}};
    }
    const uint8_t byte = mBytes[i];
    if (byte >= 0x80) return DecodeSequence(i);
    if (byte == '\r') return {1, 0, false, {}};
    return {1, 1, byte == '\n' || byte == 0, {byte, 0}};
  }
  Step DecodeSequence(int64_t i);
  CharClass ClassOfUnit(char16_t unit) const {
    return unit < 256 ? static_cast<CharClass>(mClasses[unit]) : kOrdinary;
  }
  // The class of a step that gives units; a line end is a separator.
  CharClass ClassOf(const Step& step) const {
    return step.lineEnd ? kSeparator : ClassOfUnit(step.units[0]);
  }
  // The input units [start, end) decoded, without line ends, appended to
  // text; plain when each of them stands for itself.
  template <int Room>
  void AppendDecoded(int64_t start, int64_t end, bool plain, NStringBase<Room>& text);

  // Stays at once on an ordinary or special byte, the common case.
  void SkipSeparators() {
    if (!mWide && mPosition < mEnd &&
        (mByteClasses[mBytes[mPosition]] == kOrdinary ||
         mByteClasses[mBytes[mPosition]] == kSpecial))
      return;
    SkipAnySeparators();
  }
  void SkipAnySeparators();
  // ReadSpecial's way for every other case.
  char16_t ReadAnySpecial();
  // ReadUntilChar into an empty text for a value of ASCII bytes that ends in
  // the buffer; false, with nothing read, otherwise.
  bool ReadPlainUntil(char16_t delimiter, NShortString& text);
  // The end of the run of ordinary units from position on; plain is cleared
  // when a unit in it needs decoding or is dropped.
  int64_t EndOfToken(int64_t position, bool& plain);
  // ReadText's collection; false when the input ended before delimiter.
  bool CollectText(char16_t delimiter, NString& text);
  template <int Room>
  bool CollectExact(char16_t delimiter, NStringBase<Room>& text);
  // The units of the word at the position, each with the input position
  // behind it; the position moves to the word's end.
  void ReadWord(std::vector<char16_t>& units, std::vector<int64_t>& ends);

  // The stream, and its codec: none for a whole-text input.
  NStream* mStream = nullptr;
  const NTextCodec* mCodec = nullptr;
  int32_t mBlockSize = 0;
  NString mText; // the whole-text input, private so it can be read directly

  // The current buffer: bytes, or units (mWide); mEnd input units.
  bool mWide = false;
  bool mLineEnds = false; // units: a line feed marks a line end
  const uint8_t* mBytes = nullptr;
  const char16_t* mUnits = nullptr;
  int64_t mEnd = 0;
  int64_t mPosition = 0;    // the next input unit
  bool mOwnsBuffer = false; // the buffer is mOwnedBytes or mOwnedUnits
  bool mExhausted = true;   // nothing more to append
  bool mAtEnd = false;      // the end of the input was consumed

  std::vector<uint8_t> mOwnedBytes;  // blocks of a stream not in memory
  std::vector<char16_t> mOwnedUnits; // decoded lines, each ending in a line feed
  NTextReader mLineSource;           // where the lines are decoded from
  std::unique_ptr<uint8_t[]> mLineBlock;

  uint8_t mClasses[256] = {};
  uint8_t mByteClasses[256] = {};
};
