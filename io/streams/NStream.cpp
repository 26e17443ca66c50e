/*
 * Supplies the base stream's refusing bodies and the helpers built on top of the virtual calls.
 * Line reading, forward seeking, copying, text and hexadecimal conversion and little-endian
 * numbers all go through Read and Write, so a derived class that overrides those two gets most of
 * them without further work. Rewinding and seeking also depend on the position or size services.
 * The Base64 encoder at the end stands alone and works on plain memory.
 */
#include "io/streams/NStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"

namespace {

constexpr int64_t kZeroBlock = 1024;  // WriteZeros and the base Seek
constexpr int64_t kCopyPiece = 65536; // CopyTo
constexpr int32_t kLinePiece = 256;   // TryReadLine
constexpr int32_t kTextBlock = 256;   // ReadAllText
constexpr int32_t kHexBlock = 128;    // ToHexText

// Widens count bytes to units at the end of text (each byte one unit).
void AppendBytes(NString& text, const uint8_t* bytes, int32_t count, bool zeroAsLineFeed) {
  char16_t* units = text.Extend(count);
  for (int32_t i = 0; i < count; ++i)
    units[i] = zeroAsLineFeed && bytes[i] == 0 ? u'\n' : bytes[i];
}

} // namespace

// The refusing bodies need no return statement because ThrowNotImplemented is declared noreturn.
NStream* NStream::GetSubStream() {
  ThrowNotImplemented("return substream");
}

int64_t NStream::Write(const void*, int64_t) {
  ThrowNotImplemented("write to stream");
}

void NStream::WriteZeros(int64_t count) {
  static const uint8_t zeros[kZeroBlock] = {};
  while (count > 0) {
    // A count of 2500 goes out as blocks of 1024, 1024 and 452.
    const int64_t piece = std::min(count, kZeroBlock);
    Write(zeros, piece);
    count -= piece;
  }
}

int64_t NStream::Read(void*, int64_t) {
  ThrowNotImplemented("read from stream");
}

NStream::LineStatus NStream::ReadRawLine(char* buffer, int64_t capacity) {
  // A buffer without room for the terminator is left untouched.
  if (capacity < 1) return kLineBufferFull;
  // Stays at end of stream until a byte is stored, so a last line without LF still counts as read,
  // while a lone CR before the end does not.
  LineStatus status = kLineEndOfStream;
  int64_t stored = 0;
  while (capacity - stored > 1) {
    char byte;
    // Reading single bytes leaves the source just behind the line end, with nothing consumed from
    // the next line.
    if (Read(&byte, 1) <= 0) {
      buffer[stored] = 0;
      return status;
    }
    if (byte == 0 || byte == '\n') {
      buffer[stored] = 0;
      return kLineRead;
    }
    if (byte == '\r') continue;
    buffer[stored++] = byte;
    status = kLineRead;
  }
  buffer[stored] = 0;
  return kLineBufferFull;
}

void NStream::WriteText(const NString& text) {
  if (text.IsEmpty()) return;
  if (text.IsLiteral()) {
    Write(text.LiteralBytes(), text.Length());
    return;
  }
  const NBuffer utf8 = text.ToUtf8(false);
  if (utf8.GetSize() > 0) Write(utf8.GetData(), utf8.GetSize());
}

int64_t NStream::WriteLine(const NString& text) {
  WriteText(text);
  return Write("\r\n", 2);
}

int64_t NStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance;
  switch (origin) {
  case kFromStart:
    distance = offset - GetPosition();
    break;
  case kFromCurrent:
    distance = offset;
    break;
  case kFromEnd:
    // At position 100 of 500 bytes, an offset of -50 from the end gives 500 - 50 - 100 = 350 bytes
    // to skip.
    distance = offset + GetSize() - GetPosition();
    break;
  default:
    NException::Raise("Invalid seek origin.", kNExceptionInvalidArgument);
  }
  if (distance < 0) ThrowNotImplemented("backward seek in a stream");
  uint8_t dropped[kZeroBlock];
  int64_t skipped = 0;
  while (skipped < distance) {
    const int64_t piece = std::min(distance - skipped, kZeroBlock);
    const int64_t got = Read(dropped, piece);
    if (got > 0) skipped += got;
    // A short read is taken as the end of the data, so the result can be smaller than the distance
    // asked for.
    if (got != piece) break;
  }
  return skipped;
}

int64_t NStream::ClampedSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size) {
  int64_t base = 0;
  switch (origin) {
  case kFromStart:
    break;
  case kFromCurrent:
    base = position;
    break;
  case kFromEnd:
    base = size;
    break;
  default:
    NException::Raise("Invalid seek origin.", kNExceptionInvalidArgument);
  }
  // Limiting the offset before adding it keeps the sum from overflowing. At position 30 of 100, an
  // offset of -50 from the current position is held to -30 and gives 0. This relies on a size that
  // is not negative.
  return base + std::clamp(offset, -base, size - base);
}

int64_t NStream::GetPosition() {
  ThrowNotImplemented("get stream position");
}

void NStream::Flush() {
  ThrowNotImplemented("flush stream");
}

bool NStream::IsEndOfStream() {
  ThrowNotImplemented("end of stream test");
}

void NStream::Truncate() {
  ThrowNotImplemented("truncate stream");
}

int64_t NStream::GetSize() {
  ThrowNotImplemented("stream size detection");
}

bool NStream::TryReadLine(NStream& stream, NString& line) {
  line = NString();
  char piece[kLinePiece];
  LineStatus status;
  // A piece carries at most 255 characters, so a line of 300 arrives as 255 and 45.
  do {
    status = stream.ReadRawLine(piece, kLinePiece);
    // The line is 8-bit text: each byte one unit, not UTF-8.
    AppendBytes(line, reinterpret_cast<const uint8_t*>(piece),
                static_cast<int32_t>(std::strlen(piece)), false);
  } while (status == kLineBufferFull);
  // A last line of exactly 255 bytes first reports a full buffer, then end of stream with nothing
  // added. Testing the collected text as well keeps that line from being lost.
  return !(status == kLineEndOfStream && line.IsEmpty());
}

NString NStream::ReadLine(NStream& stream) {
  NString line;
  if (!TryReadLine(stream, line))
    NException::Raise("Could not load a line from stream.", kNExceptionData);
  return line;
}

int64_t NStream::CopyTo(NStream& source, NStream& target, int64_t count) {
  const std::unique_ptr<uint8_t[]> piece(new uint8_t[kCopyPiece]);
  int64_t total = 0;
  while (count > 0) {
    const int64_t got = source.Read(piece.get(), std::min(count, kCopyPiece));
    if (got > 0) {
      target.Write(piece.get(), got);
      total += got;
      count -= got;
    }
    // Stops after a short or failed read, and also after a final piece smaller than the buffer:
    // 70000 bytes take reads of 65536 and 4464.
    if (got != kCopyPiece) break;
  }
  return total;
}

NString& NStream::ReadAllText(NStream& stream, NString& text, bool rewind) {
  if (rewind) stream.Seek(0, kFromStart);
  text = NString();
  uint8_t block[kTextBlock];
  // A negative result ends the loop just as 0 does.
  for (int64_t got; (got = stream.Read(block, kTextBlock)) >= 1;)
    AppendBytes(text, block, static_cast<int32_t>(got), true);
  text.MakeWritable();
  return text;
}

NString& NStream::ToHexText(NStream& stream, NString& text, bool rewind) {
  static const char digits[] = "0123456789ABCDEF";
  if (rewind) stream.Seek(0, kFromStart);
  text = NString();
  uint8_t block[kHexBlock];
  for (int64_t got; (got = stream.Read(block, kHexBlock)) >= 1;) {
    char16_t* units = text.Extend(2 * static_cast<int32_t>(got)); // got <= kHexBlock
    for (int64_t i = 0; i < got; ++i) {
      // The high half of the byte comes first, so 0x3F becomes "3F".
      units[2 * i] = digits[block[i] >> 4];
      units[2 * i + 1] = digits[block[i] & 15];
    }
  }
  return text;
}

uint64_t NStream::ReadLittleEndian(NStream& source, int32_t count) {
  uint8_t bytes[8];
  // The local array holds 8 bytes, so count must not exceed that. A partial read raises instead of
  // yielding a number built from unset bytes.
  if (source.Read(bytes, count) != count) ThrowReadError();
  uint64_t value = 0;
  // Starts at the most significant byte, which is stored last: the bytes 34 12 give 0x12, then
  // 0x1234.
  for (int32_t i = count - 1; i >= 0; --i)
    value = value << 8 | bytes[i];
  return value;
}

void NStream::WriteLittleEndian(NStream& target, uint64_t value, int32_t count) {
  uint8_t bytes[8];
  // Each round stores the lowest byte and shifts it out, so 0x1234 with count 2 is written as 34
  // 12; higher bytes beyond count are dropped.
  for (int32_t i = 0; i < count; ++i, value >>= 8)
    bytes[i] = static_cast<uint8_t>(value);
  target.Write(bytes, count);
}

void NStream::ThrowReadError() {
  NException::Raise("Could not read the required data from stream.", kNExceptionData);
}

void NStream::ThrowNotImplemented(const char* service) {
  NString message("Service \"");
  message.Append(NString::FromAnsi(service));
  message.Append("\" is not implemented.");
  NException::Raise(message, kNExceptionNotImplemented);
}

int32_t EncodeBase64Block(const uint8_t* data, int32_t count, char* out) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  char* next = out;
  for (int32_t i = 0; i < count; i += 3) {
    const int32_t left = count - i;
    // Packs up to three bytes into 24 bits, with absent ones as zero, so the input is never read
    // past count. The single byte 0x4D gives 0x4D0000, whose first two 6-bit values are 19 and 16,
    // and the output is "TQ==".
    const uint32_t group = uint32_t{data[i]} << 16 | (left > 1 ? uint32_t{data[i + 1]} << 8 : 0) |
                           (left > 2 ? uint32_t{data[i + 2]} : 0);
    next[0] = alphabet[group >> 18];
    next[1] = alphabet[(group >> 12) & 63];
    next[2] = left > 1 ? alphabet[(group >> 6) & 63] : '=';
    next[3] = left > 2 ? alphabet[group & 63] : '=';
    next += 4;
  }
  return static_cast<int32_t>(next - out);
}
