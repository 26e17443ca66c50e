/*
 * Builds audio files in memory and puts them on disk, so that reader tests can state each header
 * field and break it on purpose. The append methods of AudioFileBytes return the object, so a file
 * reads as one chain in byte order. TemporaryAudioFile serves loaders that take a path.
 */
#pragma once
// Small audio files built byte by byte for the reader tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "text/strings/NString.h"

struct AudioFileBytes {
  std::vector<uint8_t> Bytes;

  AudioFileBytes& Tag(const char* tag) {
    for (int i = 0; i < 4; ++i)
      Bytes.push_back(static_cast<uint8_t>(tag[i]));
    return *this;
  }
  // Negative arguments arrive sign-extended, so their low bytes are the two's complement: -3 in 4
  // bytes gives FD FF FF FF.
  AudioFileBytes& Little(uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
      Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  AudioFileBytes& Big(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
      Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
  AudioFileBytes& Raw(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes)
      Bytes.push_back(byte);
    return *this;
  }
  AudioFileBytes& Zeros(size_t count) {
    Bytes.insert(Bytes.end(), count, 0);
    return *this;
  }
};

// RIFF/WAVE with a "fmt " chunk and the extra chunks, then the data chunk.
inline AudioFileBytes MakeWav(int tag, int channels, int rate, int bits,
                              const std::vector<uint8_t>& data,
                              const std::vector<uint8_t>& extraChunks = {}) {
  AudioFileBytes wav;
  // The RIFF length stays 0, so a reader tested with these files can't depend on it.
  wav.Tag("RIFF").Little(0, 4).Tag("WAVE");
  wav.Tag("fmt ").Little(16, 4).Little(tag, 2).Little(channels, 2).Little(rate, 4);
  // The 64-bit product keeps a large rate from overflowing before the division.
  wav.Little(int64_t{rate} * channels * bits / 8, 4).Little(channels * bits / 8, 2).Little(bits, 2);
  wav.Raw(extraChunks);
  wav.Tag("data").Little(data.size(), 4).Raw(data);
  return wav;
}

// A file in a folder of its own that lives as long as the object.
class TemporaryAudioFile {
public:
  TemporaryAudioFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // mkdtemp writes the folder's name over the Xs, so this must be a writable array.
    char folder[] = "/tmp/audio-file-XXXXXX";
    mFolder = mkdtemp(folder);
    mPath = mFolder + "/" + name;
    FILE* file = std::fopen(mPath.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  ~TemporaryAudioFile() {
    // rmdir takes only empty folders, so the file goes first.
    std::remove(mPath.c_str());
    rmdir(mFolder.c_str());
  }
  NString Path() const { return NString::FromAnsi(mPath.c_str()); }

private:
  std::string mFolder;
  std::string mPath;
};

inline std::vector<uint8_t> ReadFixture(const char* name) {
  const std::string path = std::string(SAMPLES_TEST_DATA) + "/" + name;
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  // An int holds EOF apart from the byte 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF;)
    bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

inline std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}
