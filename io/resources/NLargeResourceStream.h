#pragma once
// One resource of a large resource library, opened for reading: a chain of a
// window on the library's bytes, an optional inflater and a size window that
// ends the content after exactly its stored size. Read-only: the bytes under
// the window belong to the library's mapping, which must outlive this stream.

#include <cstdint>

#include "io/streams/NBzip2Stream.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NSizeStream.h"
#include "io/streams/NStream.h"
#include "io/streams/NZlibStream.h"

class NLargeResourceStream : public NStream {
public:
  enum class Compression { kNone, kZlib, kBzip2 };

  NLargeResourceStream() = default;
  NLargeResourceStream(const NLargeResourceStream&) = delete;
  NLargeResourceStream& operator=(const NLargeResourceStream&) = delete;
  ~NLargeResourceStream() override = default;

  // Borrows count bytes at bytes as the window the content is read from, and
  // returns it.
  NStream& AttachView(const uint8_t* bytes, int64_t count);
  // Chains the content on base, which stands at the resource's first stored
  // byte: through the inflater of the given kind, then the size window of
  // size bytes. base must outlive this stream.
  void Start(NStream& base, Compression compression, bool scramble, int64_t size);

  // The content, through the size window: 0 once size bytes were read.
  int64_t Read(void* buffer, int64_t count) override { return mContent.Read(buffer, count); }
  // Only the current position is accepted.
  int64_t Seek(int64_t offset, int32_t origin) override { return mContent.Seek(offset, origin); }
  int64_t GetPosition() override { return mContent.GetPosition(); }
  bool IsEndOfStream() override { return mContent.IsEndOfStream(); }
  int64_t GetSize() override { return mContent.GetSize(); }
  bool IsOpen() override { return mContent.IsOpen(); }
  // Whether a compressed resource inflates to more than its size: reads
  // one byte past the content from the inflater. False for a stored one,
  // whose window ends where its size says. Raises the inflater's errors.
  bool InflatesPastSize();

private:
  NMemoryStream mWindow;
  NBzip2Stream mBzip2;
  NZlibStream mZlib;
  Compression mCompression = Compression::kNone;
  NSizeStream mContent; // the content readers read; declared last, so detached first
};
