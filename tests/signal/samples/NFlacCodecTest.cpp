#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "signal/samples/AudioFileBytes.h"
#include "signal/samples/NAudioSamples.h"

namespace {

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const NException& e) {
    return Utf8(e.GetMessage());
  }
  return "no exception";
}

void RoundTrip(const NAudioSamples& source, NAudioSamples& decoded,
               int32_t limit = NAudioSamples::kNoFrameLimit) {
  NMemoryStream stream;
  source.WriteFlac(stream);
  stream.Seek(0, NStream::kFromStart);
  decoded.ReadFlac(stream, limit);
}

void ReadFixtureFlac(NAudioSamples& samples, const char* name) {
  const std::vector<uint8_t> bytes = ReadFixture(name);
  ASSERT_FALSE(bytes.empty());
  NMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, NStream::kFromStart);
  samples.ReadFlac(stream, NAudioSamples::kNoFrameLimit);
}

TEST(NFlacCodecTest, CustomSampleRoundTripsAt24Bits) {
  NAudioSamples source;
  source.SetSize(1, 8192);
  float* x = source.GetChannel(0);
  for (int32_t i = 0; i < 8192; ++i)
    x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 3 * i / 8192.0) * 0.9);
  x[100] = 1.0f;
  x[200] = -1.0f;
  NAudioSamples decoded;
  RoundTrip(source, decoded);
  ASSERT_EQ(decoded.GetChannelCount(), 1);
  ASSERT_EQ(decoded.GetFrameCount(), 8192);
  EXPECT_EQ(decoded.SourceBitDepth, 24);
  EXPECT_EQ(decoded.SampleRate, 48000.0);
  for (int32_t i = 0; i < 8192; ++i)
    ASSERT_NEAR(decoded.GetChannel(0)[i], x[i], 5e-7) << i;
  EXPECT_FLOAT_EQ(decoded.GetChannel(0)[100], 0.99999964f);
}

TEST(NFlacCodecTest, SixteenBitBuffersKeepTheirWidthAndOutOfRangeSamplesAreClamped) {
  NAudioSamples source;
  source.SourceBitDepth = 16;
  source.SampleRate = 44100.0;
  source.SetSize(2, 3);
  const float left[] = {0.5f, 1.5f, -3.0f};
  for (int32_t i = 0; i < 3; ++i) {
    source.GetChannel(0)[i] = left[i];
    source.GetChannel(1)[i] = -left[i];
  }
  NAudioSamples decoded;
  RoundTrip(source, decoded);
  ASSERT_EQ(decoded.GetFrameCount(), 3);
  EXPECT_EQ(decoded.SourceBitDepth, 16);
  const auto level = [](int32_t v) { return static_cast<float>(v * 65536 * (1.0 / 2147483647)); };
  EXPECT_FLOAT_EQ(decoded.GetChannel(0)[0], level(16382));
  EXPECT_FLOAT_EQ(decoded.GetChannel(1)[0], level(-16382));
  // Beyond full scale the writer clamps instead of wrapping.
  EXPECT_FLOAT_EQ(decoded.GetChannel(0)[1], level(32765));
  EXPECT_FLOAT_EQ(decoded.GetChannel(0)[2], level(-32765));
}

TEST(NFlacCodecTest, DecodesSixteenBitFilesToFullScaleAndRefusesLowRatesAndLimits) {
  NAudioSamples samples;
  ReadFixtureFlac(samples, "tone16.flac");
  EXPECT_EQ(samples.GetChannelCount(), 2);
  EXPECT_EQ(samples.GetFrameCount(), 882);
  EXPECT_EQ(samples.SampleRate, 44100.0);
  float peak = 0.0f;
  for (int32_t i = 0; i < 882; ++i)
    peak = std::max(peak, std::abs(samples.GetChannel(1)[i]));
  EXPECT_NEAR(peak, 0.5f, 0.01f);

  EXPECT_EQ(MessageOf([&] { ReadFixtureFlac(samples, "tone8k.flac"); }),
            "Could not load FLAC file.");
  NAudioSamples source;
  source.Setup(1, 48000.0, 10000, true);
  NAudioSamples limited;
  EXPECT_EQ(MessageOf([&] { RoundTrip(source, limited, 100); }), "Could not load FLAC file.");
  const std::vector<uint8_t> junk(100, 0x5A);
  NMemoryStream stream;
  stream.Write(junk.data(), 100);
  stream.Seek(0, NStream::kFromStart);
  EXPECT_EQ(MessageOf([&] { samples.ReadFlac(stream, NAudioSamples::kNoFrameLimit); }),
            "Could not load FLAC file.");
}

// A FLAC stream of frames silent frames whose stream information declares
// declared frames (the 36 bits after rate, channels and depth at byte 18).
std::vector<uint8_t> FlacDeclaring(int32_t channels, int32_t frames, uint64_t declared) {
  NAudioSamples source;
  source.Setup(channels, 48000.0, frames, true);
  NMemoryStream stream;
  source.WriteFlac(stream);
  std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetSize());
  for (int i = 0; i < 5; ++i)
    bytes[25 - i] = static_cast<uint8_t>(declared >> (8 * i));
  bytes[21] = static_cast<uint8_t>((bytes[21] & 0xF0) | ((declared >> 32) & 0x0F));
  return bytes;
}

TEST(NFlacCodecTest, ALengthPastTheLimitIsRefused) {
  constexpr int32_t kPlain = NAudioSamples::kNoFrameLimit;
  constexpr uint64_t kMonoBound = uint64_t{1} << 29; // 2^31 bytes of 4-byte samples
  struct Case {
    const char* name;
    int32_t channels;
    int32_t frames;
    uint64_t declared;
    int32_t limit;
    bool loads;
  } cases[] = {
      {"plain, 2^31 bytes declared", 1, 16, kMonoBound, kPlain, true},
      {"plain, past 2^31 bytes declared", 1, 16, kMonoBound + 1, kPlain, false},
      {"plain, stereo past 2^31 bytes declared", 2, 16, kMonoBound / 2 + 1, kPlain, false},
      {"plain, 2^36 - 1 declared", 1, 16, (uint64_t{1} << 36) - 1, kPlain, false},
      {"custom, 8193 declared", 1, 16, 8193, 8193, true},
      {"custom, 8194 declared", 1, 16, 8194, 8193, false},
      {"custom, 8193 decoded", 1, 8193, 0, 8193, true},
      {"custom, 8194 decoded", 1, 8194, 0, 8193, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = FlacDeclaring(c.channels, c.frames, c.declared);
    NMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, NStream::kFromStart);
    NAudioSamples samples;
    if (c.loads) {
      samples.ReadFlac(stream, c.limit);
      EXPECT_EQ(samples.GetFrameCount(), c.frames);
    } else {
      EXPECT_EQ(MessageOf([&] { samples.ReadFlac(stream, c.limit); }), "Could not load FLAC file.");
      EXPECT_EQ(samples.GetFrameCount(), 0);
    }
  }
}

// "fLaC" and a lone stream information block of one 16-bit channel, no frames
// and no MD5; the rate field holds 20 bits.
AudioFileBytes FlacHeaderAt(uint32_t rate) {
  AudioFileBytes flac;
  flac.Tag("fLaC").Big(0x80, 1).Big(34, 3); // last block, type 0, 34 bytes
  flac.Big(4096, 2).Big(4096, 2).Big(0, 3).Big(0, 3);
  flac.Big((uint64_t{rate} << 44) | (uint64_t{15} << 36), 8); // 1 channel, 16 bits, 0 frames
  return flac.Zeros(16);
}

// 0 Hz is below the shared rule's 1 Hz, 1 to 10999 Hz below FLAC's own floor;
// 1048575 Hz is the highest rate the 20-bit field holds, far below the rule's 8 MHz.
TEST(NFlacCodecTest, RatesOutsideTheReadersRuleAreRefusedAndTheLoadedSampleStays) {
  struct Case {
    uint32_t rate;
    bool loads;
  } cases[] = {{0, false},    {1, false},    {10999, false},
               {11000, true}, {48000, true}, {1048575, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    NAudioSamples samples;
    samples.Setup(2, 44100.0, 8, false);
    samples.GetChannel(1)[7] = 0.25f;
    samples.SourceBitDepth = 24;
    const std::vector<uint8_t> bytes = FlacHeaderAt(c.rate).Bytes;
    NMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Seek(0, NStream::kFromStart);
    if (c.loads) {
      samples.ReadFlac(stream, NAudioSamples::kNoFrameLimit);
      EXPECT_EQ(samples.SampleRate, static_cast<double>(c.rate));
      EXPECT_EQ(samples.SourceBitDepth, 16);
      EXPECT_EQ(samples.GetChannelCount(), 1);
      EXPECT_EQ(samples.GetFrameCount(), 0);
    } else {
      EXPECT_EQ(MessageOf([&] { samples.ReadFlac(stream, NAudioSamples::kNoFrameLimit); }),
                "Could not load FLAC file.");
      EXPECT_EQ(samples.SampleRate, 44100.0);
      EXPECT_EQ(samples.SourceBitDepth, 24);
      ASSERT_EQ(samples.GetChannelCount(), 2);
      ASSERT_EQ(samples.GetFrameCount(), 8);
      EXPECT_EQ(samples.GetChannel(1)[7], 0.25f);
    }
  }
}

TEST(NFlacCodecTest, EncoderFailuresNameLibFlacsStatus) {
  NAudioSamples badRate;
  badRate.SampleRate = 0.0;
  badRate.SetSize(1, 16);
  NMemoryStream stream;
  EXPECT_EQ(MessageOf([&] { badRate.WriteFlac(stream); }),
            "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE");
  NAudioSamples noChannels;
  EXPECT_EQ(MessageOf([&] { noChannels.WriteFlac(stream); }),
            "Error initializing FLAC encoder."
            "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");
}

void ReadMp3Bytes(NAudioSamples& samples, const std::vector<uint8_t>& bytes, int32_t limit) {
  NMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, NStream::kFromStart);
  samples.ReadMp3(stream, limit);
}

// A stream without frames, or one that decodes past the limit, is refused
// over a loaded stereo sample, which stays as it was.
TEST(NMp3CodecTest, TwoMonoFramesGive2304FramesAndOtherStreamsAreRefused) {
  constexpr int32_t kPlain = NAudioSamples::kNoFrameLimit;
  const std::vector<uint8_t> mp3 = ReadFixture("two-frames.mp3");
  ASSERT_FALSE(mp3.empty());
  NAudioSamples samples;
  ReadMp3Bytes(samples, mp3, kPlain);
  EXPECT_EQ(samples.GetChannelCount(), 1);
  EXPECT_EQ(samples.GetFrameCount(), 2304);
  EXPECT_EQ(samples.SampleRate, 44100.0);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t limit;
    bool loads;
    const char* refusal;
  } cases[] = {
      {"no bytes", {}, kPlain, false, "Empty audio file."},
      {"junk", std::vector<uint8_t>(3000, 0x11), kPlain, false, "Empty audio file."},
      {"limit 2304", mp3, 2304, true, ""},
      {"limit 2303", mp3, 2303, false, "Could not load MP3 file."},
      {"limit 1152", mp3, 1152, false, "Could not load MP3 file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NAudioSamples loaded;
    loaded.Setup(2, 22050.0, 3, true);
    loaded.GetChannel(1)[2] = 0.75f;
    loaded.SourceBitDepth = 16;
    if (c.loads) {
      ReadMp3Bytes(loaded, c.bytes, c.limit);
      EXPECT_EQ(loaded.GetChannelCount(), 1);
      EXPECT_EQ(loaded.GetFrameCount(), 2304);
      EXPECT_EQ(loaded.SampleRate, 44100.0);
      continue;
    }
    EXPECT_EQ(MessageOf([&] { ReadMp3Bytes(loaded, c.bytes, c.limit); }), c.refusal);
    ASSERT_EQ(loaded.GetChannelCount(), 2);
    ASSERT_EQ(loaded.GetFrameCount(), 3);
    EXPECT_EQ(loaded.GetChannel(1)[2], 0.75f);
    EXPECT_EQ(loaded.SampleRate, 22050.0);
    EXPECT_EQ(loaded.SourceBitDepth, 16);
  }
}

} // namespace
