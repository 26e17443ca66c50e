/*
 * Runs zlib between the caller's memory and the wrapped stream, using one fixed buffer for each
 * direction. Attach creates the zlib state, and that state together with mWrite decides which
 * calls are accepted. Write feeds Deflate, which empties mOutput into the stream; Read pulls
 * through InflateInto, which refills mInput when it runs dry. A writer must call Finish before
 * Close or another Attach, while a reader can be closed at any point.
 */
#include "io/NZlibStream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "core/NException.h"
#include "io/NScrambler.h"

namespace {

// zlib counts in 32 bits; larger blocks go through in pieces of this size.
constexpr int64_t kMaxPiece = int64_t{1} << 30;

// Quality 100 (what every caller passes) gives 9, anything up to 10 gives 0.
int ZlibLevel(int32_t quality) {
  // Widened first so that the subtraction cannot overflow; a quality of 55 gives 54 / 10 = 5.
  return static_cast<int>(std::clamp((int64_t{quality} - 1) / 10, int64_t{0}, int64_t{9}));
}

[[noreturn]] void ThrowInvalidContent(int32_t code) {
  NException::Raise("Source compressed stream has invalid content.", code);
}

} // namespace

NZlibStream::NZlibStream() : mScrambleKey(kObfuscationStartKey) {}

NZlibStream::~NZlibStream() {
  // Not Close, which raises for an unfinished writer.
  ReleaseState();
}

void NZlibStream::Attach(NStream* stream, bool write, int32_t quality) {
  // Must precede the change of mWrite, by which ReleaseState picks deflateEnd or inflateEnd. If it
  // raises, the old use is untouched.
  Close();
  mWrite = write;
  mTotal = 0;
  mEnded = false;
  mScrambleKey = kObfuscationStartKey;
  if (stream == nullptr) return;
  // Zeroed by make_unique, which gives zlib its default allocators and no pending input. It
  // reaches mState only after a successful init, so a failure leaves the filter detached.
  auto state = std::make_unique<z_stream>();
  if (write) {
    if (deflateInit(state.get(), ZlibLevel(quality)) != Z_OK)
      NException::Raise("Could not initialize deflating.", kNExceptionOpen);
  } else if (inflateInit(state.get()) != Z_OK) {
    NException::Raise("Could not initialize inflating.", kNExceptionOpen);
  }
  mState = std::move(state);
  mStream = stream;
}

void NZlibStream::Close() {
  if (mState && mWrite) NException::Raise("ZLIB stream has not been terminated.", kNExceptionData);
  ReleaseState();
  mStream = nullptr;
}

void NZlibStream::ReleaseState() {
  if (!mState) return;
  if (mWrite)
    deflateEnd(mState.get());
  else
    inflateEnd(mState.get());
  mState.reset();
}

void NZlibStream::RequireWriting() {
  // Finish releases the state, so a write after it is refused too.
  if (!mState || !mWrite) ThrowNotImplemented("write to stream");
}

void NZlibStream::RequireReading() {
  if (!mState || mWrite) ThrowNotImplemented("read from stream");
}

int64_t NZlibStream::Write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  RequireWriting();
  z_stream& z = *mState;
  const auto* next = static_cast<const Bytef*>(data);
  for (int64_t left = count; left > 0;) {
    const auto piece = static_cast<uInt>(std::min(left, kMaxPiece));
    z.next_in = next;
    z.avail_in = piece;
    Deflate(Z_NO_FLUSH);
    next += piece;
    left -= piece;
  }
  mTotal += count;
  return count;
}

void NZlibStream::Finish() {
  // A second call does nothing, nor does a call on a reading or detached filter.
  if (!mState || !mWrite) return;
  mState->next_in = nullptr;
  mState->avail_in = 0;
  Deflate(Z_FINISH);
  ReleaseState();
}

// Runs the compressor until it leaves room in the output buffer: then it has
// taken all input (and, with Z_FINISH, written the whole tail).
void NZlibStream::Deflate(int flush) {
  z_stream& z = *mState;
  do {
    z.next_out = mOutput;
    z.avail_out = kBufferSize;
    deflate(&z, flush);
    // With 10000 bytes pending, the rounds write 4096, 4096 and 1808. When the output ends exactly
    // on a full buffer, one more round runs and may bring 0 bytes.
    WriteCompressed(kBufferSize - static_cast<int32_t>(z.avail_out));
  } while (z.avail_out == 0);
}

void NZlibStream::WriteCompressed(int32_t count) {
  if (count == 0) return;
  // Scrambling follows compression, so FillInput applies it before inflating.
  if (mScramble) ScrambleBytes(mOutput, count, &mScrambleKey);
  mStream->Write(mOutput, count);
}

int64_t NZlibStream::Read(void* buffer, int64_t count) {
  // The end is checked before the direction, so reading on after it gives 0.
  if (count <= 0 || mEnded) return 0;
  RequireReading();
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t produced = 0;
  while (produced < count && !mEnded) {
    const auto piece = static_cast<uint32_t>(std::min(count - produced, kMaxPiece));
    produced += InflateInto(out + produced, piece);
  }
  mTotal += produced;
  return produced;
}

// Fills out completely unless the compressed stream ends first.
uint32_t NZlibStream::InflateInto(uint8_t* out, uint32_t size) {
  z_stream& z = *mState;
  z.next_out = out;
  z.avail_out = size;
  while (z.avail_out > 0) {
    // Input left over from an earlier call is used up first; next_in still points into mInput
    // between calls.
    if (z.avail_in == 0) FillInput();
    const int result = inflate(&z, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END) {
      mEnded = true;
      break;
    }
    // Input and room were both there, so Z_BUF_ERROR is no better than the others.
    if (result == Z_NEED_DICT || result < 0) ThrowInvalidContent(kNExceptionData);
  }
  // Less than size only at the stream's end: 1000 asked with 300 left unfilled returns 700.
  return size - z.avail_out;
}

void NZlibStream::FillInput() {
  // Asks for a full buffer, so the wrapped stream may end up positioned beyond the end of the
  // compressed data.
  const int64_t count = mStream->Read(mInput, kBufferSize);
  if (count <= 0) ThrowInvalidContent(kNExceptionGeneral); // the wrapped stream ended too early
  if (mScramble) ScrambleBytes(mInput, static_cast<int32_t>(count), &mScrambleKey);
  mState->next_in = mInput;
  mState->avail_in = static_cast<uInt>(count);
}

void NZlibStream::Flush() {
  if (mStream != nullptr) mStream->Flush();
}
