/*
 * Builds byte vectors in memory for loader tests; the sizes are written as given and never checked
 * against the coverage, so a test can also build a stream whose header and contents disagree.
 */
#pragma once
// Writes the alpha mask's stream form for the tests: the 20-byte header and
// the coverage bytes, zlib-compressed on request.

#include <cstdint>
#include <vector>

#include "core/containers/NBuffer.h"
#include "io/streams/NCompressingStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

inline std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
  NMemoryStream memory;
  {
    NZlibStream deflater;
    deflater.Attach(&memory, true, NCompressingStream::kBestQuality);
    deflater.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Finishing and closing come before the buffer is detached, so that the compressed data is
    // complete.
    deflater.Finish();
    deflater.Close();
  }
  NBuffer out;
  memory.DetachBuffer(out);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

inline std::vector<uint8_t> MaskStream(int32_t width, int32_t height,
                                       const std::vector<uint8_t>& coverage,
                                       bool compressed = false) {
  std::vector<uint8_t> bytes = {'M', 'A', 'S', 'K'};
  // Each value goes out lowest byte first, so 3 becomes 3, 0, 0, 0 and -1 becomes four 0xFF bytes.
  for (int32_t value : {width, height, 0, 0})
    for (int32_t i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  bytes.insert(bytes.end(), coverage.begin(), coverage.end());
  return compressed ? Deflated(bytes) : bytes;
}
