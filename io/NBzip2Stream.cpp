/*
 * Runs data through bzlib on its way to or from another stream. Attach sets up a compressor or a
 * decompressor, and mState exists just as long as that bzlib state does, with mWrite telling which
 * of the two it is. Write pushes input through Compress into the wrapped stream until Finish has
 * drained the tail; Read pulls compressed blocks through FillInput and decodes straight into the
 * caller's buffer. A writing filter must be finished before it is closed or attached again.
 */
#include "io/NBzip2Stream.h"

#include <bzlib.h>

#include <algorithm>

#include "core/NException.h"

// The braces zero the record, and null allocator pointers make bzlib use its default allocator.
struct NBzip2Stream::State {
  bz_stream stream{};
};

namespace {

// bzlib counts in 32 bits; larger blocks go through in pieces of this size.
constexpr int64_t kMaxPiece = int64_t{1} << 30;

// Quality 100 (what every caller passes) gives 9; up to 10 gives the invalid 0.
int BlockSize100k(int32_t quality) {
  // Quality 100 gives 99 / 10 = 9, 20 gives 1 and 10 gives 0, which bzlib refuses at
  // initialization. Widening first keeps the subtraction from overflowing at the lowest int32_t.
  return static_cast<int>(std::clamp((int64_t{quality} - 1) / 10, int64_t{0}, int64_t{9}));
}

// bzip2 spends this much effort on repetitive blocks before its fallback sort.
constexpr int kWorkFactor = 30;

[[noreturn]] void ThrowInvalidContent(int32_t code) {
  NException::Raise("Source compressed stream has invalid content.", code);
}

[[noreturn]] void ThrowNotCompressed(int32_t code) {
  NException::Raise("Data could not be compressed.", code);
}

} // namespace

NBzip2Stream::NBzip2Stream() = default;

NBzip2Stream::~NBzip2Stream() {
  ReleaseState();
}

void NBzip2Stream::Attach(NStream* stream, bool write, int32_t quality) {
  // Must come before mWrite changes, because ReleaseState picks the matching bzlib end call by it.
  Close();
  mWrite = write;
  mTotal = 0;
  mEnded = false;
  if (stream == nullptr) return;
  auto state = std::make_unique<State>();
  if (write) {
    if (BZ2_bzCompressInit(&state->stream, BlockSize100k(quality), 0, kWorkFactor) != BZ_OK)
      NException::Raise("Could not initialize deflating.", kNExceptionOpen);
  } else if (BZ2_bzDecompressInit(&state->stream, 0, 0) != BZ_OK) {
    NException::Raise("Could not initialize inflating.", kNExceptionOpen);
  }
  // Stored only after a successful start, so ReleaseState never ends a stream that was not
  // initialized. The move hands over the pointer and leaves the record at its address, which bzlib
  // remembers and checks.
  mState = std::move(state);
  mStream = stream;
}

void NBzip2Stream::Close() {
  if (mState && mWrite) NException::Raise("BZIP2 stream has not been terminated.", kNExceptionData);
  ReleaseState();
  mStream = nullptr;
}

void NBzip2Stream::ReleaseState() {
  if (!mState) return;
  if (mWrite)
    BZ2_bzCompressEnd(&mState->stream);
  else
    BZ2_bzDecompressEnd(&mState->stream);
  mState.reset();
}

void NBzip2Stream::RequireWriting() {
  if (!mState || !mWrite) ThrowNotImplemented("write to stream");
}

void NBzip2Stream::RequireReading() {
  if (!mState || mWrite) ThrowNotImplemented("read from stream");
}

int64_t NBzip2Stream::Write(const void* data, int64_t count) {
  // An empty write succeeds even on a detached filter, as the direction is checked afterwards.
  if (count <= 0) return 0;
  RequireWriting();
  bz_stream& bz = mState->stream;
  // bzlib reads its input through a mutable pointer but never writes it.
  auto* next = const_cast<char*>(static_cast<const char*>(data));
  for (int64_t left = count; left > 0;) {
    const auto piece = static_cast<unsigned int>(std::min(left, kMaxPiece));
    bz.next_in = next;
    bz.avail_in = piece;
    // One call may stop with input left because the output buffer is full, so it repeats until the
    // piece is consumed.
    while (bz.avail_in > 0) {
      if (Compress(BZ_RUN) < 0) ThrowNotCompressed(kNExceptionData);
    }
    next += piece;
    left -= piece;
  }
  // Counts uncompressed bytes, and only once all pieces have gone through.
  mTotal += count;
  return count;
}

void NBzip2Stream::Finish() {
  if (!mState || !mWrite) return;
  mState->stream.next_in = nullptr;
  mState->stream.avail_in = 0;
  // Every finishing call makes progress, so this ends at the stream's end.
  for (int result = BZ_FINISH_OK; result != BZ_STREAM_END;) {
    result = Compress(BZ_FINISH);
    if (result < 0) ThrowNotCompressed(kNExceptionGeneral);
  }
  // With the state gone, a second Finish does nothing, Close no longer raises and a further
  // non-empty Write is refused. If compression fails above, the state stays and Close still
  // raises.
  ReleaseState();
}

int NBzip2Stream::Compress(int action) {
  bz_stream& bz = mState->stream;
  bz.next_out = reinterpret_cast<char*>(mOutput);
  bz.avail_out = kOutputSize;
  const int result = BZ2_bzCompress(&bz, action);
  const auto produced = static_cast<int64_t>(kOutputSize - bz.avail_out);
  // bzlib collects whole blocks before it emits them, so many calls produce nothing.
  if (result >= 0 && produced > 0) mStream->Write(mOutput, produced);
  return result;
}

int64_t NBzip2Stream::Read(void* buffer, int64_t count) {
  // Reads after the end return 0 until the next Attach resets mEnded.
  if (count <= 0 || mEnded) return 0;
  RequireReading();
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t produced = 0;
  while (produced < count && !mEnded) {
    const auto piece = static_cast<uint32_t>(std::min(count - produced, kMaxPiece));
    produced += DecompressInto(out + produced, piece);
  }
  mTotal += produced;
  return produced;
}

// Fills out completely unless the compressed stream ends first.
uint32_t NBzip2Stream::DecompressInto(uint8_t* out, uint32_t size) {
  bz_stream& bz = mState->stream;
  bz.next_out = reinterpret_cast<char*>(out);
  bz.avail_out = size;
  while (bz.avail_out > 0) {
    // Input left over from an earlier call is used up first; next_in keeps pointing into mInput
    // between reads.
    if (bz.avail_in == 0) FillInput();
    const int result = BZ2_bzDecompress(&bz);
    if (result == BZ_STREAM_END) {
      mEnded = true;
      break;
    }
    if (result < 0) ThrowInvalidContent(kNExceptionData);
  }
  // With size 1000 and only 300 bytes left to decode, avail_out stops at 700 and the result is
  // 300.
  return size - bz.avail_out;
}

void NBzip2Stream::FillInput() {
  // This may take bytes that lie beyond the end of the compressed data, so the wrapped stream's
  // position is not exact afterwards.
  const int64_t count = mStream->Read(mInput, kInputSize);
  if (count <= 0) ThrowInvalidContent(kNExceptionGeneral); // the wrapped stream ended too early
  mState->stream.next_in = reinterpret_cast<char*>(mInput);
  mState->stream.avail_in = static_cast<unsigned int>(count);
}

void NBzip2Stream::Flush() {
  if (mStream != nullptr) mStream->Flush();
}
