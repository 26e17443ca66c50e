#pragma once
// The common part of the filters that compress what is written through them
// into another stream, or decompress what is read through them from another
// stream. The driver here moves the bytes, splits large blocks, keeps the
// counters and raises the errors; a derived filter supplies its library as a
// Codec. Writing must end with Finish; Close then detaches.

#include <cstdint>
#include <memory>
#include <span>

#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "text/strings/NString.h"

class NCompressingStream : public NStream {
public:
  // One direction of a compression library's state. Destroying a started codec
  // ends that state, without writing an unfinished compressor's tail.
  class Codec {
  public:
    // What one library call left: more to do, the end of what was asked (all
    // input taken, the whole tail written, the compressed stream ended), or an
    // error.
    enum class Outcome { kContinue, kEnd, kError };
    struct Compressed {
      Outcome outcome;
      std::span<uint8_t> output; // what the call produced, in the codec's own buffer
    };
    struct Decompressed {
      Outcome outcome;
      uint32_t produced;
    };

    Codec() = default;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    virtual ~Codec() = default;

    // Starts the library for writing (compress) or reading (decompress) at a
    // level of 0..9; false when it refuses. Called once, before all else.
    virtual bool Start(bool write, int level) = 0;
    // The library reads count bytes from data over the following calls.
    virtual void SetInput(const uint8_t* data, uint32_t count) = 0;
    virtual bool HasInput() const = 0;
    // One compressing call into the codec's output buffer; finish asks for the
    // tail once no more input comes.
    virtual Compressed Compress(bool finish) = 0;
    // One decompressing call into the room bytes at out.
    virtual Decompressed Decompress(uint8_t* out, uint32_t room) = 0;
    // Compressed bytes pass through here, in place, on their way to or from
    // the wrapped stream; they stay as they are unless a format says otherwise.
    virtual void FilterCompressed(uint8_t* /*bytes*/, int32_t /*count*/) {}
    // Whether FilterCompressed changes the bytes; a reading filter then works
    // on a copy of the wrapped stream's bytes, never on them in place.
    virtual bool ChangesCompressed() const { return false; }
  };

  NCompressingStream(const NCompressingStream&) = delete;
  NCompressingStream& operator=(const NCompressingStream&) = delete;
  // Releases an unfinished compressor without writing its tail; never raises.
  ~NCompressingStream() override;

  NStream* GetSubStream() override { return mStream; }
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  // Bytes written or read through the filter since Attach.
  int64_t GetPosition() override { return mTotal; }
  // Flushes the wrapped stream only; the compressor keeps what it holds.
  void Flush() override;
  bool IsEndOfStream() override { return mEnded; }
  bool IsOpen() override { return true; }
  // Raises the filter's "... stream has not been terminated." (code 256) for a
  // writing filter that was not finished, and then keeps it as it was.
  virtual void Close();
  // Writes the tail of the compressed stream and releases the compressor.
  virtual void Finish();

  // The quality every stored form of the framework uses: zlib level 9,
  // bzip2 blocks of 900 000 bytes.
  static constexpr int32_t kBestQuality = 100;

  // Closes the previous use, then binds stream for writing (compress) or
  // reading (decompress); quality 1..100 maps to the levels 0..9 of the
  // codec. A null stream leaves the filter detached.
  void Attach(NStream* stream, bool write, int32_t quality);

protected:
  explicit NCompressingStream(const NString& unfinishedMessage);

private:
  // Read from a wrapped stream that is not in memory; large, so that each
  // library call has much to work on.
  static constexpr int kInputSize = 65536;

  // A new, not yet started codec of the filter's format.
  virtual std::unique_ptr<Codec> CreateCodec() = 0;

  // Raise the refusal of the base class unless attached for that direction.
  void RequireWriting();
  void RequireReading();
  // Runs the compressor until it has taken all input (and, when finishing,
  // written the whole tail), writing what it produces.
  void Compress(bool finish);
  void WriteCompressed(std::span<uint8_t> bytes);
  uint32_t DecompressInto(uint8_t* out, uint32_t size);
  void FillInput();
  // Hands the library the whole rest of an in-memory wrapped stream, moving
  // that stream's position past it as a read would; false when the wrapped
  // stream is not in memory or the bytes must be copied.
  bool FillInputInPlace();

  NString mUnfinishedMessage;
  bool mWrite = false;
  NStream* mStream = nullptr;
  std::unique_ptr<Codec> mCodec; // null when detached or finished
  int64_t mTotal = 0;
  bool mEnded = false;
  NMemoryStream* mMemory = nullptr;  // mStream when it is in memory
  std::unique_ptr<uint8_t[]> mInput; // kInputSize bytes, made on first use
};
