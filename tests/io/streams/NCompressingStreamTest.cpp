// What the zlib and bzip2 filters share through their common driver.

#include <gtest/gtest.h>

#include "tests/io/ByteByByteStream.h"
#include "tests/io/CompressingStreamSupport.h"
#include "io/streams/NBzip2Stream.h"
#include "io/streams/NZlibStream.h"

namespace {

// Only declared, so a filter added to the type list without its own message fails to compile.
template <class Filter>
struct FilterTraits;
template <>
struct FilterTraits<NZlibStream> {
  static inline const NString kUnfinishedMessage{"ZLIB stream has not been terminated."};
};
template <>
struct FilterTraits<NBzip2Stream> {
  static inline const NString kUnfinishedMessage{"BZIP2 stream has not been terminated."};
};

// Holds nothing; it exists so that each test body is built once for every type in Filters, with
// TypeParam naming the filter.
template <class Filter>
class CompressingStream : public testing::Test {};

using Filters = testing::Types<NZlibStream, NBzip2Stream>;
TYPED_TEST_SUITE(CompressingStream, Filters);

TYPED_TEST(CompressingStream, CloseOrAttachOfAnUnfinishedWriterRaises) {
  NMemoryStream sink;
  NMemoryStream other;
  const Bytes data = TextLikeBytes(100);
  TypeParam filter;
  filter.Attach(&sink, true, 100);
  filter.Write(data.data(), 100);
  // The first round tries Close, the second Attach to another sink. Both would lose the end of the
  // compressed stream, so both must raise, and the first refusal must not make the second one
  // succeed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0)
        filter.Close();
      else
        filter.Attach(&other, true, 100);
      ADD_FAILURE() << "no exception";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), FilterTraits<TypeParam>::kUnfinishedMessage);
      EXPECT_EQ(e.GetCode(), 256);
    }
  }
  // The writer was kept: it still finishes the stream it was writing.
  EXPECT_EQ(filter.GetSubStream(), &sink);
  // Finish writes the end of the stream, after which Close goes through. That sink decodes to the
  // original data shows that the refused calls neither lost nor added anything.
  filter.Finish();
  filter.Close();
  EXPECT_EQ(filter.GetSubStream(), nullptr);
  EXPECT_EQ(DecompressInChunks<TypeParam>(StreamBytes(sink), 4096, false), data);
}

TYPED_TEST(CompressingStream, SeeksForwardByReadingOnly) {
  const Bytes data = TextLikeBytes(5000);
  Bytes compressed = CompressInChunks<TypeParam>(data, data.size(), false);
  NMemoryStream source;
  source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
  TypeParam filter;
  filter.Attach(&source, false, 100);
  // Positions count decompressed bytes: the filter gets to 10 by reading that many and dropping
  // them, so the next byte read is data[10].
  filter.Seek(10, NStream::kFromStart);
  EXPECT_EQ(filter.GetPosition(), 10);
  uint8_t byte = 0;
  ASSERT_EQ(filter.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data[10]);
  try {
    // The position is 11 by now, and bytes already decoded cannot be given again, so going back is
    // refused.
    filter.Seek(0, NStream::kFromStart);
    ADD_FAILURE() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Service \"backward seek in a stream\" is not implemented."));
    EXPECT_EQ(e.GetCode(), 1);
  }
}

// An in-memory source is handed to the library in place, and left as it was
// (a scrambling filter works on a copy); another stream is read in blocks.
// Both give the data whole, and a cut source raises.
TYPED_TEST(CompressingStream, ReadsMemoryInPlaceAndOtherStreamsInBlocks) {
  const Bytes data = TextLikeBytes(100000);
  for (bool scramble : {false, true}) {
    const Bytes compressed = CompressInChunks<TypeParam>(data, data.size(), scramble);
    // A copy to read from, so that it can be compared with compressed afterwards; a filter that
    // unscrambled in place would leave it changed.
    Bytes source = compressed;
    EXPECT_EQ(DecompressInChunks<TypeParam>(source, 65536, scramble), data);
    EXPECT_EQ(source, compressed);

    ByteByByteStream single(compressed.data(), static_cast<int64_t>(compressed.size()));
    TypeParam filter;
    filter.Attach(&single, false, 100);
    // Set after Attach and before the first Read, and to the same choice as on the compressing
    // side, or the bytes would not decode.
    SetUpScramble(filter, scramble);
    Bytes read(data.size());
    // A single Read has to fill the whole buffer, however many reads of the source that takes.
    EXPECT_EQ(filter.Read(read.data(), static_cast<int64_t>(read.size())),
              static_cast<int64_t>(data.size()));
    EXPECT_EQ(read, data);

    NMemoryStream cut;
    // Only the first half of the source is attached. Asking for all the data must then raise
    // instead of returning a short count.
    cut.Attach(source.data(), static_cast<int64_t>(source.size() / 2));
    TypeParam reader;
    reader.Attach(&cut, false, 100);
    SetUpScramble(reader, scramble);
    EXPECT_THROW(reader.Read(read.data(), static_cast<int64_t>(read.size())), NException);
  }
}

// A filter does only what it was attached for; it never touches a missing state.
TYPED_TEST(CompressingStream, RefusesTheDirectionItWasNotAttachedFor) {
  NMemoryStream stream;
  uint8_t byte = 0;
  // Never attached, so it has neither a library state nor a sub-stream and must refuse both
  // directions.
  TypeParam detached;
  TypeParam writer;
  writer.Attach(&stream, true, 100);
  TypeParam reader;
  reader.Attach(&stream, false, 100);
  // Takes any callable, and checks for code 1, which marks a service that is not available.
  const auto expectRefused = [](auto operation, const NString& message) {
    try {
      operation();
      ADD_FAILURE() << Printable(message);
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), message);
      EXPECT_EQ(e.GetCode(), 1);
    }
  };
  const NString noRead("Service \"read from stream\" is not implemented.");
  const NString noWrite("Service \"write to stream\" is not implemented.");
  expectRefused([&] { detached.Read(&byte, 1); }, noRead);
  expectRefused([&] { writer.Read(&byte, 1); }, noRead);
  expectRefused([&] { detached.Write(&byte, 1); }, noWrite);
  expectRefused([&] { reader.Write(&byte, 1); }, noWrite);
  writer.Finish();
  // After Finish the compressed stream has its end, so a writer refuses more data in the same way
  // as a reader does.
  expectRefused([&] { writer.Write(&byte, 1); }, noWrite);
  // A count of zero returns 0 before the direction is looked at, even for the operation that was
  // refused above.
  EXPECT_EQ(writer.Read(&byte, 0), 0);
  EXPECT_EQ(writer.Write(&byte, 0), 0);
}

} // namespace
