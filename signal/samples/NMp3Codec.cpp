// NAudioSamples::ReadMp3 over libmad's synchronous decoder, run once over a
// memory copy of the whole stream.

#include <mad.h>

#include <algorithm>

#include "core/containers/NArray.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "signal/samples/NAudioSamples.h"

namespace {

// What one decode may hold whatever the caller's frame limit, as for FLAC:
// 2^31 bytes of float samples over all channels.
constexpr int64_t kMaxMp3SampleBytes = int64_t{1} << 31;

// The client data of one decode.
struct Mp3DecodeState {
  const uint8_t* Bytes = nullptr;
  int32_t ByteCount = 0;
  int32_t SampleRate = 0;
  int32_t ChannelCount = 0;
  // The most channels a frame had so far: the bound holds for all of them.
  int32_t MostChannels = 1;
  int32_t FrameLimit = 0;
  // A frame would have passed the bound, or could not be stored.
  bool Refused = false;
  NAlignedArray<float, 2> Channels[2];

  // The caller's limit, lowered so that all channels fit kMaxMp3SampleBytes.
  int64_t FrameBound() const {
    return std::min<int64_t>(FrameLimit, kMaxMp3SampleBytes / (4 * MostChannels));
  }
};

mad_flow InputCallback(void* client, mad_stream* stream) {
  Mp3DecodeState& state = *static_cast<Mp3DecodeState*>(client);
  if (state.ByteCount == 0) return MAD_FLOW_STOP;
  mad_stream_buffer(stream, state.Bytes, static_cast<unsigned long>(state.ByteCount));
  state.ByteCount = 0;
  return MAD_FLOW_CONTINUE;
}

mad_flow OutputCallback(void* client, const mad_header* header, mad_pcm* pcm) {
  Mp3DecodeState& state = *static_cast<Mp3DecodeState*>(client);
  state.ChannelCount = std::min<int32_t>(pcm->channels, 2);
  state.SampleRate = static_cast<int32_t>(header->samplerate);
  state.MostChannels = std::max(state.MostChannels, state.ChannelCount);
  // Refused before the frame is appended, so that no channel grows past the bound;
  // channel 0 is the longest.
  if (state.Channels[0].Count() + int64_t{pcm->length} > state.FrameBound()) {
    state.Refused = true;
    return MAD_FLOW_BREAK;
  }
  constexpr double kFromFixed = 1.0 / (1 << MAD_F_FRACBITS);
  try {
    for (int32_t c = 0; c < state.ChannelCount; ++c) {
      NAlignedArray<float, 2>& channel = state.Channels[c];
      const int32_t first = channel.Count();
      channel.SetCount(first + pcm->length);
      for (int32_t i = 0; i < pcm->length; ++i)
        channel[first + i] =
            std::clamp(static_cast<float>(pcm->samples[c][i] * kFromFixed), -1.0f, 1.0f);
    }
  } catch (...) {
    // No exception crosses libmad's frames.
    state.Refused = true;
    return MAD_FLOW_BREAK;
  }
  return MAD_FLOW_CONTINUE;
}

mad_flow ErrorCallback(void*, mad_stream*, mad_frame*) {
  return MAD_FLOW_CONTINUE;
}

} // namespace

void NAudioSamples::ReadMp3(NStream& stream, int32_t frameLimit) {
  NMemoryStream copy;
  NStream::CopyTo(stream, copy, INT64_MAX);
  // libmad decodes the last frame only when zeros follow it.
  const uint8_t guard[MAD_BUFFER_GUARD] = {};
  copy.Write(guard, MAD_BUFFER_GUARD);
  Mp3DecodeState state;
  state.Bytes = copy.GetData();
  state.ByteCount = static_cast<int32_t>(std::min<int64_t>(copy.GetSize(), INT32_MAX));
  state.FrameLimit = frameLimit;
  mad_decoder decoder;
  mad_decoder_init(&decoder, &state, InputCallback, nullptr, nullptr, OutputCallback, ErrorCallback,
                   nullptr);
  mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
  mad_decoder_finish(&decoder);
  if (state.Refused) NException::Raise("Could not load MP3 file.");
  // Nothing decodable: the loader's own message, which it raised for such a
  // file before this reader kept the caller's buffer.
  if (state.ChannelCount == 0) NException::Raise("Empty audio file.");
  // Decoded into a buffer of its own, so that a refused stream leaves this one as it was.
  NAudioSamples loaded;
  // Channels of unequal length are completed with zeros.
  const int32_t frames = state.Channels[0].Count();
  loaded.Setup(state.ChannelCount, state.SampleRate, frames, false);
  for (int32_t c = 0; c < state.ChannelCount && frames > 0; ++c) {
    const int32_t have = std::min(state.Channels[c].Count(), frames);
    std::copy(state.Channels[c].Items(), state.Channels[c].Items() + have, loaded.mChannels[c]);
    std::fill(loaded.mChannels[c] + have, loaded.mChannels[c] + frames, 0.0f);
  }
  TakeFrom(loaded);
}
