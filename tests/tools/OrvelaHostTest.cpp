// The project's host: its WAV code, whole runs over the test effect library
// (a stereo gain at unity, so each output is its input), and the demo's run
// over the product.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WavFile.h"

namespace {

// The status stays -1 when the command could not be started, so it cannot pass for one of the exit
// codes 0, 1 and 2 that the tests expect.
struct HostRun {
  int status = -1;
  std::string output; // standard output and error
};

HostRun RunHost(const std::string& arguments) {
  // The command goes through the shell, so spaces split the arguments. The redirection puts error
  // messages into the same pipe as the summary, and the tests search both as one text.
  const std::string command = std::string(ORVELA_HOST) + " " + arguments + " 2>&1";
  HostRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  // Reading to the end of the pipe comes before pclose: closing early could end a host that is
  // still writing, and its status would then be wrong.
  while (std::fgets(buffer, sizeof buffer, pipe))
    run.output += buffer;
  const int status = pclose(pipe);
  // pclose returns a wait status, not an exit code. Anything but a normal exit becomes -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Gives each test a new folder, which serves both for the files it prepares and as the host's
// --out folder.
class OrvelaHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/orvela-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  // Runs after a failed assertion too, so a failing test leaves no audio behind.
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  std::string Library() const { return std::string(" --vst2 ") + TEST_EFFECT_LIBRARY; }
  // A file that cannot be read records a failure but does not stop the test; the caller still gets
  // the audio object, so it checks the frame count before relying on the samples.
  WavAudio Read(const std::string& name) {
    WavAudio audio;
    std::string error;
    EXPECT_TRUE(ReadWavFile(folder + "/" + name, audio, error)) << error;
    return audio;
  }

  std::string folder;
};

// Makes a sine of amplitude 0.5 whose frequency grows with the channel number. The channels
// therefore differ, and swapped or repeated ones show up in a comparison.
WavAudio Tone(int32_t rate, size_t channels, size_t frames) {
  WavAudio audio;
  audio.rate = rate;
  audio.channels.assign(channels, std::vector<float>(frames));
  for (size_t c = 0; c < channels; ++c)
    for (size_t i = 0; i < frames; ++i)
      audio.channels[c][i] =
          static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(i) * (c + 1)));
  return audio;
}

TEST(WavFile, EveryFormRoundTripsWithinItsResolution) {
  const struct {
    WavFormat format;
    // One step of the format: 1/32768 for 16 bits and 1/8388608 for 24 bits. Floats are stored as
    // they are and must come back exactly.
    float tolerance;
  } cases[] = {{WavFormat::Pcm16, 1.0f / 32768},
               {WavFormat::Pcm24, 1.0f / 8388608},
               {WavFormat::Float32, 0.0f}};
  for (const auto& c : cases)
    for (size_t channels : {1u, 2u}) {
      // The odd frame count matters for mono 24-bit audio: 999 frames of 3 bytes make 2997, an odd
      // chunk size, after which RIFF asks for a pad byte.
      const WavAudio original = Tone(44100, channels, 999);
      const std::vector<uint8_t> bytes = EncodeWav(original, c.format);
      WavAudio decoded;
      std::string error;
      ASSERT_TRUE(DecodeWav(bytes.data(), bytes.size(), decoded, error)) << error;
      EXPECT_EQ(decoded.rate, 44100);
      ASSERT_EQ(decoded.channels.size(), channels);
      ASSERT_EQ(decoded.Frames(), 999u);
      for (size_t ch = 0; ch < channels; ++ch)
        for (size_t i = 0; i < 999; ++i)
          ASSERT_NEAR(decoded.channels[ch][i], original.channels[ch][i], c.tolerance);
    }
}

TEST(WavFile, DamagedFilesGiveAMessageAndNothingElse) {
  std::vector<uint8_t> good = EncodeWav(Tone(48000, 2, 10), WavFormat::Pcm16);
  // Copies the good file and overwrites four bytes at an offset, which may cover two 16-bit header
  // fields. At 32, 0x00080002 sets a block size of 2 and a depth of 8 bits; at 20, 0x00000001
  // keeps PCM but sets the channel count to 0.
  const auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  const struct {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{}, "not a RIFF/WAVE file"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 12), "no format chunk"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
      {with(16, 0xFFFFFFF0u), "the format chunk runs past the file"},
      {with(16, 8), "the format chunk is too short"},
      {with(32, 0x00080002u), "unsupported sample format"}, // 8-bit PCM
      {with(20, 0x00000006u), "unsupported sample format"}, // A-law
      {with(20, 0x00000001u), "unsupported channel count"}, // no channels
      {with(24, 0), "unsupported sample rate"},
  };
  for (const auto& c : cases) {
    WavAudio audio;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), audio, error)) << c.message;
    // Only the start of the message is compared, so the decoder may add details after it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.message << ": " << error;
  }
  // A data chunk cut short holds the whole frames that are there.
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  // Ten stereo 16-bit frames take 40 bytes. With 3 cut off, 37 remain, which hold 9 whole frames
  // of 4 bytes.
  WavAudio audio;
  std::string error;
  ASSERT_TRUE(DecodeWav(cut.data(), cut.size(), audio, error)) << error;
  EXPECT_EQ(audio.Frames(), 9u);
}

TEST_F(OrvelaHost, RendersTheGeneratedSignalIdenticallyThroughBothFormats) {
  const HostRun run = RunHost(std::string(" --vst3 ") + TEST_EFFECT_BUNDLE + Library() +
                              " --seconds 1 --out " + folder);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("input: 48000 frames, 2 channel(s), 48000 Hz"), std::string::npos);
  EXPECT_NE(run.output.find("VST3 " TEST_EFFECT_BUNDLE ": latency 0 samples, 48000 frames"),
            std::string::npos);
  EXPECT_NE(run.output.find("VST2 " TEST_EFFECT_LIBRARY ": latency 0 samples, 48000 frames"),
            std::string::npos);
  // A peak of 0.4 of full scale: 20 * log10(0.4) is about -7.96.
  EXPECT_NE(run.output.find("peak -7.96 dBFS"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("outputs bit-identical: yes"), std::string::npos);
  const WavAudio input = Read("input.wav");
  // The number in an output's name is the plug-in's place in the run, so the VST2 output is number
  // 2 here but number 1 when it is the only plug-in.
  const WavAudio first = Read("vst3-1.wav");
  const WavAudio second = Read("vst2-2.wav");
  ASSERT_EQ(first.Frames(), input.Frames());
  EXPECT_EQ(first.channels, second.channels);
  // Two silent outputs would also be identical, so at least one sample must differ from zero.
  bool sound = false;
  for (const auto& channel : first.channels)
    for (float sample : channel) {
      ASSERT_TRUE(std::isfinite(sample));
      sound = sound || sample != 0.0f;
    }
  EXPECT_TRUE(sound);
  // The effect is a gain at unity.
  EXPECT_EQ(first.channels, input.channels);
}

// The frames and latency the summary gives for one format's output.
bool SummaryOf(const std::string& output, const std::string& format, size_t& frames, int& latency) {
  // Finds the summary by the format and its path, then scans from the colon after them. Both
  // numbers must convert: ": latency 0 samples, 48000 frames" gives 0 and 48000.
  const size_t at = output.find(format + ": latency ");
  return at != std::string::npos &&
         std::sscanf(output.c_str() + at + format.size(), ": latency %d samples, %zu frames",
                     &latency, &frames) == 2;
}

TEST_F(OrvelaHost, TheDemoRendersTheProductIdenticallyThroughBothFormats) {
  const HostRun run = RunHost(std::string(" --vst3 ") + ORVELA_BUNDLE + " --vst2 " +
                              ORVELA_LIBRARY + " --seconds 1 --out " + folder);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("input: 48000 frames, 2 channel(s), 48000 Hz"), std::string::npos);
  EXPECT_NE(run.output.find("  in: peak -7.96 dBFS, RMS -12.04 dBFS"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("  out: peak "), std::string::npos);
  EXPECT_NE(run.output.find("outputs bit-identical: yes"), std::string::npos);
  size_t frames[2] = {};
  int latency[2] = {};
  ASSERT_TRUE(SummaryOf(run.output, std::string("VST3 ") + ORVELA_BUNDLE, frames[0], latency[0]))
      << run.output;
  ASSERT_TRUE(SummaryOf(run.output, std::string("VST2 ") + ORVELA_LIBRARY, frames[1], latency[1]))
      << run.output;
  EXPECT_EQ(latency[0], latency[1]);
  EXPECT_EQ(frames[0], frames[1]);
  ASSERT_GE(frames[0], 48000u); // the input and the tail

  const WavAudio input = Read("input.wav");
  const WavAudio vst3 = Read("vst3-1.wav");
  const WavAudio vst2 = Read("vst2-2.wav");
  ASSERT_EQ(input.Frames(), 48000u);
  // Ties the frame count printed in the summary to the file actually written.
  ASSERT_EQ(vst3.Frames(), frames[0]);
  ASSERT_EQ(vst3.channels.size(), 2u);
  EXPECT_EQ(vst3.rate, 48000);
  EXPECT_EQ(vst3.channels, vst2.channels);
  bool sound = false;
  for (const auto& channel : vst3.channels)
    for (float sample : channel) {
      ASSERT_TRUE(std::isfinite(sample));
      sound = sound || sample != 0.0f;
    }
  EXPECT_TRUE(sound);
}

TEST_F(OrvelaHost, RendersUserFilesOfEveryForm) {
  // Six runs share one folder, each replacing the user file and the outputs of the run before.
  for (WavFormat format : {WavFormat::Pcm16, WavFormat::Pcm24, WavFormat::Float32})
    for (size_t channels : {1u, 2u}) {
      std::string error;
      const WavAudio tone = Tone(44100, channels, 7000);
      ASSERT_TRUE(WriteWavFile(folder + "/user.wav", tone, format, error));
      const HostRun run = RunHost(Library() + " --input " + folder + "/user.wav --out " + folder);
      ASSERT_EQ(run.status, 0) << run.output;
      // The reference is the input file the host wrote, not the tone, so the rounding of the PCM
      // forms does not count as a difference.
      const WavAudio input = Read("input.wav");
      const WavAudio output = Read("vst2-1.wav");
      EXPECT_EQ(output.rate, 44100);
      ASSERT_EQ(output.Frames(), 7000u);
      // The output is stereo even for a mono file. The index channels - 1 below picks channel 0 of
      // a mono input and channel 1 of a stereo one.
      ASSERT_EQ(output.channels.size(), 2u);
      // A mono file feeds both channels.
      EXPECT_EQ(output.channels[1], input.channels[channels - 1]);
      EXPECT_EQ(output.channels[0], input.channels[0]);
    }
}

TEST_F(OrvelaHost, AMissingOrBrokenFileOrLibraryFailsWithAMessage) {
  std::FILE* broken = std::fopen((folder + "/broken.wav").c_str(), "wb");
  // The RIFF and WAVE marks are in place, but the four bytes after them are too few for a chunk
  // header, which takes eight.
  std::fputs("RIFF....WAVEjunk", broken);
  std::fclose(broken);
  std::string error;
  ASSERT_TRUE(WriteWavFile(folder + "/wide.wav", Tone(48000, 3, 100), WavFormat::Float32, error));
  const struct {
    std::string arguments;
    const char* message;
    int status;
  } cases[] = {
      {Library() + " --input " + folder + "/none.wav", "cannot open", 1},
      {Library() + " --input " + folder + "/broken.wav", "no format chunk", 1},
      {Library() + " --input " + folder + "/wide.wav", "only mono and stereo", 1},
      {" --vst2 " + folder + "/none.so", "none.so", 1},
      {" --vst2 /bin/true", "/bin/true", 1},
      {" --vst3 " + folder, "Contents/x86_64-linux", 1},
      {"", "usage:", 2},
      {Library() + " --block 0", "usage:", 2},
  };
  for (const auto& c : cases) {
    // The output folder is passed in every case, so the one with empty arguments tests a run that
    // names no plug-in. Status 2 marks a wrong command line, status 1 a run that failed.
    const HostRun run = RunHost(c.arguments + " --out " + folder);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

} // namespace
