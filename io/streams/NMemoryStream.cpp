/*
 * Implements a stream over one storage block in which the logical size and the position are
 * tracked apart from the block's capacity. Writes enlarge the block when needed and push the size
 * forward; reads and line reads stop at the size, so spare capacity is never returned as data.
 * Attach, Clear and DetachBuffer replace or give up the block and reset size and position with it.
 */
#include "io/streams/NMemoryStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "core/containers/NException.h"

namespace {

// The block size for needed bytes once a block exists: the next power of two,
// so that byte-by-byte writing stays linear.
int64_t GrownCapacity(int64_t capacity, int64_t needed) {
  // A block of 64 bytes that needs 100 grows to 128. Above 2^62 the next power of two would not
  // fit in int64_t, so the exact need is used.
  constexpr int64_t kLargestPower = int64_t{1} << 62;
  const int64_t power = needed < 3 || needed > kLargestPower
                            ? needed
                            : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(needed)));
  return std::max(capacity, power);
}

} // namespace

void NMemoryStream::Attach(void* data, int64_t count) {
  mStorage.Attach(data, count);
  mSize = count;
  mPosition = 0;
}

void NMemoryStream::AttachBuffer(const NBuffer& buffer) {
  Attach(buffer.GetData(), buffer.GetSize());
}

void NMemoryStream::Clear() {
  mStorage.Clear();
  mSize = 0;
  mPosition = 0;
}

void NMemoryStream::DetachBuffer(NBuffer& out) {
  if (mStorage.IsBorrowed()) {
    out.Attach(mStorage.GetData(), mSize);
    mStorage.Clear();
  } else {
    // Growth may have left spare capacity, so the block is cut to the written size before it
    // moves; otherwise out would report the unused tail as data.
    mStorage.Resize(mSize);
    out = std::move(mStorage);
  }
  mSize = 0;
  mPosition = 0;
}

int64_t NMemoryStream::Write(const void* data, int64_t count) {
  if (count < 0) NException::Raise("Trying to write a block of negative size.");
  if (count == 0) return 0;
  // Checked before the sum below, which would otherwise overflow.
  if (count > INT64_MAX - mPosition) throw std::bad_alloc();
  const int64_t needed = std::max(mSize, mPosition + count);
  const int64_t capacity = mStorage.GetSize();
  // The first allocation is exact, so a stream filled by a single write wastes nothing; only later
  // growth rounds up.
  if (capacity < needed)
    mStorage.Resize(mStorage.GetData() ? GrownCapacity(capacity, needed) : needed);
  std::memcpy(mStorage.GetData() + mPosition, data, static_cast<size_t>(count));
  mPosition += count;
  mSize = std::max(mSize, mPosition);
  return count;
}

int64_t NMemoryStream::Read(void* buffer, int64_t count) {
  if (count < 0) NException::Raise("Trying to read a block of negative size.");
  const int64_t n = std::min(count, mSize - mPosition);
  if (n <= 0) return 0;
  std::memcpy(buffer, mStorage.GetData() + mPosition, static_cast<size_t>(n));
  mPosition += n;
  return n;
}

NStream::LineStatus NMemoryStream::ReadRawLine(char* buffer, int64_t capacity) {
  if (capacity < 0) NException::Raise("Trying to read a string of negative size.");
  if (capacity == 0) return kLineRead;
  if (mPosition >= mSize) {
    buffer[0] = 0;
    return kLineEndOfStream;
  }
  const uint8_t* data = mStorage.GetData();
  int64_t stored = 0;
  // One byte is held back for the terminating zero, and a dropped CR uses no room.
  while (stored < capacity - 1 && mPosition < mSize) {
    const char byte = static_cast<char>(data[mPosition++]);
    if (byte == '\n') {
      buffer[stored] = 0;
      return kLineRead;
    }
    if (byte != '\r') buffer[stored++] = byte;
  }
  buffer[stored] = 0;
  // The line stops either at the end of the data or with the buffer full.
  return stored == capacity - 1 ? kLineBufferFull : kLineRead;
}

int64_t NMemoryStream::Seek(int64_t offset, int32_t origin) {
  mPosition = ClampedSeekTarget(offset, origin, mPosition, mSize);
  return mPosition;
}
