/*
 * Walks a RIFF/WAVE stream once and keeps its side chunks as byte blocks. Read drives the pass and
 * hands each chunk to Keep, which also copies out the instrument, sampler and loop records and
 * sets their flags.
 */
#include "signal/samples/NWavChunkList.h"

#include <algorithm>
#include <cstring>

#include "io/streams/NStream.h"
#include "signal/samples/NSampleBytes.h"
#include "signal/samples/NWavCodec.h"

using namespace NSampleBytes;

namespace {

// Offset of the sample-loop count in the "smpl" body.
constexpr int32_t kSamplerLoopCount = 28;

} // namespace

// Resets only the flags; the record arrays keep their old bytes, so test a flag before using its
// record.
void NWavChunkList::Clear() {
  mChunks.Clear();
  HasInstrument = HasSampler = HasLoop = false;
}

void NWavChunkList::Read(NStream& stream) {
  Clear();
  NWavCodec::ReadRiffHeader(stream);
  int64_t dataPosition = -1;
  while (!stream.IsEndOfStream()) {
    uint8_t id[4];
    if (stream.Read(id, 4) != 4) RaiseInvalid("No chunk identifier found.");
    if (IsTag(id, "data")) dataPosition = stream.GetPosition();
    uint8_t size[4];
    if (stream.Read(size, 4) != 4) RaiseInvalid("No unknown chunk length found.");
    const int32_t length = static_cast<int32_t>(Little32(size));
    // Sizes of 2^31 or more turn negative in the cast and are refused here.
    if (length < 0) RaiseInvalid("The file format seems to be broken.");
    if (IsTag(id, "data")) {
      stream.Seek(length, NStream::kFromCurrent);
    } else if (IsTag(id, "fmt ")) {
      stream.Seek(PaddedLength(length), NStream::kFromCurrent);
    } else {
      if (PaddedLength(length) > kMaxChunkLength) break;
      Keep(stream, id, static_cast<int32_t>(PaddedLength(length)));
    }
  }
  if (dataPosition >= 0) stream.Seek(dataPosition, NStream::kFromStart);
}

void NWavChunkList::Keep(NStream& stream, const uint8_t* id, int32_t length) {
  NBuffer* chunk = mChunks.Add(new NBuffer());
  // Eight more bytes hold the id and the padded length: a 7-byte chunk is stored with length 8.
  chunk->Resize(int64_t{length} + 8);
  uint8_t* bytes = chunk->GetData();
  std::memcpy(bytes, id, 4);
  for (int32_t i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
  // A short chunk at the end of the file keeps zeros where bytes are missing.
  uint8_t* body = bytes + 8;
  // A negative result counts as 0, so the fill below cannot start before the body.
  const int64_t got = std::max<int64_t>(stream.Read(body, length), 0);
  std::fill(body + got, body + length, uint8_t{0});
  if (IsTag(id, "inst")) {
    std::memcpy(Instrument, body, std::min<size_t>(length, sizeof Instrument));
    HasInstrument = true;
  } else if (IsTag(id, "smpl")) {
    std::memcpy(Sampler, body, std::min<size_t>(length, sizeof Sampler));
    HasSampler = true;
    if (Little32(Sampler + kSamplerLoopCount) != 0) {
      // A 60-byte body gives 60 and copies 24 loop bytes; one of 36 or fewer copies none.
      const int32_t end = std::min<int32_t>(length, sizeof Sampler + sizeof FirstLoop);
      if (end > static_cast<int32_t>(sizeof Sampler))
        std::memcpy(FirstLoop, body + sizeof Sampler, end - sizeof Sampler);
      HasLoop = true;
    }
  }
}
