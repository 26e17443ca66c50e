#include "io/xml/NXmlTextReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "text/codecs/NTextCodec.h"
#include "text/strings/NUtf8.h"
#include "text/codecs/NUtf8Codec.h"

namespace {

// The smallest block read from a stream that is not in memory.
constexpr int32_t kLargeBlock = 65536;

// The units of a token or text never outnumber the input units they come
// from; past INT32_MAX the text raises std::bad_alloc.
int32_t UnitCount(int64_t n) {
  if (n > INT32_MAX) throw std::bad_alloc();
  return static_cast<int32_t>(n);
}

// ASCII bytes, each widened to one unit.
void AppendAscii(NString& text, const uint8_t* bytes, int64_t n) {
  char16_t* out = text.Extend(UnitCount(n));
  for (int64_t i = 0; i < n; ++i)
    out[i] = bytes[i];
}

// One space for a run of units of 32 or below.
void AppendSpaceOnce(NString& text) {
  const int32_t length = text.Length();
  if (length == 0) {
    text = NString(" "); // borrowed, as most texts between tags stay blank
    return;
  }
  if (text.UnitAt(length - 1) == u' ') return;
  const char16_t space = u' ';
  text.AppendUnits(&space, 1);
}

inline char16_t FoldAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

// Index of delimiter in units (ASCII case ignored), or -1.
int32_t FindFolded(const std::vector<char16_t>& units, const NString& delimiter) {
  const int32_t n = delimiter.Length();
  const int32_t size = static_cast<int32_t>(units.size());
  for (int32_t i = 0; i <= size - n; ++i) {
    int32_t k = 0;
    while (k < n && FoldAscii(units[i + k]) == FoldAscii(delimiter.UnitAt(k)))
      ++k;
    if (k == n) return i;
  }
  return -1;
}

bool IsUtf8(const NTextCodec* codec) {
  return dynamic_cast<const NUtf8Codec*>(codec) != nullptr;
}

} // namespace

void RaiseInvalidXmlContents(const NString& sentence) {
  NString message("Invalid file contents. ");
  message.Append(sentence);
  NException::Raise(message, kNExceptionData);
}

NXmlTextReader::NXmlTextReader(const NString& text) : mText(text) {
  DeriveByteClasses();
  mText.MakeWritable(); // a literal is widened once, so every read is a plain load
  UseUnits(mText.WritableUnits(), mText.Length(), false);
}

NXmlTextReader::NXmlTextReader(NStream& stream, const NTextCodec* codec, int32_t blockSize)
    : mStream(&stream), mCodec(codec), mBlockSize(std::max(blockSize, kLargeBlock)) {
  DeriveByteClasses();
  mCodec->ReadHeader(stream);
  auto* memory = dynamic_cast<NMemoryStream*>(&stream);
  if (!IsUtf8(mCodec)) {
    StartLines(nullptr, 0);
  } else if (memory != nullptr) {
    // Read in place; the stream ends up read to its end, as by one large block.
    const int64_t position = memory->GetPosition();
    const int64_t size = memory->GetSize();
    memory->Seek(size, NStream::kFromStart);
    UseBytes(memory->GetData() + position, std::max<int64_t>(size - position, 0));
  } else {
    UseBytes(nullptr, 0);
    mExhausted = false;
  }
  mAtEnd = !HasLine();
}

NXmlTextReader::~NXmlTextReader() = default;

void NXmlTextReader::UseXmlCharClasses() {
  for (int unit = 0; unit < 256; ++unit)
    mClasses[unit] = unit <= 32 ? kSeparator : kOrdinary;
  for (const char special : {'!', '"', '/', '<', '=', '>'})
    mClasses[static_cast<uint8_t>(special)] = kSpecial;
  DeriveByteClasses();
}

void NXmlTextReader::DeriveByteClasses() {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 0x80 || byte == '\r')
      mByteClasses[byte] = kDecode;
    else if (byte == '\n' || byte == 0)
      mByteClasses[byte] = kSeparator; // a line end, whatever the classes
    else
      mByteClasses[byte] = mClasses[byte];
  }
}

void NXmlTextReader::SetEncoding(const NString& encoding) {
  if (!mCodec) return;
  const NTextCodec* codec = NTextCodec::Get(encoding);
  if (mWide || IsUtf8(codec)) {
    mCodec = codec;
    return;
  }
  // The rest of the current line is still UTF-8; the lines after it are not.
  const int64_t rest = mEnd - mPosition;
  StartLines(mBytes + mPosition, rest);
  if (!MoreLines()) mExhausted = true;
  mCodec = codec;
}

// ---------------------------------------------------------------------------
// The input buffer

void NXmlTextReader::UseBytes(const uint8_t* bytes, int64_t size) {
  mWide = false;
  mBytes = bytes;
  StartBuffer(size);
}

void NXmlTextReader::UseUnits(const char16_t* units, int64_t size, bool lineEnds) {
  mWide = true;
  mLineEnds = lineEnds;
  mUnits = units;
  StartBuffer(size);
}

void NXmlTextReader::StartBuffer(int64_t size) {
  mEnd = size;
  mPosition = 0;
  mOwnsBuffer = false;
  mExhausted = true;
}

void NXmlTextReader::StartLines(const uint8_t* pending, int64_t count) {
  if (count > INT32_MAX) throw std::bad_alloc(); // a text reader counts in 32 bits
  const int64_t size = std::max<int64_t>(count, mBlockSize);
  mLineBlock = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
  if (count > 0) std::memcpy(mLineBlock.get(), pending, static_cast<size_t>(count));
  mLineSource.stream = mStream; // an in-memory stream is read to its end already
  mLineSource.buffer = mLineBlock.get();
  mLineSource.bufferSize = size;
  mLineSource.bufferNotOwned = 1; // the reader's block frees itself
  mLineSource.count = static_cast<int32_t>(count);
  mLineSource.position = 0;
  mOwnedUnits.clear();
  UseUnits(nullptr, 0, true);
  mExhausted = false;
}

void NXmlTextReader::CompactNow() {
  if (mWide) {
    mOwnedUnits.erase(mOwnedUnits.begin(), mOwnedUnits.begin() + mPosition);
    mUnits = mOwnedUnits.data();
  } else {
    std::memmove(mOwnedBytes.data(), mOwnedBytes.data() + mPosition,
                 static_cast<size_t>(mEnd - mPosition));
  }
  mEnd -= mPosition;
  mPosition = 0;
}

bool NXmlTextReader::HasLine() {
  for (int64_t i = mPosition; Has(i);) {
    const Step step = At(i);
    if (step.count != 0) return true;
    i += step.length;
  }
  return false;
}

bool NXmlTextReader::HasAfterMore(int64_t i) {
  while (i >= mEnd)
    if (!More()) return false;
  return true;
}

bool NXmlTextReader::More() {
  if (mExhausted) return false;
  if (mWide ? MoreLines() : MoreBytes()) return true;
  mExhausted = true;
  return false;
}

bool NXmlTextReader::MoreBytes() {
  const auto needed = static_cast<size_t>(mEnd + mBlockSize);
  if (mOwnedBytes.size() < needed) mOwnedBytes.resize(std::max(needed, 2 * mOwnedBytes.size()));
  // The resize may have moved the bytes, also when no more arrive.
  mBytes = mOwnedBytes.data();
  mOwnsBuffer = true;
  int64_t got = 0;
  try {
    got = mStream->Read(mOwnedBytes.data() + mEnd, mBlockSize);
  } catch (const NException&) {
    return false; // a failing stream ends the input, as it ends a line
  }
  if (got <= 0) return false;
  mEnd += got;
  return true;
}

bool NXmlTextReader::MoreLines() {
  NString line;
  if (!mCodec->ReadLine(mLineSource, line)) return false;
  const int32_t n = line.Length();
  mOwnedUnits.resize(static_cast<size_t>(mEnd + n + 1));
  line.MakeWritable();
  std::memcpy(mOwnedUnits.data() + mEnd, line.WritableUnits(), sizeof(char16_t) * n);
  mOwnedUnits[mEnd + n] = u'\n'; // the line end
  mUnits = mOwnedUnits.data();
  mOwnsBuffer = true;
  mEnd += n + 1;
  return true;
}

// ---------------------------------------------------------------------------
// Decoding

// One step of the UTF-8 decoder: a sequence, or a malformed part that gives
// U+FFFD (the byte that cut it short starts the next step; the input's end
// cuts it too). U+FEFF gives nothing.
NXmlTextReader::Step NXmlTextReader::DecodeSequence(int64_t i) {
  NUtf8Decoder decoder;
  Step step{0, 0, false, {}};
  for (;;) {
    if (!Has(i + step.length)) {
      step.count = decoder.Finish(step.units);
      return step;
    }
    const NUtf8Decoder::Step fed = decoder.Feed(mBytes[i + step.length], step.units);
    if (fed.consumed) ++step.length;
    if (!decoder.InSequence()) {
      step.count = fed.units;
      return step;
    }
  }
}

template <int Room>
void NXmlTextReader::AppendDecoded(int64_t start, int64_t end, bool plain,
                                   NStringBase<Room>& text) {
  if (end <= start) return;
  if (plain && !mWide && text.IsEmpty()) {
    // The common case: plain bytes into a new text, inline when they fit.
    text = NStringBase<Room>::FromBytes(mBytes + start, UnitCount(end - start));
    return;
  }
  // A step never gives more units than it takes input units; the text is cut
  // back to what the steps gave.
  const int32_t length = text.Length();
  text.Reserve(UnitCount(length + end - start));
  char16_t* out = text.WritableUnits() + length;
  int32_t n = 0;
  if (plain) {
    for (int64_t i = start; i < end; ++i)
      out[n++] = mWide ? mUnits[i] : mBytes[i];
  } else {
    for (int64_t i = start; i < end;) {
      const Step step = At(i);
      if (!step.lineEnd)
        for (int32_t k = 0; k < step.count; ++k)
          out[n++] = step.units[k];
      i += step.length;
    }
  }
  text.SetLength(length + n);
}

// ---------------------------------------------------------------------------
// Reading

void NXmlTextReader::SkipAnySeparators() {
  while (!mAtEnd) {
    if (!Has(mPosition)) {
      mAtEnd = true; // the input's end, consumed like a line end
      return;
    }
    if (!mWide) {
      const uint8_t byteClass = mByteClasses[mBytes[mPosition]];
      if (byteClass == kSeparator) {
        ++mPosition;
        continue;
      }
      if (byteClass != kDecode) return;
    }
    const Step step = At(mPosition);
    if (step.count != 0 && ClassOf(step) != kSeparator) return;
    mPosition += step.length;
  }
}

char16_t NXmlTextReader::ReadAnySpecial() {
  Compact();
  SkipSeparators();
  if (mAtEnd) return 0;
  const Step step = At(mPosition);
  if (ClassOf(step) != kSpecial) return 0;
  mPosition += step.length;
  return step.units[0];
}

char16_t NXmlTextReader::ReadUnit() {
  Compact();
  SkipSeparators();
  if (mAtEnd) return 0;
  const Step step = At(mPosition);
  mPosition += step.length;
  return step.units[0];
}

bool NXmlTextReader::ReadUnitIf(char16_t unit) {
  Compact();
  SkipSeparators();
  if (mAtEnd) return false;
  const Step step = At(mPosition);
  if (step.count == 0 || step.units[0] != unit) return false;
  mPosition += step.length;
  return true;
}

int64_t NXmlTextReader::EndOfToken(int64_t position, bool& plain) {
  int64_t i = position;
  for (;;) {
    if (mWide) {
      while (i < mEnd && ClassOfUnit(mUnits[i]) == kOrdinary && !(mLineEnds && mUnits[i] == u'\n'))
        ++i;
    } else {
      while (i < mEnd && mByteClasses[mBytes[i]] == kOrdinary)
        ++i;
    }
    if (!Has(i)) return i;
    const Step step = At(i);
    if (step.count != 0 && ClassOf(step) != kOrdinary) return i;
    plain = false;
    i += step.length;
  }
}

NString NXmlTextReader::ReadToken() {
  Compact();
  SkipSeparators();
  if (mAtEnd) return NString();
  const Step first = At(mPosition);
  if (ClassOf(first) == kSpecial) return NString::FromUnits(first.units, 1);
  bool plain = true;
  const int64_t end = EndOfToken(mPosition, plain);
  NString token;
  AppendDecoded(mPosition, end, plain, token);
  mPosition = end;
  if (!Has(mPosition)) {
    mAtEnd = true;
  } else if (const Step next = At(mPosition); ClassOf(next) == kSeparator) {
    mPosition += next.length;
  }
  return token;
}

bool NXmlTextReader::CollectText(char16_t delimiter, NString& text) {
  while (!mAtEnd) {
    if (!Has(mPosition)) {
      AppendSpaceOnce(text);
      mAtEnd = true;
      return false;
    }
    // A run of units above 32 goes in as it is.
    int64_t i = mPosition;
    if (mWide) {
      while (i < mEnd && mUnits[i] > 32 && mUnits[i] != delimiter)
        ++i;
      text.AppendUnits(mUnits + mPosition, UnitCount(i - mPosition));
    } else {
      while (i < mEnd && mBytes[i] > 32 && mBytes[i] < 0x80 && mBytes[i] != delimiter)
        ++i;
      if (i > mPosition) AppendAscii(text, mBytes + mPosition, i - mPosition);
    }
    if (i > mPosition) {
      mPosition = i;
      continue;
    }
    if (!mWide && mBytes[mPosition] <= 32) {
      // A run of bytes of 32 or below gives one space; carriage returns alone
      // give nothing.
      bool space = false;
      for (; i < mEnd && mBytes[i] <= 32; ++i)
        space = space || mBytes[i] != '\r';
      if (space) AppendSpaceOnce(text);
      mPosition = i;
      continue;
    }
    const Step step = At(mPosition);
    mPosition += step.length;
    if (step.count == 0) continue;
    const char16_t unit = step.units[0];
    if (step.lineEnd || unit <= 32) {
      AppendSpaceOnce(text);
      continue;
    }
    if (unit == delimiter) return true;
    text.AppendUnits(step.units, step.count);
  }
  return false;
}

template <int Room>
bool NXmlTextReader::CollectExact(char16_t delimiter, NStringBase<Room>& text) {
  if (mAtEnd) return false;
  bool plain = true; // no unit to drop or decode so far
  int64_t i = mPosition;
  for (;;) {
    if (mWide) {
      while (i < mEnd && mUnits[i] != delimiter && !(mLineEnds && mUnits[i] == u'\n'))
        ++i;
    } else {
      // Line ends, carriage returns and sequences need a closer look.
      while (i < mEnd && mBytes[i] != delimiter && mBytes[i] > '\r' && mBytes[i] < 0x80)
        ++i;
    }
    if (!Has(i)) {
      AppendDecoded(mPosition, i, plain, text);
      mPosition = i;
      mAtEnd = true;
      return false;
    }
    const Step step = At(i);
    if (step.count != 0 && !step.lineEnd && step.units[0] == delimiter) {
      AppendDecoded(mPosition, i, plain, text);
      mPosition = i + step.length;
      return true;
    }
    plain = plain && step.length == 1 && step.count == 1 && !step.lineEnd &&
            step.units[0] == (mWide ? mUnits[i] : mBytes[i]);
    i += step.length;
  }
}

NString NXmlTextReader::ReadText(char16_t delimiter) {
  Compact();
  NString text;
  CollectText(delimiter, text);
  return text;
}

NString NXmlTextReader::ReadUntilChar(char16_t delimiter, bool collapse) {
  Compact();
  NString text;
  const bool found = collapse ? CollectText(delimiter, text) : CollectExact(delimiter, text);
  if (!found) RaiseInvalidXmlContents("No ending delimiter found.");
  return text;
}

void NXmlTextReader::ReadUntilChar(char16_t delimiter, NShortString& text) {
  Compact();
  if (ReadPlainUntil(delimiter, text)) return;
  if (!CollectExact(delimiter, text)) RaiseInvalidXmlContents("No ending delimiter found.");
}

bool NXmlTextReader::ReadPlainUntil(char16_t delimiter, NShortString& text) {
  // Bytes from 14 to 127 stand for themselves: below are the line ends and
  // the carriage return, above the sequences.
  const auto plain = [](uint32_t unit) { return unit - 14 < 114; };
  if (mWide || mAtEnd || !text.IsEmpty() || !plain(delimiter)) return false;
  const uint8_t* start = mBytes + mPosition;
  const uint8_t* end = mBytes + mEnd;
  const uint8_t* at = start;
  while (at < end && *at != delimiter && plain(*at))
    ++at;
  if (at == end || *at != delimiter) return false;
  text = NShortString::FromBytes(start, UnitCount(at - start));
  mPosition = at + 1 - mBytes;
  return true;
}

bool NXmlTextReader::ReadPlainToken(const uint8_t*& bytes, int32_t& count) {
  Compact();
  SkipSeparators();
  if (mAtEnd || mWide || mByteClasses[mBytes[mPosition]] != kOrdinary) return false;
  int64_t end = mPosition;
  while (end < mEnd && mByteClasses[mBytes[end]] == kOrdinary)
    ++end;
  // A token cut by the end of the buffer, or ended by a byte to decode, takes
  // ReadToken's way.
  if (end == mEnd || mByteClasses[mBytes[end]] == kDecode) return false;
  bytes = mBytes + mPosition;
  count = UnitCount(end - mPosition);
  // A separator byte behind the token is consumed, as one step.
  mPosition = mByteClasses[mBytes[end]] == kSeparator ? end + 1 : end;
  return true;
}

void NXmlTextReader::ReadWord(std::vector<char16_t>& units, std::vector<int64_t>& ends) {
  units.clear();
  ends.clear();
  while (Has(mPosition)) {
    const Step step = At(mPosition);
    if (step.count != 0 && ClassOf(step) == kSeparator) return;
    mPosition += step.length;
    for (int32_t k = 0; k < step.count; ++k) {
      units.push_back(step.units[k]);
      ends.push_back(mPosition);
    }
  }
}

NString NXmlTextReader::ReadUntilSequence(const NString& delimiter) {
  Compact();
  NString words;
  std::vector<char16_t> units;
  std::vector<int64_t> ends;
  for (;;) {
    SkipSeparators();
    if (mAtEnd) RaiseInvalidXmlContents("No ending delimiter found.");
    ReadWord(units, ends);
    const int32_t found = FindFolded(units, delimiter);
    const int32_t end = found >= 0 ? found : static_cast<int32_t>(units.size());
    if (end > 0) {
      if (!words.IsEmpty()) words.AppendUnits(u" ", 1);
      words.AppendUnits(units.data(), end);
    }
    if (found >= 0) {
      mPosition = ends[found + delimiter.Length() - 1];
      return words;
    }
  }
}
