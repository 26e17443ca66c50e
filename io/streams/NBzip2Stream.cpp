#include "io/streams/NBzip2Stream.h"

#include <bzlib.h>

namespace {

// bzip2 spends this much effort on repetitive blocks before its fallback sort.
constexpr int kWorkFactor = 30;

class Bzip2Codec final : public NCompressingStream::Codec {
public:
  ~Bzip2Codec() override {
    if (!mStarted) return;
    if (mWrite)
      BZ2_bzCompressEnd(&mState);
    else
      BZ2_bzDecompressEnd(&mState);
  }

  // level is the block size in units of 100 000 bytes; bzlib refuses 0.
  bool Start(bool write, int level) override {
    mWrite = write;
    const int result = write ? BZ2_bzCompressInit(&mState, level, 0, kWorkFactor)
                             : BZ2_bzDecompressInit(&mState, 0, 0);
    mStarted = result == BZ_OK;
    return mStarted;
  }

  void SetInput(const uint8_t* data, uint32_t count) override {
    // bzlib reads its input through a mutable pointer but never writes it.
    mState.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
    mState.avail_in = count;
  }

  bool HasInput() const override { return mState.avail_in > 0; }

  Compressed Compress(bool finish) override {
    mState.next_out = reinterpret_cast<char*>(mOutput);
    mState.avail_out = kOutputSize;
    const int result = BZ2_bzCompress(&mState, finish ? BZ_FINISH : BZ_RUN);
    if (result < 0) return {Outcome::kError, {}};
    // Every finishing call makes progress, so finishing reaches the stream's end.
    const bool done = finish ? result == BZ_STREAM_END : mState.avail_in == 0;
    return {done ? Outcome::kEnd : Outcome::kContinue, {mOutput, kOutputSize - mState.avail_out}};
  }

  Decompressed Decompress(uint8_t* out, uint32_t room) override {
    mState.next_out = reinterpret_cast<char*>(out);
    mState.avail_out = room;
    const int result = BZ2_bzDecompress(&mState);
    const uint32_t produced = room - mState.avail_out;
    if (result == BZ_STREAM_END) return {Outcome::kEnd, produced};
    if (result < 0) return {Outcome::kError, produced};
    return {Outcome::kContinue, produced};
  }

private:
  static constexpr unsigned int kOutputSize = 16384;

  bool mWrite = false;
  bool mStarted = false;
  bz_stream mState{};
  uint8_t mOutput[kOutputSize];
};

} // namespace

NBzip2Stream::NBzip2Stream() : NCompressingStream("BZIP2 stream has not been terminated.") {}

std::unique_ptr<NCompressingStream::Codec> NBzip2Stream::CreateCodec() {
  return std::make_unique<Bzip2Codec>();
}
