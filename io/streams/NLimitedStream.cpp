/*
 * Keeps a count of bytes used against a fixed size and caps transfers to the parent by the
 * difference. Reads shrink to what is left, while writes that are too long are refused whole.
 */
#include "io/streams/NLimitedStream.h"

#include <algorithm>

#include "core/containers/NException.h"

NLimitedStream::NLimitedStream(NStream& parent, int64_t size)
    : mParent(parent), mSize(std::max<int64_t>(size, 0)) {}

int64_t NLimitedStream::Read(void* buffer, int64_t count) {
  // With size 100 and 90 used, a request for 50 becomes 10. A negative count also ends in the
  // return of 0.
  const int64_t wanted = std::min(count, mSize - mUsed);
  if (wanted <= 0) return 0;
  const int64_t got = mParent.Read(buffer, wanted);
  if (got > 0) mUsed += got;
  return got;
}

int64_t NLimitedStream::Write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  // Comparing with the remainder avoids the overflow that mUsed + count could reach.
  if (count > mSize - mUsed)
    NException::Raise("The stream cannot be written, because its size is out of range.",
                      kNExceptionData);
  const int64_t written = mParent.Write(data, count);
  if (written > 0) mUsed += written;
  return written;
}

void NLimitedStream::SkipRest() {
  uint8_t dropped[4096];
  while (mUsed < mSize && Read(dropped, sizeof dropped) > 0) {
  }
}
