#pragma once
// A stream over borrowed bytes that hands out 1 to 7 bytes per read, the
// sizes varying from read to read as the seed decides, so that a reader takes
// the path for streams that are not in memory and meets pieces of every small
// size. It seeks, as a file does, for the loaders that go back to try another
// form. Shared by the unit tests and the fuzz targets.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "io/streams/NStream.h"

class ShortReadStream : public NStream {
public:
  ShortReadStream(const uint8_t* bytes, int64_t size, uint32_t seed = 1)
      : mBytes(bytes), mSize(size), mState(seed) {}

  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0 || mPosition >= mSize) return 0;
    const int64_t n = std::min({count, mSize - mPosition, NextPieceSize()});
    std::memcpy(buffer, mBytes + mPosition, static_cast<size_t>(n));
    mPosition += n;
    return n;
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    mPosition = ClampedSeekTarget(offset, origin, mPosition, mSize);
    return mPosition;
  }
  int64_t GetPosition() override { return mPosition; }
  int64_t GetSize() override { return mSize; }

private:
  // 1 to 7, from a linear congruential sequence.
  int64_t NextPieceSize() {
    mState = mState * 1103515245u + 12345u;
    return 1 + (mState >> 16) % 7;
  }

  const uint8_t* mBytes;
  int64_t mSize;
  int64_t mPosition = 0;
  uint32_t mState;
};
