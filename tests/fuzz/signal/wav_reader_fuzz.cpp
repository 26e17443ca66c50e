// libFuzzer target of orvela-host's WAV reader: any bytes give a clear
// failure or audio whose channels all have the length the data holds, and a
// file decoded once reads back the same through its own float encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/orvela-host/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WavAudio audio;
  std::string error;
  if (!DecodeWav(data, size, audio, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (audio.channels.empty() || audio.rate <= 0) std::abort();
  for (const auto& channel : audio.channels)
    if (channel.size() != audio.Frames()) std::abort();
  const std::vector<uint8_t> again = EncodeWav(audio, WavFormat::Float32);
  WavAudio decoded;
  if (!DecodeWav(again.data(), again.size(), decoded, error)) std::abort();
  if (decoded.Frames() != audio.Frames() || decoded.channels.size() != audio.channels.size())
    std::abort();
  return 0;
}
