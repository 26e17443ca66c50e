#pragma once
// A filter that compresses what is written through it into another stream, or
// decompresses what is read through it from another stream, in the bzip2
// format. Writing must end with Finish; Close then detaches.

#include <cstdint>
#include <memory>

#include "io/NStream.h"

class NBzip2Stream : public NStream {
public:
  NBzip2Stream();
  NBzip2Stream(const NBzip2Stream&) = delete;
  NBzip2Stream& operator=(const NBzip2Stream&) = delete;
  // Releases an unfinished compressor without writing its tail; never raises.
  ~NBzip2Stream() override;

  NStream* GetSubStream() override { return mStream; }
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // Bytes written or read through the filter since Attach.
  int64_t GetPosition() override { return mTotal; }
  // Flushes the wrapped stream only; the compressor keeps what it holds.
  void Flush() override;
  bool IsEndOfStream() override { return mEnded; }
  bool IsOpen() override { return true; }
  // Raises "BZIP2 stream has not been terminated." (code 256) for a writing
  // filter that was not finished, and then keeps it as it was.
  virtual void Close();
  // Writes the tail of the compressed stream and releases the compressor.
  virtual void Finish();

  // Closes the previous use, then binds stream for writing (compress) or
  // reading (decompress); quality 11..100 maps to block sizes of 100 000 to
  // 900 000 bytes, and a lower quality fails. A null stream leaves the filter
  // detached.
  void Attach(NStream* stream, bool write, int32_t quality);

private:
  static constexpr int kInputSize = 4096;
  static constexpr int kOutputSize = 16384;

  // Holds bzlib's stream record, which has no tag to declare here.
  struct State;

  // Raise the refusal of the base class unless attached for that direction.
  void RequireWriting();
  void RequireReading();
  // Returns the compressor's result after writing what it produced.
  int Compress(int action);
  uint32_t DecompressInto(uint8_t* out, uint32_t size);
  void FillInput();
  void ReleaseState();

  bool mWrite = false;
  NStream* mStream = nullptr;
  std::unique_ptr<State> mState;
  uint8_t mInput[kInputSize];
  uint8_t mOutput[kOutputSize];
  int64_t mTotal = 0;
  bool mEnded = false;
};
