/*
 * Runs the bzip2 filter over in-memory data: round trips in chunks of different sizes, the quality
 * scale, and damaged or cut input. CompressInChunks and DecompressInChunks drive the two
 * directions, and ReadUntilRaise returns the exception that a bad stream ends in. Both kinds of
 * bad input give the same message; code 256 stands for wrong content and code 0 for input that
 * stops too early.
 */
#include "io/streams/NBzip2Stream.h"

#include <gtest/gtest.h>

#include "tests/io/CompressingStreamSupport.h"

namespace {

class NBzip2StreamRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(NBzip2StreamRoundTrip, GivesBackWhatWasWritten) {
  const RoundTripCase& c = GetParam();
  const Bytes data = TextLikeBytes(c.size);
  const Bytes compressed = CompressInChunks<NBzip2Stream>(data, c.writeChunk, false);
  ASSERT_GE(compressed.size(), 4u);
  EXPECT_EQ(Bytes(compressed.begin(), compressed.begin() + 4), (Bytes{'B', 'Z', 'h', '9'}));
  EXPECT_EQ(DecompressInChunks<NBzip2Stream>(compressed, c.readChunk, false), data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NBzip2StreamRoundTrip, testing::ValuesIn(RoundTripCases(false)),
                         RoundTripName);

// The fourth header byte is the block size in units of 100 000 bytes.
TEST(NBzip2Stream, QualityMapsToTheBlockSize) {
  // The expected digits follow (quality - 1) / 10 in whole numbers, held at 9: 20 gives 1, 21
  // gives 2, 50 gives 4, and 1000 would give 99.
  const std::pair<int32_t, char> cases[] = {{11, '1'}, {20, '1'},  {21, '2'},  {50, '4'},
                                            {91, '9'}, {100, '9'}, {1000, '9'}};
  const Bytes data = TextLikeBytes(3000);
  for (const auto& [quality, blockSize] : cases) {
    const Bytes compressed = CompressInChunks<NBzip2Stream>(data, data.size(), false, quality);
    ASSERT_GE(compressed.size(), 4u);
    EXPECT_EQ(compressed[3], blockSize) << quality;
    EXPECT_EQ(DecompressInChunks<NBzip2Stream>(compressed, 4096, false), data);
  }
}

TEST(NBzip2Stream, QualityOfTenOrLessCannotCompress) {
  // Ten is the border: the same scale gives 9 / 10 = 0, and bzip2 has no block size below 1.
  for (int32_t quality : {10, 5, 1, 0, -50, INT32_MIN}) {
    NMemoryStream sink;
    NBzip2Stream filter;
    try {
      filter.Attach(&sink, true, quality);
      ADD_FAILURE() << quality;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Could not initialize deflating."));
      EXPECT_EQ(e.GetCode(), 257);
    }
    // A failed Attach must not keep the sink, so the Close that follows has nothing unfinished to
    // raise about.
    EXPECT_EQ(filter.GetSubStream(), nullptr);
    filter.Close();
  }
}

TEST(NBzip2Stream, DestroyingAnUnfinishedWriterRaisesNothing) {
  const Bytes data = TextLikeBytes(100000);
  NMemoryStream sink;
  {
    NBzip2Stream filter;
    filter.Attach(&sink, true, 100);
    // No Finish follows, so the filter is destroyed in the middle of a stream. Close would raise
    // here, but the destructor must not.
    filter.Write(data.data(), static_cast<int64_t>(data.size()));
  }
  // bzip2 holds a whole block before it writes, so the output stays incomplete.
  EXPECT_EQ(ReadUntilRaise<NBzip2Stream>(StreamBytes(sink)).GetCode(), 0);
}

// Bytes 4 to 9 are the block's magic number, 10 to 13 its checksum.
TEST(NBzip2Stream, CorruptInputRaisesInvalidContent) {
  const Bytes good = CompressInChunks<NBzip2Stream>(TextLikeBytes(20000), 20000, false);
  Bytes badMagic = good;
  badMagic[0] ^= 0x01;
  Bytes badBlockMagic = good;
  badBlockMagic[5] ^= 0x01;
  Bytes badChecksum = good;
  badChecksum[11] ^= 0x01;
  // One flipped bit in each place is enough, and each copy starts from the good bytes, so only one
  // check fails at a time.
  for (const Bytes& bad : {badMagic, badBlockMagic, badChecksum}) {
    const NException e = ReadUntilRaise<NBzip2Stream>(bad);
    EXPECT_EQ(e.GetMessage(), NString("Source compressed stream has invalid content."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(NBzip2Stream, TruncatedInputRaisesWithCodeZero) {
  const Bytes good = CompressInChunks<NBzip2Stream>(TextLikeBytes(20000), 20000, false);
  // The cuts leave nothing, part of the four-byte header, half the stream, and all but the last
  // byte. The last shows that a missing end is reported even when nearly everything is there.
  for (size_t keep : {size_t{0}, size_t{3}, good.size() / 2, good.size() - 1}) {
    const NException e = ReadUntilRaise<NBzip2Stream>(Bytes(good.begin(), good.begin() + keep));
    EXPECT_EQ(e.GetMessage(), NString("Source compressed stream has invalid content.")) << keep;
    EXPECT_EQ(e.GetCode(), 0) << keep;
  }
}

} // namespace
