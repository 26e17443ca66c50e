/*
 * Feeds hand-made and fixture files to the WAV, AIFF and NAF readers of NAudioSamples and checks
 * the decoded samples, the rate, the source bit depth and the kept chunks. The Make functions
 * build the bytes, the Read functions pass them through a memory stream, and tests of path loading
 * write a temporary file first. MessageOf turns a failure into its text, so refusals can be
 * compared like values. Tables of cases run through one loop, with SCOPED_TRACE naming the failing
 * case in several of them. A refused file must also leave the sample loaded before it unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "signal/samples/AudioFileBytes.h"
#include "signal/samples/NAiffCodec.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NWavChunkList.h"
#include "tests/dsp/kernels/LevelCpu.h"

namespace audiofilereaderstest {

// Returns the message of the NException that the action throws, or "no exception", so a missing
// throw shows up as a text mismatch. The code is written only when something is caught. Callers
// therefore preset it to a value other than the one they expect.
std::string MessageOf(const std::function<void()>& action, int32_t* code = nullptr) {
  try {
    action();
  } catch (const NException& e) {
    if (code != nullptr) *code = e.GetCode();
    return Utf8(e.GetMessage());
  }
  return "no exception";
}

void ReadWavBytes(NAudioSamples& samples, const std::vector<uint8_t>& bytes) {
  NMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // The seek puts the stream back at the first header byte, where the reader has to start.
  stream.Seek(0, NStream::kFromStart);
  samples.ReadWav(stream);
}

TEST(NAudioFileReadersTest, ConvertsEachBitDepthToExactValues) {
  // Integers are divided by the largest positive value of their width, so the most negative one
  // lands just below -1: -32768 / 32767 = -1.0000305. 8-bit data is unsigned with its zero at 127,
  // which makes 255 come out as 128 / 127 = 1.0078740. For 64-bit integers 2^62 is half of full
  // scale, 0.5.
  struct Case {
    int32_t bits;
    bool isFloat;
    std::vector<uint8_t> data;
    std::vector<float> expected;
  } cases[] = {
      {8, false, {0, 127, 255}, {-1.0f, 0.0f, 1.0078740f}},
      {16, false, {0xFF, 0x7F, 0x00, 0x80}, {1.0f, -1.0000305f}},
      {24, false, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}, {1.0f, -1.0000001f}},
      {32, false, {0xFF, 0xFF, 0xFF, 0x7F}, {1.0f}},
      {32, true, {0x00, 0x00, 0x80, 0x3E}, {0.25f}},
      // 250.0 and -0.5 as doubles: beyond +-100 is clamped.
      {64, true, {0, 0, 0, 0, 0, 0x40, 0x6F, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF}, {100.0f, -0.5f}},
      {64, false, {0, 0, 0, 0, 0, 0, 0, 0x40}, {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    NAudioSamples samples;
    // The arguments after the bit depth are the channels to keep, the float flag, the channels to
    // skip in each frame and the first frame to write.
    samples.ConvertInterleaved(c.data.data(), static_cast<int32_t>(c.data.size()), c.bits, 1,
                               c.isFloat, 0, 0);
    ASSERT_EQ(samples.GetFrameCount(), static_cast<int32_t>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(samples.GetChannel(0)[i], c.expected[i]);
  }
  int32_t code = -1;
  NAudioSamples samples;
  const uint8_t data[4] = {};
  // 12 bits has no converter. The code is 0 here, unlike the 256 that goes with refused file
  // contents.
  EXPECT_EQ(MessageOf([&] { samples.ConvertInterleaved(data, 4, 12, 1, false, 0, 0); }, &code),
            "Invalid source bitrate.");
  EXPECT_EQ(code, 0);
}

TEST(NAudioFileReadersTest, StereoDataSplitsIntoBothChannelsAtEveryWidth) {
  // 601 frames: an odd count leaves a last frame after the pairs.
  for (const auto& [bits, isa] :
       {std::pair{8, KernelIsa::kSse2}, std::pair{16, KernelIsa::kSse2},
        std::pair{16, KernelIsa::kAvx2}, std::pair{24, KernelIsa::kSse2},
        std::pair{24, KernelIsa::kAvx2}, std::pair{32, KernelIsa::kSse2}}) {
    SCOPED_TRACE(testing::Message() << bits << " bits, level " << static_cast<int>(isa));
    // The forced level has to outlive the conversions below, so it is a named object that lasts
    // until the end of the loop body.
    const kerneltest::ForcedIsa level(isa);
    const int32_t width = bits / 8;
    std::vector<uint8_t> data(601 * 2 * width);
    // 29 is odd, so the pattern runs through all 256 byte values before it repeats. Swapped
    // channels or a shifted read then give different samples.
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<uint8_t>(i * 29 + 3);
    NAudioSamples stereo, left;
    stereo.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), bits, 2, false, 0, 0);
    // The left channel alone, read with the right one skipped.
    left.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), bits, 1, false, 1, 0);
    ASSERT_EQ(stereo.GetFrameCount(), 601);
    for (int32_t i = 0; i < 601; ++i)
      ASSERT_EQ(stereo.GetChannel(0)[i], left.GetChannel(0)[i]) << i;
    NAudioSamples right;
    // Starting one sample later puts the right channel first in each frame, and the left sample
    // after it is the one skipped. Of the 1201 samples left, the last has no partner, so 600 whole
    // frames can be compared.
    right.ConvertInterleaved(data.data() + width, static_cast<int32_t>(data.size()) - width, bits,
                             1, false, 1, 0);
    for (int32_t i = 0; i < 600; ++i)
      ASSERT_EQ(stereo.GetChannel(1)[i], right.GetChannel(0)[i]) << i;
  }
}

TEST(NAudioFileReadersTest, SkipsChannelsAndWritesFromAStartFrame) {
  NAudioSamples samples;
  // Three 16-bit channels of which the third is skipped.
  const int16_t values[] = {100, 200, 999, 300, 400, 999};
  // Six values of 16 bits with two channels kept and one skipped make two frames. The 999s must
  // not appear in either channel.
  samples.ConvertInterleaved(reinterpret_cast<const uint8_t*>(values), sizeof values, 16, 2, false,
                             1, 0);
  ASSERT_EQ(samples.GetFrameCount(), 2);
  // 3.0518509e-05 is 1 / 32767, the 16-bit scale.
  EXPECT_FLOAT_EQ(samples.GetChannel(1)[1], 400 * 3.0518509e-05f);
  // Writing from frame 1 puts the first source frame there, so channel 0 now has 100 at index 1,
  // where the first call left 300.
  samples.ConvertInterleaved(reinterpret_cast<const uint8_t*>(values), sizeof values, 16, 2, false,
                             1, 1);
  EXPECT_FLOAT_EQ(samples.GetChannel(0)[1], 100 * 3.0518509e-05f);
}

TEST(NAudioFileReadersTest, WavFloatStereoLandsUnchangedInBothChannels) {
  std::vector<uint8_t> data;
  // 1.5 and -2.0 lie beyond full scale and show that float data is not clamped to -1 to 1.
  const float values[] = {0.5f, -0.25f, 1.5f, -2.0f};
  data.resize(sizeof values);
  // The bytes are copied in host order, which matches WAV's little-endian order on a little-endian
  // machine.
  std::memcpy(data.data(), values, sizeof values);
  NAudioSamples samples;
  // Format tag 3 is IEEE float; tag 1, used in the other tests, is integer PCM.
  ReadWavBytes(samples, MakeWav(3, 2, 44100, 32, data).Bytes);
  ASSERT_EQ(samples.GetFrameCount(), 2);
  EXPECT_EQ(samples.GetChannel(0)[1], 1.5f);
  EXPECT_EQ(samples.GetChannel(1)[1], -2.0f);
  EXPECT_EQ(samples.SampleRate, 44100.0);
  EXPECT_EQ(samples.SourceBitDepth, 32);
}

TEST(NAudioFileReadersTest, BrokenWavHeadersRaiseTheReadersMessages) {
  const std::vector<uint8_t> pcm{1, 2, 3, 4};
  // The cases follow the order of the header: a stream too short for it, a wrong container, a
  // wrong form type, then chunks. A data chunk ahead of the format chunk counts as a missing
  // format, and so does a file that ends after a skipped chunk. The -3 is stored as FD FF FF FF
  // and has to be refused as a length. The last cases have a complete format chunk with an
  // unusable tag, channel count or bit depth, or no data.
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0}, "No WAVe header found."},
      {AudioFileBytes().Tag("RIFX").Zeros(4).Tag("WAVE").Bytes,
       "The stream is not a RIFF standard file."},
      {AudioFileBytes().Tag("RIFF").Zeros(4).Tag("AVI ").Bytes, "Note a WAVe file."},
      {AudioFileBytes().Tag("RIFF").Zeros(4).Tag("WAVE").Tag("data").Little(4, 4).Bytes,
       "No format chunk found."},
      {AudioFileBytes().Tag("RIFF").Zeros(4).Tag("WAVE").Tag("junk").Little(2, 4).Zeros(2).Bytes,
       "No format chunk found."},
      {AudioFileBytes().Tag("RIFF").Zeros(4).Tag("WAVE").Tag("junk").Little(-3, 4).Bytes,
       "Invalid unknown chunk length."},
      {MakeWav(2, 1, 8000, 16, pcm).Bytes, "Invalid WAVe file format tag contents."},
      {MakeWav(1, 0, 8000, 16, pcm).Bytes, "Invalid WAVe file format tag contents."},
      {MakeWav(1, 1, 8000, 4, pcm).Bytes, "Invalid WAVe file format tag contents."},
      {MakeWav(1, 1, 8000, 16, {}).Bytes, "Invalid data chunk length."},
  };
  for (const Case& c : cases) {
    NAudioSamples samples;
    int32_t code = 0;
    EXPECT_EQ(MessageOf([&] { ReadWavBytes(samples, c.bytes); }, &code),
              std::string("Invalid file contents. ") + c.message);
    EXPECT_EQ(code, 256);
  }
  // A data chunk that claims more than the file holds fails before anything is allocated.
  AudioFileBytes truncated = MakeWav(1, 2, 8000, 16, pcm);
  // The chunk still declares 4 bytes of data, but 2 remain.
  truncated.Bytes.resize(truncated.Bytes.size() - 2);
  NAudioSamples samples;
  EXPECT_EQ(MessageOf([&] { ReadWavBytes(samples, truncated.Bytes); }),
            "Invalid file contents. Could not load WAV samples.");
}

TEST(NAudioFileReadersTest, WavChunksKeepSamplerAndLoopAndStopAtAHugeChunk) {
  const std::vector<uint8_t> pcm{0, 0, 0xFF, 0x7F};
  // "smpl" of 40 bytes: one loop announced, only 4 bytes of it present.
  AudioFileBytes smpl;
  // The body adds up to 40 bytes: 36 of fixed fields, with the loop count of 1 at offset 28, then
  // the first 4 bytes of the loop record.
  smpl.Tag("smpl").Little(40, 4).Little(7, 4).Zeros(24).Little(1, 4).Zeros(4).Little(0xAABBCCDD, 4);
  AudioFileBytes inst;
  // The length says 7, and the extra zero is the pad byte that RIFF puts after an odd chunk.
  inst.Tag("inst").Little(7, 4).Raw({60, 1, 2, 10, 100, 1, 127}).Zeros(1);
  std::vector<uint8_t> extras = smpl.Bytes;
  extras.insert(extras.end(), inst.Bytes.begin(), inst.Bytes.end());
  // A 2 MiB chunk after the data ends the chunk pass.
  AudioFileBytes file = MakeWav(1, 1, 22050, 16, pcm, extras);
  // The small "last" chunk behind the big one must not be collected, which is why the list below
  // holds two chunks.
  file.Tag("big ").Little(2 * 1048576, 4).Zeros(2 * 1048576).Tag("last").Little(2, 4).Zeros(2);
  TemporaryAudioFile wav("loops.wav", file.Bytes);
  NAudioSamples samples;
  samples.LoadWav(wav.Path());
  ASSERT_EQ(samples.GetFrameCount(), 2);
  EXPECT_FLOAT_EQ(samples.GetChannel(0)[1], 1.0f);
  const NWavChunkList* chunks = samples.GetCustomChunks();
  // These checks are fatal because the lines below dereference the list and index into it.
  ASSERT_NE(chunks, nullptr);
  ASSERT_EQ(chunks->Count(), 2);
  EXPECT_TRUE(chunks->HasSampler);
  EXPECT_TRUE(chunks->HasLoop);
  EXPECT_TRUE(chunks->HasInstrument);
  EXPECT_EQ(chunks->Sampler[0], 7);
  // 0xAABBCCDD is stored low byte first, so the bytes read DD, CC, BB, AA. The loop bytes that the
  // chunk lacks read as 0.
  EXPECT_EQ(chunks->FirstLoop[0], 0xDD);
  EXPECT_EQ(chunks->FirstLoop[3], 0xAA);
  EXPECT_EQ(chunks->FirstLoop[4], 0);
  EXPECT_EQ(chunks->Instrument[4], 100);
  EXPECT_EQ(chunks->GetChunk(1).GetSize(), 16); // "inst", length 8 (7 rounded up), body
  // Free drops the chunk list along with the samples, so the pointer taken above must not be used
  // from here on.
  samples.Free();
  EXPECT_EQ(samples.GetCustomChunks(), nullptr);
}

// Builds a mono file at 44100 Hz. A null compression leaves out the compression field, as plain
// AIFF does. A negative ssndLength means the true length of the sound chunk, and other values are
// written as given so that a test can declare a wrong one.
AudioFileBytes MakeAiff(const char* form, const char* compression, int bits,
                        const std::vector<uint8_t>& data, int64_t ssndLength = -1) {
  AudioFileBytes aiff;
  const bool isAifc = compression != nullptr;
  aiff.Tag("FORM").Big(0, 4).Tag(form);
  // The common chunk has 18 bytes, or 22 with the compression tag. The frame count follows from
  // the data: 2 bytes at 16 bits are 2 * 8 / 16 = 1 frame.
  aiff.Tag("COMM").Big(isAifc ? 22 : 18, 4).Big(1, 2).Big(data.size() * 8 / bits, 4).Big(bits, 2);
  // The rate is an 80-bit extended float. Its exponent 0x400E less the bias 0x3FFF is 15, and the
  // mantissa starts with 0xAC44 = 44100, so the value is 44100 / 2^15 * 2^15 = 44100.
  aiff.Raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
  if (isAifc) aiff.Tag(compression);
  // The 8 extra bytes are the offset and block size fields, both 0, which the chunk length
  // includes.
  aiff.Tag("SSND").Big(ssndLength >= 0 ? ssndLength : data.size() + 8, 4).Big(0, 4).Big(0, 4);
  aiff.Raw(data);
  return aiff;
}

void ReadAiffBytes(NAudioSamples& samples, const std::vector<uint8_t>& bytes) {
  NMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, NStream::kFromStart);
  NAiffCodec::Read(samples, stream);
}

TEST(NAudioFileReadersTest, AiffDecodesSignedBigEndianSowtAndFloat) {
  const uint8_t rate[] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(NAiffCodec::ExtendedToDouble(rate), 44100.0);
  // AIFF integers are signed and big-endian, so the 8-bit byte 0 is silence here, while in WAV it
  // is -1. "sowt" holds the same integers in little-endian order: FF 7F is 32767 and gives 1.0.
  // The float types are big-endian too: 3E 80 00 00 is 0.25.
  struct Case {
    const char* form;
    const char* compression;
    int bits;
    std::vector<uint8_t> data;
    float expected;
  } cases[] = {
      {"AIFF", nullptr, 16, {0x7F, 0xFF}, 1.0f},
      {"AIFC", "NONE", 16, {0x80, 0x00}, -1.0000305f},
      {"AIFC", "sowt", 16, {0xFF, 0x7F}, 1.0f},
      {"AIFF", nullptr, 8, {0x00}, 0.0f},
      {"AIFF", nullptr, 32, {0x40, 0x00, 0x00, 0x00}, 0.5f},
      {"AIFC", "fl32", 32, {0x3E, 0x80, 0x00, 0x00}, 0.25f},
      {"AIFC", "fl64", 64, {0xBF, 0xE0, 0, 0, 0, 0, 0, 0}, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.form << " " << (c.compression ? c.compression : "") << c.bits);
    NAudioSamples samples;
    ReadAiffBytes(samples, MakeAiff(c.form, c.compression, c.bits, c.data).Bytes);
    ASSERT_EQ(samples.GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(samples.GetChannel(0)[0], c.expected);
    EXPECT_EQ(samples.SampleRate, 44100.0);
    EXPECT_EQ(samples.SourceBitDepth, c.bits);
  }
  NAudioSamples samples;
  // A declared length of 4 is less than the chunk's own 8 bytes of fields, while the common chunk
  // promises one frame.
  EXPECT_EQ(MessageOf([&] {
              ReadAiffBytes(samples, MakeAiff("AIFF", nullptr, 16, {1, 2}, 4).Bytes);
            }),
            "Invalid file contents. Could not load AIFF samples.");
  EXPECT_EQ(MessageOf([&] {
              ReadAiffBytes(samples, AudioFileBytes().Tag("FORM").Big(0, 4).Tag("WAVE").Bytes);
            }),
            "Invalid file contents. The stream is not an AIFF standard file.");
  // The file ends right after the chunk's tag. The failure comes from reading the stream, so its
  // text lacks the "Invalid file contents." prefix.
  EXPECT_EQ(MessageOf([&] {
              ReadAiffBytes(samples,
                            AudioFileBytes().Tag("FORM").Big(0, 4).Tag("AIFF").Tag("COMM").Bytes);
            }),
            "Could not read the required data from stream.");
}

// Writes a header of exactly 60 bytes: 4 + 32 + 4 + 4 + 4 + 4 + 8. The caller appends the samples
// as 32-bit little-endian integers. The tests cut a header to 59 bytes to be one short.
AudioFileBytes MakeNaf(int channels, int frames, int rate, float scale) {
  AudioFileBytes naf;
  uint32_t scaleBits;
  // Copies the bit pattern of the float; an assignment would convert its value to an integer.
  std::memcpy(&scaleBits, &scale, 4);
  naf.Tag("NAF1").Zeros(32).Little(rate, 4).Little(channels, 4).Little(frames, 4);
  naf.Little(scaleBits, 4).Zeros(8);
  return naf;
}

void ReadNafBytes(NAudioSamples& samples, const std::vector<uint8_t>& bytes) {
  NMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, NStream::kFromStart);
  NNafCodec::Read(samples, stream);
}

// A mono NAF file of one full-scale sample at rate.
std::vector<uint8_t> NafWithRate(int rate) {
  AudioFileBytes naf = MakeNaf(1, 1, rate, 1.0f);
  naf.Little(2147483647, 4);
  return naf.Bytes;
}

// The AIFF file of MakeAiff with the 80-bit rate replaced.
std::vector<uint8_t> AiffWithRate(const std::vector<uint8_t>& rate) {
  std::vector<uint8_t> bytes = MakeAiff("AIFF", nullptr, 16, {0x7F, 0xFF}).Bytes;
  // The rate starts at byte 28: 12 bytes of form header, 8 of chunk header, then 2 for channels, 4
  // for frames and 2 for bits. The replacement has to be 10 bytes long, or it would run into the
  // next chunk or leave part of the old rate.
  std::copy(rate.begin(), rate.end(), bytes.begin() + 28);
  return bytes;
}

// Each header is refused with its reader's message over a loaded stereo
// sample at 22050 Hz, which stays as it was.
TEST(NAudioFileReadersTest, BrokenHeadersAreRefusedAndTheLoadedSampleStays) {
  const std::vector<uint8_t> pcm{1, 2, 3, 4};
  AudioFileBytes truncated = MakeWav(1, 1, 8000, 16, pcm);
  truncated.Bytes.resize(truncated.Bytes.size() - 2);
  const char* wavFormat = "Invalid WAVe file format tag contents.";
  const char* aiffData = "Could not load AIFF samples.";
  const char* nafHeader = "Invalid NAF header.";
  std::vector<uint8_t> nafShortHeader = NafWithRate(8000);
  nafShortHeader.resize(59);
  // Two frames are declared but the 4 bytes appended hold one.
  AudioFileBytes nafShortData = MakeNaf(1, 2, 8000, 1.0f);
  nafShortData.Little(0, 4);
  // The three Read functions share one signature, so a plain function pointer lets a single loop
  // drive all the formats. Among the AIFF rates, C0 0E is the 44100 pattern with its sign bit set,
  // 7F FF with C0 is a NaN, and 3F FD with 80 is 2^-2 = 0.25, which is below the lowest rate of 1.
  // The pattern 40 1C EE 6B 28 is 1e9, far above the highest.
  struct Case {
    const char* name;
    void (*read)(NAudioSamples&, const std::vector<uint8_t>&);
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"WAV rate 0", ReadWavBytes, MakeWav(1, 1, 0, 16, pcm).Bytes, wavFormat},
      {"WAV rate 2^32 - 1", ReadWavBytes, MakeWav(1, 1, -1, 16, pcm).Bytes, wavFormat},
      {"WAV rate 1e9", ReadWavBytes, MakeWav(1, 1, 1000000000, 16, pcm).Bytes, wavFormat},
      {"WAV no channels", ReadWavBytes, MakeWav(1, 0, 8000, 16, pcm).Bytes, wavFormat},
      {"WAV short data", ReadWavBytes, truncated.Bytes, "Could not load WAV samples."},
      {"AIFF rate 0", ReadAiffBytes, AiffWithRate({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), aiffData},
      {"AIFF rate -44100", ReadAiffBytes, AiffWithRate({0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}),
       aiffData},
      {"AIFF rate 1e9", ReadAiffBytes, AiffWithRate({0x40, 0x1C, 0xEE, 0x6B, 0x28, 0, 0, 0, 0, 0}),
       aiffData},
      {"AIFF rate not finite", ReadAiffBytes, AiffWithRate({0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}),
       aiffData},
      {"AIFF rate 0.25", ReadAiffBytes, AiffWithRate({0x3F, 0xFD, 0x80, 0, 0, 0, 0, 0, 0, 0}),
       aiffData},
      {"NAF short header", ReadNafBytes, nafShortHeader, "No NAF header found."},
      {"NAF rate 0", ReadNafBytes, NafWithRate(0), nafHeader},
      {"NAF rate 8000001", ReadNafBytes, NafWithRate(8000001), nafHeader},
      {"NAF rate 2^31 - 1", ReadNafBytes, NafWithRate(2147483647), nafHeader},
      {"NAF short data", ReadNafBytes, nafShortData.Bytes, "Could not load samples."},
  };
  const float kept[] = {0.5f, -0.25f, 0.125f, 1.0f};
  std::vector<uint8_t> keptBytes(sizeof kept);
  std::memcpy(keptBytes.data(), kept, sizeof kept);
  NAudioSamples samples;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading the good stereo sample again gives each case the same starting state, even if the
    // case before it failed and changed the object.
    ReadWavBytes(samples, MakeWav(3, 2, 22050, 32, keptBytes).Bytes);
    int32_t code = 0;
    EXPECT_EQ(MessageOf([&] { c.read(samples, c.bytes); }, &code),
              std::string("Invalid file contents. ") + c.message);
    EXPECT_EQ(code, 256);
    EXPECT_EQ(samples.GetChannelCount(), 2);
    EXPECT_EQ(samples.GetFrameCount(), 2);
    // The EXPECT checks above don't stop the test, so this condition keeps the index in range when
    // the sample was replaced after all.
    if (samples.GetChannelCount() == 2 && samples.GetFrameCount() == 2) {
      EXPECT_EQ(samples.GetChannel(1)[1], 1.0f);
    }
    EXPECT_EQ(samples.SampleRate, 22050.0);
    EXPECT_EQ(samples.SourceBitDepth, 32);
  }
  // The ends of the range load.
  for (int rate : {1, 8000000}) {
    ReadWavBytes(samples, MakeWav(1, 1, rate, 16, pcm).Bytes);
    EXPECT_EQ(samples.SampleRate, rate);
  }
  // Exponent 0x4015 gives 2^22 and 0xF424 is 62500, so the rate is 62500 / 2^15 * 2^22 = 8000000,
  // the upper end.
  ReadAiffBytes(samples, AiffWithRate({0x40, 0x15, 0xF4, 0x24, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(samples.SampleRate, 8000000.0);
  for (int rate : {1, 8000000}) {
    ReadNafBytes(samples, NafWithRate(rate));
    EXPECT_EQ(samples.SampleRate, rate);
  }
}

TEST(NAudioFileReadersTest, NafReadsChannelAfterChannelAndRefusesBadHeaders) {
  AudioFileBytes good = MakeNaf(2, 2, 32000, 0.5f);
  // The first two values are channel 0 and the next two channel 1. Read as interleaved data,
  // channel 1 would start with 0 instead of -0.5. The header's scale of 0.5 halves full scale.
  good.Little(2147483647, 4).Little(0, 4).Little(-2147483647, 4).Little(1073741824, 4);
  TemporaryAudioFile file("good.naf", good.Bytes);
  NAudioSamples samples;
  samples.LoadNafFile(file.Path());
  ASSERT_EQ(samples.GetFrameCount(), 2);
  EXPECT_FLOAT_EQ(samples.GetChannel(0)[0], 0.5f);
  EXPECT_FLOAT_EQ(samples.GetChannel(1)[0], -0.5f);
  EXPECT_EQ(samples.SampleRate, 32000.0);

  std::vector<uint8_t> short59 = MakeNaf(1, 1, 8000, 1.0f).Bytes;
  short59.resize(59);
  // A count of zero or below is a bad header, while positive counts that the file can't back fail
  // as missing samples. The last product is about 1.18e19, beyond the signed 64-bit limit of about
  // 9.22e18. Wrapped, it would turn negative and look small enough for the file.
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {short59, "No NAF header found."},
      {MakeNaf(0, 1, 8000, 1.0f).Bytes, "Invalid NAF header."},
      {MakeNaf(1, -5, 8000, 1.0f).Bytes, "Invalid NAF header."},
      {MakeNaf(1000, 1000000, 8000, 1.0f).Bytes, "Could not load samples."},
      // Channels times frames times 4 beyond 64 bits.
      {MakeNaf(0x66666666, 0x66666666, 8000, 1.0f).Bytes, "Could not load samples."},
  };
  for (const Case& c : cases) {
    TemporaryAudioFile bad("bad.naf", c.bytes);
    EXPECT_EQ(MessageOf([&] { samples.LoadNafFile(bad.Path()); }),
              std::string("Invalid file contents. ") + c.message);
  }
}

TEST(NAudioFileReadersTest, LoadChoosesTheReaderByNameThenByContent) {
  const std::vector<uint8_t> wav = MakeWav(1, 1, 8000, 16, {0xFF, 0x7F}).Bytes;
  // Two frames against one in the WAV bytes, so the frame count tells which content was decoded.
  const std::vector<uint8_t> aiff = MakeAiff("AIFC", "NONE", 16, {0x7F, 0xFF, 0, 0}).Bytes;
  AudioFileBytes naf = MakeNaf(1, 1, 8000, 1.0f);
  naf.Little(2147483647, 4);
  const std::vector<uint8_t> riffWithoutData = AudioFileBytes()
                                                   .Tag("RIFF")
                                                   .Zeros(4)
                                                   .Tag("WAVE")
                                                   .Tag("fmt ")
                                                   .Little(16, 4)
                                                   .Little(1, 2)
                                                   .Little(1, 2)
                                                   .Little(8000, 4)
                                                   .Little(16000, 4)
                                                   .Little(2, 2)
                                                   .Little(16, 2)
                                                   .Bytes;
  const std::vector<uint8_t> mp3 = ReadFixture("two-frames.mp3");
  const std::vector<uint8_t> flac = ReadFixture("tone16.flac");
  // A file no reader takes fails with the refusal of the reader its name chose.
  const std::string notRiff = "Invalid file contents. The stream is not a RIFF standard file.";
  // The extension is matched without regard to case, and the last one counts in "archive.tar.naf".
  // Under a .wav name, AIFF and MPEG contents still load, and FLAC loads under an unknown one.
  // MPEG data named .bin is refused, though, and so is WAV data named .aif. A RIFF file without a
  // data chunk is well formed but empty, so it has its own message with code 0 instead of 256.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t frames; // -1: the load fails with error
    std::string error;
    int32_t code;
  } cases[] = {
      {"upper.WAV", wav, 1, "", 0},
      {"other.dat", wav, 1, "", 0},
      {"sound.aiffc", aiff, 2, "", 0},
      {"SOUND.AIFC", aiff, 2, "", 0},
      {"archive.tar.naf", naf.Bytes, 1, "", 0},
      {"aiff-named.wav", aiff, 2, "", 0},
      {"flac-named.bin", flac, 882, "", 0},
      {"mpeg-named.wav", mp3, 2304, "", 0},
      {"mpeg-named.mpeg", mp3, 2304, "", 0},
      {"mpeg-named.bin", mp3, -1, notRiff, 256},
      {"empty.dat", riffWithoutData, -1, "Empty audio file.", 0},
      {"empty.wav", riffWithoutData, -1, "Empty audio file.", 0},
      {"wav-named.aif", wav, -1, "Invalid file contents. The stream is not an AIFF standard file.",
       256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryAudioFile file(c.name, c.bytes);
    NAudioSamples samples;
    if (c.frames >= 0) {
      samples.Load(file.Path());
      EXPECT_EQ(samples.GetFrameCount(), c.frames);
    } else {
      int32_t code = -1;
      EXPECT_EQ(MessageOf([&] { samples.Load(file.Path()); }, &code), c.error);
      EXPECT_EQ(code, c.code);
    }
  }
  NAudioSamples samples;
  // rfind with position 0 tests for a prefix, so anything that follows this sentence in the
  // message is left open.
  EXPECT_EQ(MessageOf([&] {
              samples.Load(NString::FromAnsi("/nonexistent/x.wav"));
            }).rfind("File \"/nonexistent/x.wav\" could not be opened.", 0),
            0u);
}

// 2 GB of declared data over no channels: the WAV reader refuses it and the
// MPEG reader finds no frame in it, which is no sample either.
TEST(NAudioFileReadersTest, AFileThatOnlyDecodesToNothingFailsWithTheFirstRefusal) {
  AudioFileBytes wav = MakeWav(1, 0, 8000, 16, {});
  // With no data the file ends in the 4-byte data length, which is cut off and replaced by 2^31 -
  // 1.
  wav.Bytes.resize(wav.Bytes.size() - 4);
  wav.Little(0x7FFFFFFF, 4);
  TemporaryAudioFile file("huge.wav", wav.Bytes);
  NAudioSamples samples;
  // Gives the object a known sample of one channel and three frames, which the failed load has to
  // leave in place.
  samples.Setup(1, 44100.0, 3, true);
  int32_t code = -1;
  EXPECT_EQ(MessageOf([&] { samples.Load(file.Path()); }, &code),
            "Invalid file contents. Invalid WAVe file format tag contents.");
  EXPECT_EQ(code, 256);
  EXPECT_EQ(samples.GetChannelCount(), 1);
  EXPECT_EQ(samples.GetFrameCount(), 3);
}

TEST(NAudioFileReadersTest, AiffFixturesMadeBySoxLoad) {
  for (const char* name : {"tone.aiff", "tone.aifc"}) {
    SCOPED_TRACE(name);
    NAudioSamples samples;
    // Load takes a path, so the two extensions are tested along with the decoding.
    samples.Load(NString::FromAnsi((std::string(SAMPLES_TEST_DATA) + "/" + name).c_str()));
    EXPECT_EQ(samples.GetChannelCount(), 1);
    EXPECT_EQ(samples.GetFrameCount(), 441);
    EXPECT_EQ(samples.SampleRate, 44100.0);
    EXPECT_EQ(samples.SourceBitDepth, 16);
    float peak = 0.0f;
    for (int32_t i = 0; i < 441; ++i)
      peak = std::max(peak, std::abs(samples.GetChannel(0)[i]));
    // The samples need not fall exactly on the crest of the tone, hence the tolerance.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
  }
}

} // namespace audiofilereaderstest
