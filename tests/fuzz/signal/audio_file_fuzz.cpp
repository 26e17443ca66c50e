// Every audio reader on arbitrary bytes, and the loader's choice of reader on
// the same bytes saved under a name whose extension the first byte picks.
// Readers may raise NException; nothing else may happen.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "signal/samples/NAiffCodec.h"
#include "signal/samples/NAudioSamples.h"

namespace {

template <class Reader>
void Try(const uint8_t* data, size_t size, Reader reader) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  NAudioSamples samples;
  try {
    reader(samples, stream);
  } catch (const NException&) {
  }
}

void TryLoad(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {"wav", "aif", "naf", "flac", "mp3", "dat", "mpeg"};
  const char* extension = kExtensions[size > 0 ? data[0] % 7 : 0];
  const std::string path = "/tmp/audio_file_fuzz_" + std::to_string(getpid()) + "." + extension;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  NAudioSamples samples;
  try {
    samples.Load(NString::FromAnsi(path.c_str()));
  } catch (const NException&) {
  }
  std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Try(data, size, [](NAudioSamples& s, NStream& stream) { s.ReadWav(stream); });
  Try(data, size, [](NAudioSamples& s, NStream& stream) { NAiffCodec::Read(s, stream); });
  Try(data, size, [](NAudioSamples& s, NStream& stream) { NNafCodec::Read(s, stream); });
  Try(data, size,
      [](NAudioSamples& s, NStream& stream) { s.ReadFlac(stream, NAudioSamples::kNoFrameLimit); });
  Try(data, size,
      [](NAudioSamples& s, NStream& stream) { s.ReadMp3(stream, NAudioSamples::kNoFrameLimit); });
  TryLoad(data, size);
  return 0;
}
