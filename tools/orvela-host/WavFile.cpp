/*
 * Turns WAV bytes into float samples per channel and back. ReadWavFile loads the whole file and
 * hands it to DecodeWav, which walks the chunks, checks the format and only then fills the audio,
 * so a failure leaves the caller's WavAudio as it was. EncodeWav builds the complete file in
 * memory behind a 44-byte header, and WriteWavFile stores it.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Channels and frames past these are not audio a demo renders.
constexpr uint16_t kMaxChannels = 64;
constexpr uint32_t kMaxRate = 1536000;

// Low byte first, as RIFF stores numbers: bytes 44 AC give 0xAC44, or 44100.
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  bool found = false;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& format, std::string& error) {
  if (size < 16) return error = "the format chunk is too short", false;
  format.tag = Read16(p);
  format.channels = Read16(p + 2);
  format.rate = Read32(p + 4);
  // Bytes 8 to 13, the byte rate and block size, are passed over; DecodeWav works out the frame
  // size from channels and bits.
  format.bits = Read16(p + 14);
  if (format.tag == kFormatExtensible) {
    if (size < 40) return error = "the extensible format chunk is too short", false;
    format.tag = Read16(p + 24); // the sub-format GUID's first two bytes
  }
  format.found = true;
  return true;
}

// DecodeWav's arithmetic depends on these limits: with at least one channel and 16 bits frameBytes
// cannot be 0, and the rate fits an int32_t.
bool CheckFormat(const Format& format, std::string& error) {
  const bool pcm = format.tag == kFormatPcm && (format.bits == 16 || format.bits == 24);
  const bool real = format.tag == kFormatFloat && format.bits == 32;
  if (!pcm && !real) {
    error = "unsupported sample format (16-/24-bit PCM or 32-bit float only)";
    return false;
  }
  if (format.channels == 0 || format.channels > kMaxChannels)
    return error = "unsupported channel count", false;
  if (format.rate == 0 || format.rate > kMaxRate) return error = "unsupported sample rate", false;
  return true;
}

float Sample(const uint8_t* p, const Format& format) {
  if (format.tag == kFormatFloat) {
    float value;
    std::memcpy(&value, p, 4);
    return value;
  }
  if (format.bits == 16) return static_cast<int16_t>(Read16(p)) / 32768.0f;
  // The three bytes go to the top of 32 bits so that shifting back by 8 carries the sign down: 00
  // 00 80 becomes -8388608, which scales to -1.0.
  const int32_t value = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) >> 8;
  return static_cast<float>(value) / 8388608.0f;
}

void Append16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Append32(std::vector<uint8_t>& out, uint32_t value) {
  Append16(out, value & 0xFFFF);
  Append16(out, value >> 16);
}
// The array type takes four letters and their closing zero, which is not written.
void AppendTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(tag[i]));
}

int32_t Quantise(float sample, int32_t scale) {
  // NaN would pass through clamp and has no integer for lround to give, so a sample that is not
  // finite becomes silence.
  const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
  // Full scale is lopsided: at scale 32768, +1.0 rounds to 32768 and is held at 32767, while -1.0
  // gives -32768.
  return static_cast<int32_t>(
      std::clamp<long>(std::lround(clamped * static_cast<float>(scale)), -scale, scale - 1));
}

} // namespace

bool DecodeWav(const uint8_t* data, size_t size, WavAudio& audio, std::string& error) {
  // The length test comes first so that the comparisons stay inside the data, even for an empty
  // file.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return error = "not a RIFF/WAVE file", false;
  Format format;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = data + at;
    const uint32_t chunkSize = Read32(chunk + 4);
    const size_t available = size - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize > available) return error = "the format chunk runs past the file", false;
      if (!ReadFormat(chunk + 8, chunkSize, format, error)) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      samples = chunk + 8;
      // A data chunk cut short (or of unknown size) holds what is there.
      sampleBytes = std::min<size_t>(chunkSize, available);
      // A data chunk ahead of the format chunk is remembered while the walk goes on looking for
      // the format.
      if (format.found) break;
    }
    // A chunk claiming more bytes than are left ends the walk, as no header can follow it.
    if (chunkSize > available) break;
    // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    at += 8 + size_t{chunkSize} + (chunkSize & 1);
  }
  if (!format.found) return error = "no format chunk", false;
  if (!samples) return error = "no data chunk", false;
  if (!CheckFormat(format, error)) return false;
  const size_t frameBytes = size_t{format.channels} * (format.bits / 8);
  // Rounds down: 10 bytes of 16-bit stereo give 2 frames, and the 2 bytes left over are ignored.
  const size_t frames = sampleBytes / frameBytes;
  audio.rate = static_cast<int32_t>(format.rate);
  audio.channels.assign(format.channels, std::vector<float>(frames));
  for (size_t f = 0; f < frames; ++f)
    for (uint16_t c = 0; c < format.channels; ++c)
      audio.channels[c][f] = Sample(samples + f * frameBytes + c * (format.bits / 8), format);
  return true;
}

bool ReadWavFile(const std::string& path, WavAudio& audio, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return error = "cannot open " + path, false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (!DecodeWav(bytes.data(), bytes.size(), audio, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodeWav(const WavAudio& audio, WavFormat format) {
  const uint16_t channels = static_cast<uint16_t>(audio.channels.size());
  const uint16_t bytes = format == WavFormat::Pcm16 ? 2 : format == WavFormat::Pcm24 ? 3 : 4;
  // Frames() is the length of the first channel, so the others must be at least as long.
  const uint32_t dataSize = static_cast<uint32_t>(audio.Frames() * channels * bytes);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  AppendTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 100 frames of 16-bit stereo make 400 bytes of data,
  // 436 here and 444 in the file.
  Append32(out, 36 + dataSize);
  AppendTag(out, "WAVE");
  AppendTag(out, "fmt ");
  Append32(out, 16);
  Append16(out, format == WavFormat::Float32 ? kFormatFloat : kFormatPcm);
  Append16(out, channels);
  Append32(out, static_cast<uint32_t>(audio.rate));
  Append32(out, static_cast<uint32_t>(audio.rate) * channels * bytes);
  Append16(out, static_cast<uint16_t>(channels * bytes));
  Append16(out, static_cast<uint16_t>(bytes * 8));
  AppendTag(out, "data");
  Append32(out, dataSize);
  for (size_t f = 0; f < audio.Frames(); ++f)
    for (uint16_t c = 0; c < channels; ++c) {
      const float sample = audio.channels[c][f];
      // Float samples keep their exact bits, with no clamping, so levels above 1.0 survive.
      if (format == WavFormat::Float32) {
        uint32_t raw;
        std::memcpy(&raw, &sample, 4);
        Append32(out, raw);
      } else if (format == WavFormat::Pcm16) {
        Append16(out, static_cast<uint16_t>(Quantise(sample, 32768)));
      } else {
        // As an unsigned value -1 is written FF FF FF; the fourth byte would only repeat the sign
        // and is left out.
        const uint32_t value = static_cast<uint32_t>(Quantise(sample, 8388608));
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value >> 16));
      }
    }
  return out;
}

bool WriteWavFile(const std::string& path, const WavAudio& audio, WavFormat format,
                  std::string& error) {
  const std::vector<uint8_t> bytes = EncodeWav(audio, format);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A stream that did not open ignores write() and stays failed, so one test covers both steps.
  if (!file) return error = "cannot write " + path, false;
  return true;
}
