#pragma once
// Helpers shared by the compressing-filter tests: sample data, and writing and
// reading through a filter in pieces of a chosen size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TestText.h"
#include "TextLikeBytes.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"

inline Bytes StreamBytes(NMemoryStream& stream) {
  return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

template <class Filter>
void SetUpScramble(Filter& filter, bool scramble) {
  if constexpr (requires { filter.SetScramble(true); }) filter.SetScramble(scramble);
}

// Writes data through a filter in pieces of chunk bytes and finishes it.
template <class Filter>
Bytes CompressInChunks(const Bytes& data, size_t chunk, bool scramble, int32_t quality = 100) {
  NMemoryStream sink;
  Filter filter;
  filter.Attach(&sink, true, quality);
  SetUpScramble(filter, scramble);
  for (size_t at = 0; at < data.size(); at += chunk)
    filter.Write(data.data() + at, static_cast<int64_t>(std::min(chunk, data.size() - at)));
  EXPECT_EQ(filter.GetPosition(), static_cast<int64_t>(data.size()));
  filter.Finish();
  filter.Close();
  return StreamBytes(sink);
}

// Reads everything through a filter in pieces of chunk bytes; every read but
// the last must fill its whole piece.
template <class Filter>
Bytes DecompressInChunks(Bytes compressed, size_t chunk, bool scramble) {
  NMemoryStream source;
  source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
  Filter filter;
  filter.Attach(&source, false, 100);
  SetUpScramble(filter, scramble);
  EXPECT_EQ(filter.GetSubStream(), &source);
  Bytes data;
  Bytes piece(chunk);
  for (;;) {
    const int64_t count = filter.Read(piece.data(), static_cast<int64_t>(chunk));
    data.insert(data.end(), piece.begin(), piece.begin() + count);
    if (count < static_cast<int64_t>(chunk)) break;
  }
  EXPECT_TRUE(filter.IsEndOfStream());
  EXPECT_EQ(filter.Read(piece.data(), 1), 0);
  EXPECT_EQ(filter.GetPosition(), static_cast<int64_t>(data.size()));
  filter.Close();
  return data;
}

// Reads through a filter until it raises, and returns what it raised.
template <class Filter>
NException ReadUntilRaise(Bytes compressed) {
  NMemoryStream source;
  source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
  Filter filter;
  filter.Attach(&source, false, 100);
  Bytes piece(65536);
  try {
    while (filter.Read(piece.data(), static_cast<int64_t>(piece.size())) > 0) {
    }
  } catch (const NException& e) {
    return e;
  }
  ADD_FAILURE() << "reading raised nothing";
  return NException(NString(), NString(), -1);
}

// Sizes around the 4096-byte blocks of the filters, empty and large.
inline constexpr size_t kRoundTripSizes[] = {0, 1, 4095, 4096, 4097, 1 << 20};
// Uneven write and read pieces; each size is paired with the next one for reading.
inline constexpr size_t kChunkSizes[] = {1, 7, 4096, 65537};

struct RoundTripCase {
  size_t size;
  size_t writeChunk;
  size_t readChunk;
  bool scramble;
};

inline void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.size << " bytes, written in " << c.writeChunk << ", read in " << c.readChunk
      << (c.scramble ? ", scrambled" : "");
}

inline std::vector<RoundTripCase> RoundTripCases(bool withScramble) {
  std::vector<RoundTripCase> cases;
  for (bool scramble : {false, true}) {
    if (scramble && !withScramble) continue;
    for (size_t size : kRoundTripSizes)
      for (size_t i = 0; i < std::size(kChunkSizes); ++i)
        cases.push_back(
            {size, kChunkSizes[i], kChunkSizes[(i + 1) % std::size(kChunkSizes)], scramble});
  }
  return cases;
}

inline std::string RoundTripName(const testing::TestParamInfo<RoundTripCase>& info) {
  const RoundTripCase& c = info.param;
  return "Size" + std::to_string(c.size) + "Write" + std::to_string(c.writeChunk) + "Read" +
         std::to_string(c.readChunk) + (c.scramble ? "Scrambled" : "");
}
