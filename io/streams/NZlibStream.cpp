#include "io/streams/NZlibStream.h"

#define ZLIB_CONST
#include <zlib.h>

#include "io/streams/NScrambler.h"

namespace {

class ZlibCodec final : public NCompressingStream::Codec {
public:
  // scramble is the owning filter's flag, read as the bytes pass.
  explicit ZlibCodec(const bool& scramble) : mScramble(scramble) {}

  ~ZlibCodec() override {
    if (!mStarted) return;
    if (mWrite)
      deflateEnd(&mState);
    else
      inflateEnd(&mState);
  }

  bool Start(bool write, int level) override {
    mWrite = write;
    mStarted = (write ? deflateInit(&mState, level) : inflateInit(&mState)) == Z_OK;
    return mStarted;
  }

  void SetInput(const uint8_t* data, uint32_t count) override {
    mState.next_in = data;
    mState.avail_in = count;
  }

  bool HasInput() const override { return mState.avail_in > 0; }

  Compressed Compress(bool finish) override {
    mState.next_out = mOutput;
    mState.avail_out = kOutputSize;
    deflate(&mState, finish ? Z_FINISH : Z_NO_FLUSH);
    // Room left in the buffer means deflate took all input (and, finishing,
    // wrote the whole tail).
    const Outcome outcome = mState.avail_out == 0 ? Outcome::kContinue : Outcome::kEnd;
    return {outcome, {mOutput, kOutputSize - mState.avail_out}};
  }

  Decompressed Decompress(uint8_t* out, uint32_t room) override {
    mState.next_out = out;
    mState.avail_out = room;
    const int result = inflate(&mState, Z_SYNC_FLUSH);
    const uint32_t produced = room - mState.avail_out;
    if (result == Z_STREAM_END) return {Outcome::kEnd, produced};
    // Input and room were both there, so Z_BUF_ERROR is no better than the others.
    if (result == Z_NEED_DICT || result < 0) return {Outcome::kError, produced};
    return {Outcome::kContinue, produced};
  }

  // The key starts afresh with every codec, that is with every Attach.
  void FilterCompressed(uint8_t* bytes, int32_t count) override {
    if (mScramble) ScrambleBytes(bytes, count, &mScrambleKey);
  }

  bool ChangesCompressed() const override { return mScramble; }

private:
  static constexpr uInt kOutputSize = 4096;

  const bool& mScramble;
  uint8_t mScrambleKey = kObfuscationStartKey;
  bool mWrite = false;
  bool mStarted = false;
  z_stream mState{};
  uint8_t mOutput[kOutputSize];
};

} // namespace

NZlibStream::NZlibStream() : NCompressingStream("ZLIB stream has not been terminated.") {}

std::unique_ptr<NCompressingStream::Codec> NZlibStream::CreateCodec() {
  return std::make_unique<ZlibCodec>(mScramble);
}
