#pragma once
// A window on the next bytes of another stream: reading it reads the parent
// from its current position on, never past the window's end, and advances
// the parent by what it read. Readers of a container hand one to a decoder
// that reads ahead, so the bytes behind the window stay where they are.
// Writing is refused beyond the window too. One thread at a time, like the
// parent.

#include <cstdint>

#include "io/streams/NStream.h"

class NLimitedStream : public NStream {
public:
  // The window is the parent's next size bytes; a negative size is empty.
  NLimitedStream(NStream& parent, int64_t size);
  NLimitedStream(const NLimitedStream&) = delete;
  NLimitedStream& operator=(const NLimitedStream&) = delete;

  NStream* GetSubStream() override { return &mParent; }
  // At most the bytes left in the window.
  int64_t Read(void* buffer, int64_t count) override;
  // Raises "The stream cannot be written, because its size is out of range."
  // (code 256) when count passes the window's end; nothing is written then.
  int64_t Write(const void* data, int64_t count) override;
  // Bytes taken from the window so far.
  int64_t GetPosition() override { return mUsed; }
  int64_t GetSize() override { return mSize; }
  bool IsEndOfStream() override { return mUsed >= mSize; }
  void Flush() override { mParent.Flush(); }
  // Reads and drops what is left of the window, so the parent stands just
  // behind it; a parent that ends first leaves it where it ended.
  void SkipRest();

private:
  NStream& mParent;
  int64_t mSize;
  int64_t mUsed = 0;
};
