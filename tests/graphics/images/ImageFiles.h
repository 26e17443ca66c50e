#pragma once
// Image files written into a test folder: PNG pictures of one colour and
// NIMG true-colour pictures, each of a given size.

#include <fstream>
#include <string>

#include "ImageFixtures.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NPngCodec.h"

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes PngOf(int32_t width, int32_t height, uint32_t colour) {
  NBitmap picture(width, height);
  picture.Fill(colour);
  NMemoryStream png;
  WritePNG(picture, png);
  return Bytes(png.GetData(), png.GetData() + png.GetSize());
}

inline Bytes NimgOf(int32_t width, int32_t height, uint32_t colour) {
  const Bytes pixels = [&] {
    Bytes b;
    for (int64_t i = 0; i < int64_t{width} * height; ++i)
      for (int32_t k = 0; k < 4; ++k)
        b.push_back(uint8_t(colour >> (8 * k)));
    return b;
  }();
  const Bytes payload = Deflate(pixels);
  return NimgBlock(width, height, 0, 0, int32_t(payload.size()), 0, payload);
}
