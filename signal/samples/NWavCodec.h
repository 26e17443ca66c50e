#pragma once
// The WAV reader's state for one stream: the format chunk's numbers and the
// stream standing at the first sample byte of the data chunk.

#include <cstdint>

#include "core/containers/NBuffer.h"

class NAudioSamples;
class NStream;

class NWavCodec {
public:
  // Reads "RIFF" .... "WAVE" with the reader's messages.
  static void ReadRiffHeader(NStream& stream);

  // Finds the format chunk and the data chunk.
  void ReadHeader(NStream& stream);
  // Reads the data into a buffer already shaped to the file; no data chunk
  // frees the buffer.
  void ReadSamples(NAudioSamples& samples);

  bool IsFloat = false;
  NStream* Data = nullptr;
  int32_t Channels = 0;
  int32_t BitsPerSample = 0;
  int32_t SampleRate = 0;
  int32_t DataLength = 0;
  int32_t Remaining = 0;

private:
  bool ReadChunk(NStream& stream, bool& haveFormat);
  void ReadFormat(NStream& stream);
  void ReadFloatStereo(NAudioSamples& samples, int64_t bytes);
  void ReadExactly(void* target, int64_t bytes);

  NBuffer mReadBuffer;
};
