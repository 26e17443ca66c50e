/*
 * Forwards reads and writes to an inner stream while counting a position within a fixed size. Init
 * records where the window starts, which Seek later adds to the window position to place the inner
 * stream. Detach zeroes the size, so ordinary reads then return 0 without reaching the inner
 * pointer.
 */
#include "io/streams/NSizeStream.h"

#include <algorithm>

#include "core/containers/NException.h"

void NSizeStream::Init(NStream* inner, int64_t size, bool seekable, bool owns) {
  // Setting up the same inner stream again must skip Detach, which would delete an owned stream
  // that is about to be used.
  if (inner != mInner) Detach();
  mInner = inner;
  mOwns = owns;
  mSeekable = seekable;
  mStart = seekable && inner ? inner->GetPosition() : 0;
  mPosition = 0;
  mSize = size;
}

void NSizeStream::Detach() {
  if (mOwns) delete mInner;
  mInner = nullptr;
  mOwns = false;
  mSeekable = false;
  mStart = mPosition = mSize = 0;
}

int64_t NSizeStream::Write(const void* data, int64_t count) {
  const int64_t room = mSize - mPosition;
  const int64_t n = std::min(room, count);
  // A negative count goes to the inner stream, whose refusal passes through.
  const int64_t written = n != 0 ? mInner->Write(data, n) : 0;
  if (n > 0) mPosition += n;
  // With room for 10 and a count of 15, 10 bytes have already been written and counted when this
  // raises.
  if (count > room)
    NException::Raise("The stream cannot be written, because its size is out of range.",
                      kNExceptionData);
  return written;
}

int64_t NSizeStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(mSize - mPosition, count);
  if (n == 0) return 0;
  const int64_t got = mInner->Read(buffer, n);
  if (got > 0) mPosition += got;
  return got;
}

int64_t NSizeStream::Seek(int64_t offset, int32_t origin) {
  if (!mSeekable) {
    if (offset != mPosition)
      NException::Raise("Seeking operation is forbidden for the size-stream.", kNExceptionData);
    return mPosition;
  }
  mPosition = ClampedSeekTarget(offset, origin, mPosition, mSize);
  // A window starting at 100 with size 50, sought to -10 from its end, gets position 40 and puts
  // the inner stream at 140.
  mInner->Seek(mStart + mPosition, kFromStart);
  return mPosition;
}

void NSizeStream::Flush() {
  if (mInner) mInner->Flush();
}
