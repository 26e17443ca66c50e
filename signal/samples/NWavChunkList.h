#pragma once
// The RIFF chunks kept beside a WAV sample, each as [id][int32 even length]
// [body], with copies of the instrument, sampler and first-loop records.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NBuffer.h"

class NStream;

class NWavChunkList {
public:
  // Chunks longer than this end the pass; they and the rest are dropped.
  static constexpr int64_t kMaxChunkLength = 1048576;

  int32_t Count() const { return mChunks.Count(); }
  const NBuffer& GetChunk(int32_t index) const { return *mChunks[index]; }

  // Empties the list, then keeps every chunk of the RIFF/WAVE stream but
  // "fmt " and "data"; the stream ends at the first sample byte when a data
  // chunk was seen.
  void Read(NStream& stream);
  void Clear();

  bool HasInstrument = false;
  bool HasSampler = false;
  bool HasLoop = false;
  // "inst": unshifted note, fine tune, gain, low and high note, low and high velocity.
  uint8_t Instrument[7] = {};
  // "smpl" up to its loops, and the first loop record.
  uint8_t Sampler[36] = {};
  uint8_t FirstLoop[24] = {};

private:
  void Keep(NStream& stream, const uint8_t* id, int32_t length);

  NPointerArray<NBuffer> mChunks;
};
