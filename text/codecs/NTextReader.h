#pragma once
// The buffered record a text conversation (an XML reader or writer, an HTTP
// request) keeps beside its codec. The owner allocates the buffer, sets count
// and position to 0, and at the end flushes a writer and frees the buffer
// unless it is not owned. A record belongs to one conversation on one thread.

#include <cstdint>

#include "core/containers/NException.h"
#include "text/strings/NString.h"

class NStream;

struct NTextBuffer {
  NStream* stream = nullptr;
  uint8_t* buffer = nullptr;
  int64_t bufferSize = 0;     // capacity of the buffer in bytes
  uint8_t bufferNotOwned = 0; // the owner does not free the buffer
  int32_t count = 0;          // bytes held (reader) or waiting (writer)
  int32_t position = 0;       // reader only: index of the next byte to decode

protected:
  // The buffer size as a count of bytes that fit, 0 to INT32_MAX.
  int32_t Capacity() const;
};

struct NTextReader : NTextBuffer {
  // The next byte, refilling the buffer from the stream once it is used up.
  // Raises "No more data in source stream." (code 256) when the stream gives
  // nothing more.
  uint8_t TakeByte() {
    if (position >= count) Refill();
    return buffer[position++];
  }
  // The next 16-bit unit, low byte first, byte by byte, so that a stream that
  // delivers single bytes and a one-byte buffer work too. When the stream
  // ends inside a unit, TakeByte raises and that odd byte is never decoded.
  char16_t TakeUnit16() {
    const uint8_t low = TakeByte();
    return static_cast<char16_t>(low | TakeByte() << 8);
  }

private:
  void Refill();
};

struct NTextWriter : NTextBuffer {
  // Appends one byte or one 16-bit unit (low byte first). The waiting bytes
  // go to the stream first when the buffer is nearly full (count at least
  // buffer size - 1, or - 2 for a unit).
  void PutByte(uint8_t byte) { Put(&byte, 1); }
  void PutUnit16(char16_t unit);
  // Writes the waiting bytes to the stream; count becomes 0.
  void Flush();

private:
  void Put(const uint8_t* bytes, int32_t n);
};

// Gathers the units of one line in a small staging area and appends them to
// the line 64 at a time, so that a long line grows in few steps.
class NLineBuilder {
public:
  // Clears line, which receives the units.
  explicit NLineBuilder(NString& line);
  NLineBuilder(const NLineBuilder&) = delete;
  NLineBuilder& operator=(const NLineBuilder&) = delete;

  // Stages a unit of the line, or ends the line at a line feed or a zero
  // unit; a carriage return is dropped. Returns true when the line has ended.
  bool Take(char16_t unit) {
    if (unit == 0 || unit == u'\n') return true;
    if (unit == u'\r') return false;
    if (mStaged == kStageSize) AppendStaged();
    mStage[mStaged++] = unit;
    return false;
  }
  // Appends what is staged to the line.
  void AppendStaged();

private:
  static constexpr int32_t kStageSize = 64;

  NString& mLine;
  char16_t mStage[kStageSize];
  int32_t mStaged = 0;
};

// The line reading every codec shares: nextUnit() gives the line's units one
// by one until Take reports the end of the line (result true). An NException
// from nextUnit (the stream has ended or failed) ends the line too: the
// result is then whether the line holds a unit. Other exceptions pass through.
template <class NextUnit>
bool ReadLineUnits(NString& line, NextUnit&& nextUnit) {
  NLineBuilder builder(line);
  try {
    while (!builder.Take(nextUnit())) {
    }
  } catch (const NException&) {
    builder.AppendStaged();
    return !line.IsEmpty();
  }
  builder.AppendStaged();
  return true;
}
