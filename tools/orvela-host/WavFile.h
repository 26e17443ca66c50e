#pragma once
// The host's own WAV code: RIFF/WAVE files of 16- or 24-bit PCM or 32-bit
// float (plain or extensible format), any channel count and rate, read into
// float samples and written back in any of the three forms. Reading treats
// the file as hostile: every size is checked against the bytes there are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WavAudio {
  int32_t rate = 48000;
  // One vector of samples per channel, all of one length.
  std::vector<std::vector<float>> channels;

  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

enum class WavFormat { Pcm16, Pcm24, Float32 };

// False with a message in error for anything that is not a readable file of
// the forms above.
bool DecodeWav(const uint8_t* data, size_t size, WavAudio& audio, std::string& error);
bool ReadWavFile(const std::string& path, WavAudio& audio, std::string& error);

std::vector<uint8_t> EncodeWav(const WavAudio& audio, WavFormat format);
bool WriteWavFile(const std::string& path, const WavAudio& audio, WavFormat format,
                  std::string& error);
