#pragma once
// A window of fixed length on another stream: reading stops at the window's
// end, writing beyond it is an error, and seeking stays inside it (when the
// window is seekable at all). Lets a reader hand one section of a container
// to a sub-reader that reads until the end of its stream.

#include <cstdint>

#include "io/streams/NStream.h"

class NSizeStream : public NStream {
public:
  NSizeStream() = default;
  NSizeStream(const NSizeStream&) = delete;
  NSizeStream& operator=(const NSizeStream&) = delete;
  ~NSizeStream() override { Detach(); }

  // Sets the window to the next size bytes of inner, position 0. A seekable
  // window remembers inner's position as its first byte. With owns the window
  // deletes inner when it is detached or destroyed; setting up a window on
  // another stream detaches the previous one first.
  void Init(NStream* inner, int64_t size, bool seekable, bool owns);
  // Deletes the inner stream when owned, else forgets it; the window is empty
  // afterwards.
  void Detach();

  NStream* GetSubStream() override { return mInner; }
  // Writes what fits; raises after writing it when count exceeds the room.
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // A window that is not seekable accepts only its current position.
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return mPosition; }
  void Flush() override;
  bool IsEndOfStream() override { return mPosition == mSize; }
  int64_t GetSize() override { return mSize; }
  bool IsOpen() override { return mInner != nullptr; }

private:
  NStream* mInner = nullptr;
  bool mOwns = false;
  bool mSeekable = false;
  int64_t mStart = 0; // inner position of the window's first byte (seekable only)
  int64_t mPosition = 0;
  int64_t mSize = 0;
};
