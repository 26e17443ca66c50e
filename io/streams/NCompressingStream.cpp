/*
 * Moves bytes between a caller and a wrapped stream through a Codec, which does the compressing or
 * decompressing. Attach fixes the direction and starts the codec. Write hands the caller's bytes
 * to it and sends on what comes out, while Read fetches compressed bytes whenever the codec has
 * run dry and decompresses straight into the caller's buffer. For a writer a non-null mCodec also
 * means "not finished yet", so the order is Attach, Write, Finish, Close.
 */
#include "io/streams/NCompressingStream.h"

#include <algorithm>

#include "core/containers/NException.h"

namespace {

// The libraries count in 32 bits; larger blocks go through in pieces of this size.
constexpr int64_t kMaxPiece = int64_t{1} << 30;

// Quality 100 (what every caller passes) gives 9, anything up to 10 gives 0.
int CodecLevel(int32_t quality) {
  // Quality 91 gives 90 / 10 = 9, while 90 gives 89 / 10 = 8. Widening to 64 bits first keeps the
  // subtraction from overflowing at the smallest int32_t.
  return static_cast<int>(std::clamp((int64_t{quality} - 1) / 10, int64_t{0}, int64_t{9}));
}

[[noreturn]] void ThrowInvalidContent(int32_t code) {
  NException::Raise("Source compressed stream has invalid content.", code);
}

[[noreturn]] void ThrowNotCompressed(int32_t code) {
  NException::Raise("Data could not be compressed.", code);
}

} // namespace

NCompressingStream::NCompressingStream(const NString& unfinishedMessage)
    : mUnfinishedMessage(unfinishedMessage) {}

NCompressingStream::~NCompressingStream() = default;

void NCompressingStream::Attach(NStream* stream, bool write, int32_t quality) {
  // An unfinished writer raises here, before a field has changed, so it stays attached to its old
  // stream.
  Close();
  mWrite = write;
  mTotal = 0;
  mEnded = false;
  if (stream == nullptr) return;
  // Held in a local until it has started: when Start refuses, the filter stays detached as Close
  // left it.
  std::unique_ptr<Codec> codec = CreateCodec();
  if (!codec->Start(write, CodecLevel(quality))) {
    if (write) NException::Raise("Could not initialize deflating.", kNExceptionOpen);
    NException::Raise("Could not initialize inflating.", kNExceptionOpen);
  }
  mCodec = std::move(codec);
  mStream = stream;
  // Null for a stream of another kind, which sends FillInput to the copying path.
  mMemory = dynamic_cast<NMemoryStream*>(stream);
}

void NCompressingStream::Close() {
  // Raised before the resets, so the writer can still be finished afterwards. A reader may be
  // closed at any point.
  if (mCodec && mWrite) NException::Raise(mUnfinishedMessage, kNExceptionData);
  mCodec.reset();
  mStream = nullptr;
  mMemory = nullptr;
}

void NCompressingStream::RequireWriting() {
  if (!mCodec || !mWrite) ThrowNotImplemented("write to stream");
}

void NCompressingStream::RequireReading() {
  if (!mCodec || mWrite) ThrowNotImplemented("read from stream");
}

int64_t NCompressingStream::Write(const void* data, int64_t count) {
  // Tested before the direction, so an empty write returns 0 even on a detached filter.
  if (count <= 0) return 0;
  RequireWriting();
  const auto* next = static_cast<const uint8_t*>(data);
  for (int64_t left = count; left > 0;) {
    const auto piece = static_cast<uint32_t>(std::min(left, kMaxPiece));
    mCodec->SetInput(next, piece);
    // Returns once the codec has taken the whole piece, so no pointer into the caller's bytes is
    // needed after Write.
    Compress(false);
    next += piece;
    left -= piece;
  }
  mTotal += count;
  return count;
}

void NCompressingStream::Finish() {
  if (!mCodec || !mWrite) return;
  mCodec->SetInput(nullptr, 0);
  Compress(true);
  // Marks the writer as finished: Close no longer raises and a further Write is refused. mStream
  // stays bound until Close. If the tail fails, this line is not reached and the writer still
  // counts as unfinished.
  mCodec.reset();
}

void NCompressingStream::Compress(bool finish) {
  for (;;) {
    const Codec::Compressed step = mCodec->Compress(finish);
    if (step.outcome == Codec::Outcome::kError)
      ThrowNotCompressed(finish ? kNExceptionGeneral : kNExceptionData);
    // Written before the outcome is tested, because the step that reports the end can carry the
    // last bytes.
    WriteCompressed(step.output);
    if (step.outcome == Codec::Outcome::kEnd) return;
  }
}

void NCompressingStream::WriteCompressed(std::span<uint8_t> bytes) {
  if (bytes.empty()) return;
  const auto count = static_cast<int32_t>(bytes.size());
  mCodec->FilterCompressed(bytes.data(), count);
  mStream->Write(bytes.data(), count);
}

int64_t NCompressingStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || mEnded) return 0;
  RequireReading();
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t produced = 0;
  // A short count therefore means that the compressed stream ended; damaged or cut-off input
  // raises instead.
  while (produced < count && !mEnded) {
    const auto piece = static_cast<uint32_t>(std::min(count - produced, kMaxPiece));
    produced += DecompressInto(out + produced, piece);
  }
  mTotal += produced;
  return produced;
}

// Fills out completely unless the compressed stream ends first.
uint32_t NCompressingStream::DecompressInto(uint8_t* out, uint32_t size) {
  uint32_t produced = 0;
  while (produced < size) {
    // Refilled only when empty, since SetInput would replace bytes the library has not read yet.
    if (!mCodec->HasInput()) FillInput();
    const Codec::Decompressed step = mCodec->Decompress(out + produced, size - produced);
    produced += step.produced;
    if (step.outcome == Codec::Outcome::kEnd) {
      mEnded = true;
      break;
    }
    if (step.outcome == Codec::Outcome::kError) ThrowInvalidContent(kNExceptionData);
  }
  return produced;
}

void NCompressingStream::FillInput() {
  if (FillInputInPlace()) return;
  if (!mInput) mInput = std::make_unique<uint8_t[]>(kInputSize);
  const int64_t count = mStream->Read(mInput.get(), kInputSize);
  if (count <= 0) ThrowInvalidContent(kNExceptionGeneral); // the wrapped stream ended too early
  mCodec->FilterCompressed(mInput.get(), static_cast<int32_t>(count));
  mCodec->SetInput(mInput.get(), static_cast<uint32_t>(count));
}

bool NCompressingStream::FillInputInPlace() {
  // A filter that changes bytes would overwrite the memory stream's own contents, so it gets a
  // copy.
  if (mMemory == nullptr || mCodec->ChangesCompressed()) return false;
  const int64_t position = mMemory->GetPosition();
  const int64_t count = std::min(mMemory->GetSize() - position, kMaxPiece);
  if (count <= 0) ThrowInvalidContent(kNExceptionGeneral); // the wrapped stream ended too early
  mCodec->SetInput(mMemory->GetData() + position, static_cast<uint32_t>(count));
  // The position moves past everything handed over, not just what the library has used. At
  // position 100 of 350 bytes, 250 are handed over and the position becomes 350.
  mMemory->Seek(position + count, NStream::kFromStart);
  return true;
}

void NCompressingStream::Flush() {
  if (mStream != nullptr) mStream->Flush();
}
