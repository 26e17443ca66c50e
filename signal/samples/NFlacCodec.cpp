// NAudioSamples::ReadFlac and WriteFlac over libFLAC's stream decoder and
// encoder, with callbacks on the framework's streams.

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/containers/NArray.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"

namespace {

// The FLAC format itself allows no more than eight channels.
constexpr int32_t kMaxFlacChannels = 8;
// Below the shared rule's 1 Hz: FLAC files under 11 kHz are refused.
constexpr int32_t kMinFlacRate = 11000;
// Counts interleaved values, not frames: stereo is encoded 2048 frames at a time.
constexpr int32_t kEncodeBlock = 4096;
// What one decode may hold whatever the caller's frame limit: 2^31 bytes of
// int32 samples over all channels.
constexpr int64_t kMaxSampleBytes = int64_t{1} << 31;
constexpr float kScale16 = 32765.0f;
constexpr double kScale24 = 8388605.0;

// The client data of one decode: the source and one int32 stream per channel.
struct FlacDecodeState {
  // Not owned; the caller's stream has to outlive the decode.
  NStream* Source = nullptr;
  NPointerArray<NMemoryStream> Channels;
  // The stream information's frame count; 0 when it does not say.
  uint64_t DeclaredFrames = 0;
  int32_t SampleRate = 0;
  int32_t ChannelCount = 0;
  int32_t BitsPerSample = 0;
  int32_t Scale = 1;
  int32_t FrameLimit = 0;
  // One channel of a block, scaled, before it is appended.
  std::vector<int32_t> Scaled;

  // Channel 0 sets the length of the whole decode: WriteCallback measures the bound by it and
  // ReadFlac takes its frame count from it. Each stored sample takes 4 bytes.
  int64_t FramesOfChannel0() { return Channels.Count() > 0 ? Channels[0]->GetSize() / 4 : 0; }
  // The caller's limit, lowered so that all channels fit kMaxSampleBytes.
  int64_t FrameBound() const {
    // Stereo allows 2^31 / 8 = 268435456 frames unless the caller's limit is lower. The max with 1
    // avoids a division by zero while no stream information has arrived.
    return std::min<int64_t>(FrameLimit, kMaxSampleBytes / (4 * std::max(ChannelCount, 1)));
  }
};

FlacDecodeState& StateOf(void* client) {
  return *static_cast<FlacDecodeState*>(client);
}

// Feeds the decoder from the source stream. As in the other callbacks on the source, an NException
// is turned into a status here, because it must not unwind through libFLAC's C code.
FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                           size_t* bytes, void* client) {
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try {
    const int64_t got = StateOf(client).Source->Read(buffer, static_cast<int64_t>(*bytes));
    *bytes = static_cast<size_t>(std::max<int64_t>(got, 0));
  } catch (const NException&) {
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  // A read that brings nothing means the end of the stream, so a source must not return 0 while
  // more data is still to come.
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                     : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                           void* client) {
  try {
    StateOf(client).Source->Seek(static_cast<int64_t>(offset), NStream::kFromStart);
  } catch (const NException&) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                           void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(StateOf(client).Source->GetPosition());
  } catch (const NException&) {
    return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                               void* client) {
  try {
    *length = static_cast<FLAC__uint64>(StateOf(client).Source->GetSize());
  } catch (const NException&) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* client) {
  try {
    return StateOf(client).Source->IsEndOfStream();
  } catch (const NException&) {
    // A failing source counts as ended, so that the decoder stops asking it for data.
    return true;
  }
}

// Frames with more channels than the stream information are cut to it.
FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client) {
  FlacDecodeState& state = StateOf(client);
  const uint32_t n = frame->header.blocksize;
  // Without stream information there are no channel streams, so this is 0 and the block is
  // dropped; HasUsableStreamInfo refuses such a file later. A frame with fewer channels leaves the
  // other streams short, and ReadFlac pads them.
  const int32_t channels =
      std::min<int32_t>(static_cast<int32_t>(frame->header.channels), state.Channels.Count());
  // Refused before the block is appended, so that no stream grows past the bound.
  if (state.FramesOfChannel0() + n > state.FrameBound())
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  try {
    std::vector<int32_t>& scaled = state.Scaled;
    scaled.resize(n);
    // Multiplying as unsigned keeps the wrap defined for negative samples: a 16-bit -1 becomes
    // 0xFFFFFFFF * 65536 = 0xFFFF0000, which is -65536 again as int32.
    const uint32_t scale = static_cast<uint32_t>(state.Scale);
    for (int32_t c = 0; c < channels; ++c) {
      for (uint32_t i = 0; i < n; ++i)
        scaled[i] = static_cast<int32_t>(static_cast<uint32_t>(buffer[c][i]) * scale);
      state.Channels[c]->Write(scaled.data(), int64_t{n} * 4);
    }
  } catch (...) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Factor that moves a sample to the top of an int32, so that ReadFlac can use one divisor for
// these depths. A 16-bit 32767 becomes 2147418112.
int32_t ScaleForDepth(int32_t bits) {
  switch (bits) {
  case 8:
    return 1 << 24;
  case 16:
    return 65536;
  case 24:
    return 256;
  default:
    return 1;
  }
}

// Takes the format from the stream information, which comes before the audio frames; other
// metadata blocks are ignored. A field of 0 means unknown and keeps the value already held.
void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                      void* client) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacDecodeState& state = StateOf(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  state.DeclaredFrames = info.total_samples;
  if (info.sample_rate != 0) state.SampleRate = static_cast<int32_t>(info.sample_rate);
  if (info.channels != 0) state.ChannelCount = static_cast<int32_t>(info.channels);
  if (info.bits_per_sample != 0) state.BitsPerSample = static_cast<int32_t>(info.bits_per_sample);
  // Brings the number of channel streams to ChannelCount. WriteCallback relies on this when it
  // indexes Channels, so the two must change together.
  state.Channels.Truncate(state.ChannelCount);
  while (state.Channels.Count() < state.ChannelCount)
    state.Channels.Add(new NMemoryStream());
  state.Scale = ScaleForDepth(state.BitsPerSample);
}

// libFLAC does not initialise a decoder without an error callback. Doing nothing here lets it
// search for the next frame and carry on after a damaged one.
void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// The fields start at 0, so a stream that never delivered its stream information fails these tests
// as well.
bool HasUsableStreamInfo(const FlacDecodeState& state) {
  return state.BitsPerSample >= 8 && state.BitsPerSample <= 64 &&
         state.SampleRate >= kMinFlacRate && NSampleBytes::IsUsableRate(state.SampleRate) &&
         state.ChannelCount >= 1 && state.ChannelCount <= kMaxFlacChannels;
}

// Decodes into state; returns whether the whole stream was decoded.
bool DecodeFlac(FlacDecodeState& state) {
  // libFLAC objects are released by hand, so each path below deletes the decoder before it raises
  // or returns.
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  if (decoder == nullptr) NException::Raise("Error allocating FLAC decoder.");
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  if (FLAC__stream_decoder_init_stream(decoder, ReadCallback, SeekCallback, TellCallback,
                                       LengthCallback, EofCallback, WriteCallback, MetadataCallback,
                                       ErrorCallback,
                                       &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    FLAC__stream_decoder_delete(decoder);
    NException::Raise("Error initializing FLAC decoder.");
  }
  // A declared length past the bound is refused before any frame is decoded.
  const bool decoded = FLAC__stream_decoder_process_until_end_of_metadata(decoder) &&
                       state.DeclaredFrames <= static_cast<uint64_t>(state.FrameBound()) &&
                       FLAC__stream_decoder_process_until_end_of_stream(decoder);
  FLAC__stream_decoder_delete(decoder);
  return decoded;
}

} // namespace

// Decodes everything into int32 streams first and touches this buffer only once the whole stream
// has been accepted.
void NAudioSamples::ReadFlac(NStream& stream, int32_t frameLimit) {
  FlacDecodeState state;
  state.Source = &stream;
  state.FrameLimit = frameLimit;
  if (!DecodeFlac(state) || !HasUsableStreamInfo(state))
    NException::Raise("Could not load FLAC file.");
  // The cast cannot overflow, because FrameBound never exceeds the int32 frame limit.
  const int32_t frames = static_cast<int32_t>(state.FramesOfChannel0());
  // The depth follows only once the blocks are taken: a refused Setup leaves the buffer as it was.
  Setup(state.ChannelCount, state.SampleRate, frames, false);
  SourceBitDepth = state.BitsPerSample;
  // Maps the scaled int32 range to about -1 to 1: a 16-bit 32767, held as 2147418112, becomes
  // about 0.99997.
  constexpr double kToFloat = 1.0 / 2147483647.0;
  // The frames test is needed because Setup leaves mChannels empty for a length of 0.
  for (int32_t c = 0; c < state.ChannelCount && frames > 0; ++c) {
    // A channel shorter than channel 0 is completed with zeros.
    const int32_t* values = reinterpret_cast<const int32_t*>(state.Channels[c]->GetData());
    const int32_t have =
        static_cast<int32_t>(std::min<int64_t>(state.Channels[c]->GetSize() / 4, frames));
    float* out = mChannels[c];
    for (int32_t i = 0; i < have; ++i)
      out[i] = static_cast<float>(values[i] * kToFloat);
    std::fill(out + have, out + frames, 0.0f);
  }
}

namespace {

// Passes encoded bytes on to the caller's stream, which arrives as the client pointer. A failed
// write is fatal and makes the running encode or finish call return false.
FLAC__StreamEncoderWriteStatus EncoderWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                            size_t bytes, uint32_t, uint32_t, void* client) {
  if (bytes == 0) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  try {
    static_cast<NStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
  } catch (const NException&) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The encoder seeks back when finishing, to complete the stream information it wrote at the start.
// Reporting a failed seek as unsupported rather than as an error lets it skip that step and still
// finish.
FLAC__StreamEncoderSeekStatus EncoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                          void* client) {
  try {
    static_cast<NStream*>(client)->Seek(static_cast<int64_t>(offset), NStream::kFromStart);
  } catch (const NException&) {
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

// Positions are absolute in the stream. EncoderSeek takes them the same way, so the two must keep
// one origin even when writing began after the stream's start.
FLAC__StreamEncoderTellStatus EncoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                          void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(static_cast<NStream*>(client)->GetPosition());
  } catch (const NException&) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

void EncoderMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

// Samples beyond [-1, 1] are clamped so that no width is exceeded; NaN is
// taken as silence.
int32_t EncodeSample(float sample, bool wide) {
  // NaN is tested first because std::clamp would pass it through, and converting it to an integer
  // is undefined.
  const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
  if (wide) return static_cast<int32_t>(clamped * kScale24);
  // The conversion cuts towards zero: 0.5 gives 16382.5 and is stored as 16382, and -0.5 as
  // -16382.
  return static_cast<int16_t>(static_cast<int32_t>(clamped * kScale16));
}

// Takes over the encoder and deletes it. The state text has to be read before that, since it comes
// from the encoder.
[[noreturn]] void RaiseWithState(FLAC__StreamEncoder* encoder, const char* message) {
  NString text = NString::FromAnsi(message);
  text.Append(
      NString::FromAnsi(FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder)]));
  FLAC__stream_encoder_delete(encoder);
  NException::Raise(text);
}

} // namespace

// Encodes all frames at the stream's position. Finishing may seek back into the header, so the
// caller must not expect the stream to stand at its end afterwards.
void NAudioSamples::WriteFlac(NStream& stream) const {
  const int32_t frames = mFrameCount;
  const int32_t channels = mChannelCount;
  // Depths of 24 and more, including the default of 32, are written with 24 bits and anything
  // lower with 16.
  const bool wide = SourceBitDepth >= 24;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (encoder == nullptr) NException::Raise("Error allocating FLAC encoder.");
  // These settings are accepted only before the encoder is initialised. With verify on, the
  // encoder decodes its own output and fails on a mismatch.
  const bool accepted =
      FLAC__stream_encoder_set_verify(encoder, true) &&
      FLAC__stream_encoder_set_compression_level(encoder, 8) &&
      FLAC__stream_encoder_set_channels(encoder, static_cast<uint32_t>(channels)) &&
      FLAC__stream_encoder_set_bits_per_sample(encoder, wide ? 24 : 16) &&
      FLAC__stream_encoder_set_sample_rate(encoder,
                                           static_cast<uint32_t>(std::lround(SampleRate))) &&
      FLAC__stream_encoder_set_total_samples_estimate(encoder, static_cast<FLAC__uint64>(frames));
  if (!accepted) {
    FLAC__stream_encoder_delete(encoder);
    NException::Raise("Error initializing FLAC encoder.");
  }
  // The channel count, sample rate and other values are checked here rather than by the setters,
  // so an unsupported format surfaces as an init status.
  const FLAC__StreamEncoderInitStatus status = FLAC__stream_encoder_init_stream(
      encoder, EncoderWrite, EncoderSeek, EncoderTell, EncoderMetadata, &stream);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    NString text("Error initializing FLAC encoder.");
    text.Append(NString::FromAnsi(FLAC__StreamEncoderInitStatusString[status]));
    FLAC__stream_encoder_delete(encoder);
    NException::Raise(text);
  }
  FLAC__int32 block[kEncodeBlock];
  // Initialisation has already refused 0 channels and more than 8, so this division is defined and
  // gives at least 512 frames.
  const int32_t blockFrames = kEncodeBlock / channels;
  for (int32_t first = 0; first < frames; first += blockFrames) {
    const int32_t count = std::min(blockFrames, frames - first);
    for (int32_t i = 0; i < count; ++i)
      for (int32_t c = 0; c < channels; ++c)
        block[i * channels + c] = EncodeSample(mChannels[c][first + i], wide);
    // The count is in frames per channel, not in interleaved values.
    if (!FLAC__stream_encoder_process_interleaved(encoder, block, static_cast<uint32_t>(count)))
      RaiseWithState(encoder, "Error encoding FLAC stream.");
  }
  // Flushes the last partial block and completes the header, so it is needed even when there were
  // no frames to encode.
  if (!FLAC__stream_encoder_finish(encoder))
    RaiseWithState(encoder, "Error finishing FLAC stream.");
  FLAC__stream_encoder_delete(encoder);
}
