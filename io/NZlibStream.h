#pragma once
// A filter that deflates what is written through it into another stream, or
// inflates what is read through it from another stream, in the zlib format.
// Writing must end with Finish; Close then detaches. The compressed bytes can
// pass through the byte scrambler on their way (SetScramble).

#include <cstdint>
#include <memory>

#include "io/NStream.h"

struct z_stream_s;

class NZlibStream : public NStream {
public:
  NZlibStream();
  NZlibStream(const NZlibStream&) = delete;
  NZlibStream& operator=(const NZlibStream&) = delete;
  // Releases an unfinished compressor without writing its tail; never raises.
  ~NZlibStream() override;

  NStream* GetSubStream() override { return mStream; }
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // Bytes written or read through the filter since Attach.
  int64_t GetPosition() override { return mTotal; }
  // Flushes the wrapped stream only; the compressor keeps what it holds.
  void Flush() override;
  bool IsEndOfStream() override { return mEnded; }
  bool IsOpen() override { return true; }
  // Writes the tail of the compressed stream and releases the compressor.
  virtual void Finish();

  // Closes the previous use, then binds stream for writing (deflate) or
  // reading (inflate); quality 1..100 maps to the zlib levels 0..9. A null
  // stream leaves the filter detached.
  void Attach(NStream* stream, bool write, int32_t quality);
  // Raises "ZLIB stream has not been terminated." (code 256) for a writing
  // filter that was not finished, and then keeps it as it was.
  void Close();

  // Survives Attach; owners set it after attaching.
  void SetScramble(bool scramble) { mScramble = scramble; }
  bool GetScramble() const { return mScramble; }

private:
  static constexpr int kBufferSize = 4096;

  // Raise the refusal of the base class unless attached for that direction.
  void RequireWriting();
  void RequireReading();
  void Deflate(int flush);
  void WriteCompressed(int32_t count);
  uint32_t InflateInto(uint8_t* out, uint32_t size);
  void FillInput();
  void ReleaseState();

  bool mWrite = false;
  NStream* mStream = nullptr;
  std::unique_ptr<z_stream_s> mState;
  int64_t mTotal = 0;
  bool mEnded = false;
  uint8_t mScrambleKey;
  uint8_t mInput[kBufferSize];
  uint8_t mOutput[kBufferSize];
  bool mScramble = false;
};
