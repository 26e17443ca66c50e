/*
 * Runs data through NZlibStream in both directions and checks the bytes, the zlib header and the
 * errors. A filter is attached to another stream, for writing when the second argument is true and
 * for reading when it is false, and a writer needs Finish before its output is complete. Both
 * kinds of bad input raise the same message, so the code tells them apart: 0 when the input stops
 * too early, 256 when its content is wrong.
 */
#include "io/streams/NZlibStream.h"

#include <gtest/gtest.h>

#include "tests/io/CompressingStreamSupport.h"

namespace {

class NZlibStreamRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NZlibStreamRoundTrip, GivesBackWhatWasWritten) {
  const RoundTripCase& c = GetParam();
  const Bytes data = TextLikeBytes(c.size);
  const Bytes compressed = CompressInChunks<NZlibStream>(data, c.writeChunk, c.scramble);
  // The header can be compared only in plain output, since scrambling changes these two bytes as
  // well.
  if (!c.scramble) {
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed[0], 0x78);
    EXPECT_EQ(compressed[1], 0xDA);
  }
  // The read and write chunk sizes are independent, so the result must not depend on how the data
  // was cut when written.
  EXPECT_EQ(DecompressInChunks<NZlibStream>(compressed, c.readChunk, c.scramble), data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NZlibStreamRoundTrip, testing::ValuesIn(RoundTripCases(true)),
                         RoundTripName);

TEST(NZlibStream, ReadsHelloBackWithOneLargeRead) {
  const Bytes hello{'h', 'e', 'l', 'l', 'o'};
  Bytes compressed = CompressInChunks<NZlibStream>(hello, 5, false);
  NMemoryStream source;
  source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
  NZlibStream filter;
  filter.Attach(&source, false, 100);
  uint8_t buffer[100];
  EXPECT_FALSE(filter.IsEndOfStream());
  // The request is larger than the data, and this one read also notices the end, so IsEndOfStream
  // is true without a further read. The position counts decompressed bytes.
  ASSERT_EQ(filter.Read(buffer, 100), 5);
  EXPECT_EQ(Bytes(buffer, buffer + 5), hello);
  EXPECT_TRUE(filter.IsEndOfStream());
  EXPECT_EQ(filter.Read(buffer, 100), 0);
  EXPECT_EQ(filter.GetPosition(), 5);
}

// The second header byte carries the level class: 0x01 for levels 0 and 1,
// 0x5E for 2 to 5, 0x9C for 6 and 0xDA for 7 to 9; level 0 only stores.
TEST(NZlibStream, QualityMapsToTheCompressionLevel) {
  struct Case {
    int32_t quality;
    uint8_t header;
    bool stored;
  };
  // Qualities outside 0 to 100 act like the nearest limit. 10 and 11 share the header 0x01, so
  // only the stored flag shows that compression begins at 11; the header then changes at 21, 61
  // and 71.
  const Case cases[] = {{-100, 0x01, true},     {0, 0x01, true},    {1, 0x01, true},
                        {5, 0x01, true},        {10, 0x01, true},   {11, 0x01, false},
                        {21, 0x5E, false},      {51, 0x5E, false},  {61, 0x9C, false},
                        {71, 0xDA, false},      {100, 0xDA, false}, {1000, 0xDA, false},
                        {INT32_MIN, 0x01, true}};
  // Equal bytes shrink greatly once compression is on, so output larger than the input means the
  // data was only stored.
  const Bytes data(10000, 'a');
  for (const Case& c : cases) {
    const Bytes compressed = CompressInChunks<NZlibStream>(data, data.size(), false, c.quality);
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed[1], c.header) << c.quality;
    EXPECT_EQ(compressed.size() > data.size(), c.stored) << c.quality;
    EXPECT_EQ(DecompressInChunks<NZlibStream>(compressed, 4096, false), data);
  }
}

TEST(NZlibStream, DestroyingAnUnfinishedWriterLeavesATruncatedStream) {
  const Bytes data = TextLikeBytes(100000);
  NMemoryStream sink;
  {
    NZlibStream filter;
    filter.Attach(&sink, true, 100);
    // The filter goes out of scope without Finish, and its destructor does not complete the
    // stream. Reading the sink back therefore fails as truncated, with code 0.
    filter.Write(data.data(), static_cast<int64_t>(data.size()));
  }
  const NException e = ReadUntilRaise<NZlibStream>(StreamBytes(sink));
  EXPECT_EQ(e.GetMessage(), NString("Source compressed stream has invalid content."));
  EXPECT_EQ(e.GetCode(), 0);
}

TEST(NZlibStream, CorruptInputRaisesInvalidContent) {
  const Bytes good = CompressInChunks<NZlibStream>(TextLikeBytes(20000), 20000, false);
  Bytes badHeader = good;
  // 0x78 becomes 0x79, and the two header bytes no longer form a multiple of 31 as zlib requires.
  badHeader[0] ^= 0x01;
  Bytes badChecksum = good;
  // The last byte belongs to the checksum after the data, so this fault appears only once
  // everything has been decompressed.
  badChecksum.back() ^= 0x01;
  const Bytes text{'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't'};
  for (const Bytes& bad : {badHeader, badChecksum, text}) {
    const NException e = ReadUntilRaise<NZlibStream>(bad);
    EXPECT_EQ(e.GetMessage(), NString("Source compressed stream has invalid content."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(NZlibStream, TruncatedInputRaisesWithCodeZero) {
  const Bytes good = CompressInChunks<NZlibStream>(TextLikeBytes(20000), 20000, false);
  // The lengths run from an empty input, which is an error and not an empty result, to one that
  // lacks only the last checksum byte.
  for (size_t keep : {size_t{0}, size_t{1}, good.size() / 2, good.size() - 1}) {
    const NException e = ReadUntilRaise<NZlibStream>(Bytes(good.begin(), good.begin() + keep));
    EXPECT_EQ(e.GetMessage(), NString("Source compressed stream has invalid content.")) << keep;
    EXPECT_EQ(e.GetCode(), 0) << keep;
  }
}

TEST(NZlibStream, ScramblingHidesTheBytesAndRestartsWithEveryAttach) {
  const Bytes data = TextLikeBytes(10000);
  NZlibStream filter;
  NMemoryStream first;
  NMemoryStream second;
  // Set once before the first Attach; the setting survives each later Attach, though the key
  // sequence starts over.
  filter.SetScramble(true);
  for (NMemoryStream* sink : {&first, &second}) {
    filter.Attach(sink, true, 100);
    EXPECT_TRUE(filter.GetScramble());
    filter.Write(data.data(), static_cast<int64_t>(data.size()));
    filter.Finish();
  }
  filter.Close();
  const Bytes scrambled = StreamBytes(first);
  // The second sink was written by the same filter, so equal bytes show that the key did not run
  // on from the first.
  EXPECT_EQ(StreamBytes(second), scrambled);

  const Bytes plain = CompressInChunks<NZlibStream>(data, data.size(), false);
  // Scrambling changes bytes in place and adds none, so the size is that of the plain stream.
  ASSERT_EQ(scrambled.size(), plain.size());
  EXPECT_NE(scrambled, plain);
  // The header 0x78 0xDA meets the first two bytes of the fixed key sequence.
  EXPECT_EQ(scrambled[0], 0x78 ^ 0xA7);
  EXPECT_EQ(scrambled[1], 0xDA ^ 0x18);
  // Read without scrambling, the header is DF C2, which is reported as wrong content and not as
  // truncation.
  EXPECT_EQ(ReadUntilRaise<NZlibStream>(scrambled).GetCode(), 256);
}

} // namespace
