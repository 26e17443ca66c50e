#pragma once
// A stream over borrowed bytes that hands out at most one byte per read, so
// that a reader takes the path for streams that are not in memory and meets
// every piece boundary there is. Shared by the unit tests and the fuzz targets.

#include <cstdint>
#include <cstring>

#include "io/streams/NStream.h"

class ByteByByteStream : public NStream {
public:
  ByteByByteStream(const uint8_t* bytes, int64_t size) : mBytes(bytes), mSize(size) {}

  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0 || mPosition >= mSize) return 0;
    std::memcpy(buffer, mBytes + mPosition++, 1);
    return 1;
  }
  int64_t GetPosition() override { return mPosition; }

private:
  const uint8_t* mBytes;
  int64_t mSize;
  int64_t mPosition = 0;
};
