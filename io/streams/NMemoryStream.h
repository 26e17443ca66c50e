#pragma once
// A stream over a block in memory: either a growing block of its own or a
// borrowed window on bytes that somebody else owns.
// Invariant: 0 <= position <= size <= capacity (the block's size).

#include <cstdint>

#include "core/containers/NBuffer.h"
#include "io/streams/NStream.h"

class NMemoryStream : public NStream {
public:
  NMemoryStream() = default;
  NMemoryStream(const NMemoryStream&) = delete;
  NMemoryStream& operator=(const NMemoryStream&) = delete;
  ~NMemoryStream() override { Clear(); }

  // Frees owned storage, then reads and writes count bytes at data in place
  // (size = capacity = count, position 0). The bytes must outlive the window,
  // and writing into it overwrites them.
  void Attach(void* data, int64_t count);
  // Attach on the bytes of buffer; the buffer must outlive the window.
  void AttachBuffer(const NBuffer& buffer);
  // Frees owned storage or forgets borrowed storage; capacity, size and
  // position become 0.
  void Clear();
  // Hands the bytes to out (an owned block shrunk to the size, or the borrowed
  // window with its size) and leaves the stream empty.
  void DetachBuffer(NBuffer& out);

  // Grows owned storage to powers of two; growing a borrowed window copies it
  // into an owned block first.
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // Keeps a zero byte inside the line; only LF ends it.
  LineStatus ReadRawLine(char* buffer, int64_t capacity) override;
  // Clamps the target to 0..size; returns the new position.
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return mPosition; }
  void Flush() override {}
  bool IsEndOfStream() override { return mPosition >= mSize; }
  int64_t GetSize() override { return mSize; }

  uint8_t* GetData() const { return mStorage.GetData(); }
  int64_t GetCapacity() const { return mStorage.GetSize(); }
  bool IsBorrowed() const { return mStorage.IsBorrowed(); }

private:
  NBuffer mStorage;
  int64_t mSize = 0;
  int64_t mPosition = 0;
};
