#pragma once
// Sample data for the compressing streams, shared by their tests and benchmark.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Words, numbers and line ends with now and then a run of noise, so that the
// compressor meets both repeats and bytes it cannot shrink.
inline Bytes TextLikeBytes(size_t count, uint32_t seed = 1) {
  static const char* const kWords[] = {"gain ",   "filter ", "band ",  "the ", "of ",
                                       "preset ", "0.25 ",   "level ", "-12 ", "mix ",
                                       "\r\n",    "attack ", "<node ", "/> ",  "a "};
  Bytes bytes;
  bytes.reserve(count + 16);
  uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  while (bytes.size() < count) {
    if (next() % 64 == 0) {
      for (uint32_t n = next() % 48; n > 0; --n)
        bytes.push_back(static_cast<uint8_t>(next()));
    } else {
      for (const char* c = kWords[next() % std::size(kWords)]; *c != 0; ++c)
        bytes.push_back(static_cast<uint8_t>(*c));
    }
  }
  bytes.resize(count);
  return bytes;
}
