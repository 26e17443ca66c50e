/*
 * Feeds known messages to the MD5 stream and compares the digest, as upper-case hex text, with the
 * expected value. Data goes in through Write, Finish closes the digest, WriteDigest puts its bytes
 * into a memory stream, and ToHexText turns those into text. That order matters: the digest is
 * taken after Finish, and a finished stream is fed again only after Reset. The remaining tests
 * cover empty input and the reading services this write-only stream refuses.
 */
#include "io/streams/NHashStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"

namespace {

// How a message is cut into Write calls.
enum class Split { kWhole, kByteByByte, kUneven };

// Uneven pieces whose ends fall at odd places inside and across 64-byte blocks.
constexpr int64_t kUnevenPieces[] = {1, 62, 3, 70, 5, 129};

// Returns void because ASSERT_EQ needs it; a failed assertion leaves only this function, so the
// caller still goes on to compare the digest. An empty message makes no Write call at all.
void Feed(NMD5Stream& md5, const std::string& message, Split split) {
  const auto size = static_cast<int64_t>(message.size());
  int64_t done = 0;
  for (size_t piece = 0; done < size; ++piece) {
    int64_t count = size - done;
    if (split == Split::kByteByByte) count = 1;
    // The last piece is cut to what is left: 80 bytes go in as 1, 62, 3 and 14, and the third
    // piece crosses the 64-byte edge.
    if (split == Split::kUneven)
      count = std::min(count, kUnevenPieces[piece % std::size(kUnevenPieces)]);
    ASSERT_EQ(md5.Write(message.data() + done, count), count);
    done += count;
  }
}

// Finishes the digest and gives its text form.
NString FinishedHex(NMD5Stream& md5) {
  md5.Finish();
  NMemoryStream digest;
  md5.WriteDigest(digest);
  NString text;
  return NStream::ToHexText(digest, text, true);
}

NString Md5Hex(const std::string& message, Split split = Split::kWhole) {
  NMD5Stream md5;
  Feed(md5, message, split);
  return FinishedHex(md5);
}

// The message is a std::string so that its length travels with it; hex points at a literal and
// owns nothing.
struct Vector {
  std::string message;
  const char* hex;
};

TEST(NMD5Stream, Rfc1321SuiteInEveryWriteSplit) {
  const Vector suite[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Vector& v : suite) {
    for (Split split : {Split::kWhole, Split::kByteByByte, Split::kUneven}) {
      // The trace shows the split as its enum number: 0 whole, 1 byte by byte, 2 uneven.
      SCOPED_TRACE("\"" + v.message + "\" split " + std::to_string(int(split)));
      EXPECT_EQ(Md5Hex(v.message, split), NString::FromAnsi(v.hex));
    }
  }
}

// 55 bytes leave room for the padding byte and the length in the last block;
// 56 do not and need a second block; 64 and 120 end exactly on the edges.
TEST(NMD5Stream, PaddingAroundTheLastBlock) {
  // MD5 adds one padding byte and an 8-byte length: 55 + 9 is exactly 64, while 56 + 9 is 65. 120
  // repeats the second case one block later, since 120 + 9 is 129 and passes 128.
  const std::pair<size_t, const char*> cases[] = {
      {55, "52C0E574E1198DE5FE3F8F11440DCB1B"},
      {56, "46C9907FC908EE68B1E7B8E71286A518"},
      {64, "7160B8FB5E9E4023D549C3971FBAEEAD"},
      {120, "E3EB5A6C8669EA01A8C185B8ABC8A5DC"},
  };
  for (const auto& [size, hex] : cases) {
    std::string message;
    // The factor 7 is odd, so no value repeats within 256 bytes, and a lost or swapped byte
    // changes the message.
    for (size_t i = 0; i < size; ++i)
      message += static_cast<char>((i * 7 + 3) & 255);
    for (Split split : {Split::kWhole, Split::kUneven}) {
      SCOPED_TRACE(std::to_string(size) + " bytes split " + std::to_string(int(split)));
      EXPECT_EQ(Md5Hex(message, split), NString::FromAnsi(hex));
    }
  }
}

// 1000 is 15 blocks of 64 and 40 bytes more, so unfinished blocks have to be carried from one
// Write to the next.
TEST(NMD5Stream, MillionBytesInPiecesOfOneThousand) {
  const std::string piece(1000, 'a');
  NMD5Stream md5;
  for (int i = 0; i < 1000; ++i)
    md5.Write(piece.data(), 1000);
  EXPECT_EQ(FinishedHex(md5), NString("7707D6AE4E027C70EEA2A935C2296F21"));
}

TEST(NMD5Stream, DigestIsSixteenBytesFirstByteFirst) {
  NMD5Stream md5;
  EXPECT_EQ(md5.GetDigestSize(), 16);
  md5.Finish();
  NMemoryStream digest;
  md5.WriteDigest(digest);
  ASSERT_EQ(digest.GetSize(), 16);

  // Writing the digest left the position behind its last byte, where Read would return 0.
  digest.Seek(0, NStream::kFromStart);
  uint8_t bytes[16];
  ASSERT_EQ(digest.Read(bytes, 16), 16);
  EXPECT_EQ(bytes[0], 0xD4); // A = 0xD98C1DD4, stored little-endian
  EXPECT_EQ(bytes[3], 0xD9);
  EXPECT_EQ(bytes[15], 0x7E);

  NString text;
  // The position is at the end again after the read, yet the text must cover all sixteen bytes.
  EXPECT_EQ(NStream::ToHexText(digest, text, true), NString("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(NMD5Stream, ResetStartsANewDigest) {
  NMD5Stream md5;
  // 100 bytes are one full block and 36 pending bytes, so Reset has block state, pending data and
  // length to drop.
  Feed(md5, std::string(100, 'x'), Split::kWhole);
  md5.Finish();
  md5.Reset();
  Feed(md5, "abc", Split::kWhole);
  EXPECT_EQ(FinishedHex(md5), NString("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(NMD5Stream, TextAndZerosAreDigestedAsWritten) {
  NMD5Stream line;
  line.WriteLine(NString("abc"));
  EXPECT_EQ(FinishedHex(line), NString("C13B6AFECF97EA6B38D21A8F5167FA1E")); // "abc\r\n"

  NMD5Stream zeros;
  zeros.WriteZeros(2500);
  EXPECT_EQ(FinishedHex(zeros), NString("AFC8982E35CFDBA16AE393D2D228E789"));
}

// A negative count returns 0 here, whereas the memory stream raises an exception for it.
TEST(NMD5Stream, EmptyAndNegativeCountsFeedNothing) {
  NMD5Stream md5;
  const char byte = 'a';
  EXPECT_EQ(md5.Write(&byte, 0), 0);
  EXPECT_EQ(md5.Write(&byte, -5), 0);
  EXPECT_EQ(FinishedHex(md5), NString("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(NMD5Stream, RefusesTheServicesOfAReadableStream) {
  NMD5Stream md5;
  Feed(md5, "ab", Split::kWhole);
  char buffer[8];
  // Each lambda has its own type; std::function lets them share one array.
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"Service \"read from stream\" is not implemented.", [&] { md5.Read(buffer, 8); }},
      {"Service \"get stream position\" is not implemented.", [&] { md5.GetPosition(); }},
      {"Service \"stream size detection\" is not implemented.", [&] { md5.GetSize(); }},
      {"Service \"end of stream test\" is not implemented.", [&] { md5.IsEndOfStream(); }},
      {"Service \"flush stream\" is not implemented.", [&] { md5.Flush(); }},
      {"Service \"truncate stream\" is not implemented.", [&] { md5.Truncate(); }},
      {"Service \"return substream\" is not implemented.", [&] { md5.GetSubStream(); }},
  };
  for (const auto& [message, call] : refused) {
    SCOPED_TRACE(message);
    try {
      call();
      // ADD_FAILURE records the failure without returning, so the remaining services are still
      // tried.
      ADD_FAILURE() << "no exception";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString::FromAnsi(message));
      EXPECT_EQ(e.GetCode(), kNExceptionNotImplemented);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
  EXPECT_TRUE(md5.IsOpen());

  // The refusals left the digest where it was.
  Feed(md5, "c", Split::kWhole);
  EXPECT_EQ(FinishedHex(md5), NString("900150983CD24FB0D6963F7D28E17F72"));
}

} // namespace
