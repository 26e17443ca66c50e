/*
 * Parses a WAV stream up to its sample data, then delivers the samples in as many calls as the
 * caller likes. ReadHeader must come first: it walks the chunks and leaves the stream at the first
 * sample byte, with Data and Remaining set. ReadSamples then continues from there, and the frame
 * count of the buffer passed in decides how much it asks for. The stream is only pointed to, so it
 * must outlive the last read.
 */
#include "signal/samples/NWavCodec.h"

#include <algorithm>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/streams/NStream.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"

using namespace NSampleBytes;

namespace {

constexpr int32_t kFormatPcm = 1;
constexpr int32_t kFormatFloat = 3;
constexpr int32_t kFormatExtensible = 0xFFFE;
// Stereo float data is split in pieces of this many frames.
constexpr int32_t kStereoPieceFrames = 512;

} // namespace

void NWavCodec::ReadRiffHeader(NStream& stream) {
  uint8_t header[12];
  if (stream.Read(header, 12) != 12) RaiseInvalid("No WAVe header found.");
  if (!IsTag(header, "RIFF")) RaiseInvalid("The stream is not a RIFF standard file.");
  if (!IsTag(header + 8, "WAVE")) RaiseInvalid("Note a WAVe file.");
}

void NWavCodec::ReadHeader(NStream& stream) {
  mReadBuffer.Clear();
  Data = nullptr;
  ReadRiffHeader(stream);
  bool haveFormat = false;
  // Ends at the data chunk or at the end of the stream; in the second case Data stays null and
  // ReadSamples frees its buffer.
  while (!stream.IsEndOfStream() && ReadChunk(stream, haveFormat)) {
  }
  if (!haveFormat) RaiseInvalid("No format chunk found.");
}

// Returns false once the data chunk is found.
bool NWavCodec::ReadChunk(NStream& stream, bool& haveFormat) {
  uint8_t id[4];
  if (stream.Read(id, 4) != 4) RaiseInvalid("No chunk identifier found.");
  // Tested before the size is read, because ReadFormat takes the size as the first 4 of its 20
  // bytes.
  if (IsTag(id, "fmt ")) {
    ReadFormat(stream);
    haveFormat = true;
    return true;
  }
  uint8_t size[4];
  const bool isData = IsTag(id, "data");
  if (stream.Read(size, 4) != 4)
    RaiseInvalid(isData ? "No data chunk length found." : "No unknown chunk length found.");
  const int32_t length = static_cast<int32_t>(Little32(size));
  if (isData) {
    // Samples cannot be interpreted without a format, so it has to precede the data.
    if (!haveFormat) RaiseInvalid("No format chunk found.");
    if (length <= 0) RaiseInvalid("Invalid data chunk length.");
    DataLength = Remaining = length;
    Data = &stream;
    return false;
  }
  if (length <= -3) RaiseInvalid("Invalid unknown chunk length.");
  if (length > 0) stream.Seek(PaddedLength(length), NStream::kFromCurrent);
  return true;
}

void NWavCodec::ReadFormat(NStream& stream) {
  uint8_t format[20];
  if (stream.Read(format, 20) != 20) RaiseInvalid("No format chunk found.");
  const int32_t length = static_cast<int32_t>(Little32(format));
  const int32_t tag = Little16(format + 4);
  if (tag != kFormatPcm && tag != kFormatExtensible && tag != kFormatFloat)
    RaiseInvalid("Invalid WAVe file format tag contents.");
  Channels = static_cast<int16_t>(Little16(format + 6));
  SampleRate = static_cast<int32_t>(Little32(format + 8));
  BitsPerSample = static_cast<int16_t>(Little16(format + 18));
  IsFloat = tag == kFormatFloat;
  // A length below 16 would move back over what was read; it moves nowhere.
  const int64_t rest = PaddedLength(length) - 16;
  // A length of 18 leaves 2 bytes to skip, one of 16 none.
  if (rest > 0) stream.Seek(rest, NStream::kFromCurrent);
}

void NWavCodec::ReadExactly(void* target, int64_t bytes) {
  if (Data->Read(target, bytes) != bytes) RaiseInvalid("Could not load WAV samples.");
  // Callers never ask for more than Remaining, so it cannot drop below zero.
  Remaining -= static_cast<int32_t>(bytes);
}

void NWavCodec::ReadSamples(NAudioSamples& samples) {
  if (Data == nullptr || Remaining <= 0) {
    samples.Free();
    return;
  }
  // Counts all channels of the file, also those the buffer does not take: 16-bit stereo has 4
  // bytes per frame, so 1000 frames ask for 4000 bytes or whatever is left.
  const int64_t frameBytes = int64_t{Channels} * (BitsPerSample / 8);
  const int64_t bytes = std::min<int64_t>(frameBytes * samples.GetFrameCount(), Remaining);
  if (bytes <= 0) return;
  // Mono floats already have the layout of a channel and are read straight into it.
  if (IsFloat && BitsPerSample == 32 && Channels == 1) {
    ReadExactly(samples.GetChannel(0), bytes);
  } else if (IsFloat && BitsPerSample == 32 && Channels == 2 && samples.GetChannelCount() == 2) {
    ReadFloatStereo(samples, bytes);
  } else {
    mReadBuffer.Resize(bytes);
    ReadExactly(mReadBuffer.GetData(), bytes);
    // File channels beyond the buffer's are skipped: six into two gives 4 skipped. Start frame 0
    // resizes the buffer to the frames read, so a short last block shortens it.
    samples.ConvertInterleaved(mReadBuffer.GetData(), static_cast<int32_t>(bytes), BitsPerSample,
                               samples.GetChannelCount(), IsFloat,
                               Channels - samples.GetChannelCount(), 0);
  }
}

void NWavCodec::ReadFloatStereo(NAudioSamples& samples, int64_t bytes) {
  alignas(32) float piece[2 * kStereoPieceFrames];
  // Eight bytes make one stereo frame; 1200 frames are read as 512, 512 and 176.
  const int32_t frames = static_cast<int32_t>(bytes / 8);
  for (int32_t done = 0; done < frames; done += kStereoPieceFrames) {
    const int32_t count = std::min(kStereoPieceFrames, frames - done);
    ReadExactly(piece, int64_t{count} * 8);
    gSimdKernels.VecDeinterleave2(samples.GetChannel(0) + done, samples.GetChannel(1) + done, piece,
                                  2 * count);
  }
}
