// The TGA reader on arbitrary bytes, also as the last resort of the loader by
// name.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzImage.h"
#include "graphics/images/NImageFile.h"
#include "graphics/images/NTgaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBitmap bitmap;
  FuzzRead(ReadTGA, data, size, bitmap);
  // Under a name no other reader claims, only the TGA reader runs.
  const std::string path = "/tmp/tga_reader_fuzz_" + std::to_string(getpid()) + ".bin";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  NBitmap loaded;
  try {
    LoadImageFile(loaded, NString::FromAnsi(path.c_str()));
    CheckDecoded(loaded);
  } catch (const NException&) {
  }
  std::remove(path.c_str());
  return 0;
}
