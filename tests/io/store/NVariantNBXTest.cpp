/*
 * Checks how single variant values turn into NBX bytes and back, with no document around them.
 * Encode and Decode wrap the two directions, and the first table sends each case through both,
 * comparing bytes, end position, type and text. Integers are written with the smallest tag that
 * holds them, so the type read can differ from the type written. The second table feeds in corrupt
 * bytes and requires the variant to stay as it was, and the last test calls the reader's range
 * checks directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/store/NBXReader.h"
#include "io/store/NBXWriter.h"
#include "io/streams/NMemoryStream.h"
#include "io/StreamTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The value's bytes as the writer emits them, without the signature.
Bytes Encode(const NVariant& value) {
  NMemoryStream target;
  NBXWriter writer(target);
  value.WriteNBX(writer);
  // Without Finish a short value would still sit in the writer's block and the stream would lack
  // it.
  writer.Finish();
  return Bytes(target.GetData() + 4, target.GetData() + target.GetSize());
}

// ReadNBX returns the position after the value; a test that passes end can tell whether every byte
// was used.
NVariant Decode(const Bytes& bytes, int64_t* end = nullptr) {
  const NBXReader reader(bytes.data(), static_cast<int64_t>(bytes.size()));
  NVariant value;
  const int64_t after = value.ReadNBX(reader, 0);
  if (end != nullptr) *end = after;
  return value;
}

// The compressed mark is obtained by decoding a 'z' record built by hand. Its four-byte count, low
// byte first, is filled only in the lowest byte, so this helper works for up to 255 bytes.
NVariant Buffer(const Bytes& bytes, bool compressed) {
  NVariant value;
  value.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), false);
  if (!compressed) return value;
  // A compressed mark over stored bytes as a document carries them.
  Bytes doc = {'z', static_cast<uint8_t>(bytes.size()), 0, 0, 0};
  doc.insert(doc.end(), bytes.begin(), bytes.end());
  return Decode(doc);
}

struct ValueCase {
  const char* name;
  NVariant value;
  Bytes bytes;
  // Kept apart from the type of value because writing narrows: an int64 5 and a true both come
  // back as kInt8, and an empty variant comes back as kText.
  NVariant::Type typeRead;
};

class VariantNBXCases : public testing::TestWithParam<ValueCase> {};

TEST_P(VariantNBXCases, WritesTagAndPayloadAndReadsBack) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Encode(c.value), c.bytes);
  int64_t end = 0;
  const NVariant back = Decode(c.bytes, &end);
  EXPECT_EQ(end, static_cast<int64_t>(c.bytes.size()));
  EXPECT_EQ(back.GetType(), c.typeRead);
  // The two sides may differ in type, so equality is asked of the value and of its text rather
  // than of the type.
  EXPECT_EQ(back.Compare(c.value), 0);
  EXPECT_EQ(back.ToString(), c.value.ToString());
}

// Numbers are stored low byte first: 70000 is 0x11170 and gives 70 11 01 00. -129 is one below the
// int8 range, so it needs two bytes, 7F FF. Text whose units all fit in one byte uses 's' and a
// terminator, as U+00E9 does; the euro sign does not fit and goes out as 'u' with a byte count and
// UTF-8. The count is in bytes, not units: the five units of the unpaired case take 3 + 1 + 3 + 2
// + 3 = 12.
INSTANTIATE_TEST_SUITE_P(
    EveryTag, VariantNBXCases,
    testing::Values(
        ValueCase{"Int64Five", NVariant(int64_t{5}), {'1', 5}, NVariant::kInt8},
        ValueCase{"Bool", NVariant(true), {'1', 1}, NVariant::kInt8},
        ValueCase{"Int32Minus129", NVariant(int32_t{-129}), {'2', 0x7F, 0xFF}, NVariant::kInt16},
        ValueCase{"Int16Of300", NVariant(int16_t{300}), {'2', 0x2C, 0x01}, NVariant::kInt16},
        ValueCase{
            "Int64Of70000", NVariant(int64_t{70000}), {'4', 0x70, 0x11, 1, 0}, NVariant::kInt32},
        ValueCase{"Int32Lowest", NVariant(INT32_MIN), {'4', 0, 0, 0, 0x80}, NVariant::kInt32},
        ValueCase{"Int64TwoTo40",
                  NVariant(int64_t{1} << 40),
                  {'8', 0, 0, 0, 0, 0, 1, 0, 0},
                  NVariant::kInt64},
        ValueCase{"FloatHalf", NVariant(0.5f), {'f', 0, 0, 0, 0x3F}, NVariant::kFloat},
        ValueCase{
            "DoubleHalf", NVariant(0.5), {'d', 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, NVariant::kDouble},
        ValueCase{"EmptyText", NVariant(), {'s', 0}, NVariant::kText},
        ValueCase{
            "LiteralText", NVariant(NString("abc")), {'s', 'a', 'b', 'c', 0}, NVariant::kText},
        ValueCase{"LatinText", NVariant(NString(u"\u00E9")), {'s', 0xE9, 0}, NVariant::kText},
        ValueCase{"EuroText",
                  NVariant(NString(u"\u20AC")),
                  {'u', 3, 0, 0, 0, 0xE2, 0x82, 0xAC},
                  NVariant::kText},
        ValueCase{"PairText",
                  NVariant(NString(u"a\U0001F600")),
                  {'u', 5, 0, 0, 0, 'a', 0xF0, 0x9F, 0x98, 0x80},
                  NVariant::kText},
        // Every unit is kept: an unpaired surrogate as its 3-byte form, U+0000
        // as C0 80.
        ValueCase{"UnpairedSurrogatesText",
                  NVariant(NString::FromUnits(u"\xDC00"
                                              u"a\xD800\0\xDBFF",
                                              5)),
                  {'u', 12, 0, 0, 0, 0xED, 0xB0, 0x80, 'a', 0xED, 0xA0, 0x80, 0xC0, 0x80, 0xED,
                   0xAF, 0xBF},
                  NVariant::kText},
        ValueCase{
            "Buffer", Buffer({1, 2, 3}, false), {'b', 3, 0, 0, 0, 1, 2, 3}, NVariant::kBuffer},
        ValueCase{"CompressedBuffer",
                  Buffer({7, 8, 9}, true),
                  {'z', 3, 0, 0, 0, 7, 8, 9},
                  NVariant::kBuffer}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(VariantNBX, CompressedMarkSurvivesAndStoredBytesAreKept) {
  // The bytes 7, 8, 9 are taken over as stored; reading sets the mark and does not unpack them.
  const NVariant back = Decode({'z', 3, 0, 0, 0, 7, 8, 9});
  EXPECT_TRUE(back.IsCompressed());
  EXPECT_FALSE(Decode({'b', 3, 0, 0, 0, 7, 8, 9}).IsCompressed());
  // The capital tags 'Z' and 'B' carry an eight-byte count where 'z' and 'b' carry four.
  EXPECT_TRUE(Decode({'Z', 1, 0, 0, 0, 0, 0, 0, 0, 7}).IsCompressed());
  const NVariant large = Decode({'B', 2, 0, 0, 0, 0, 0, 0, 0, 4, 5});
  EXPECT_EQ(large.GetType(), NVariant::kBuffer);
  EXPECT_FALSE(large.IsCompressed());
  // The wide count is not remembered: a size of 2 fits in four bytes, so the value is written back
  // with the short tag.
  EXPECT_EQ(Encode(large), Bytes({'b', 2, 0, 0, 0, 4, 5}));
}

TEST(VariantNBX, EmptyBufferReadsAsBufferWithRecord) {
  const NVariant back = Decode({'b', 0, 0, 0, 0});
  EXPECT_EQ(back.GetType(), NVariant::kBuffer);
  // Empty and still a buffer: a count of zero must not turn the value into an empty text.
  EXPECT_TRUE(back.IsEmpty());
}

TEST(VariantNBX, ReadsAtPositionInsideData) {
  const Bytes bytes = {'x', 'x', '2', 0x2C, 0x01, 'x'};
  const NBXReader reader(bytes.data(), static_cast<int64_t>(bytes.size()));
  NVariant value;
  // The result is a position in the whole data, not a length: 2 plus the tag and two payload bytes
  // gives 5.
  EXPECT_EQ(value.ReadNBX(reader, 2), 5);
  EXPECT_EQ(value.ToInt(), 300);
}

TEST(VariantNBX, LongPayloadsPassTheBlockUnchanged) {
  const NString text = Units(3000);
  const Bytes bytes = Encode(NVariant(text));
  // One byte per unit, plus the tag and the terminator.
  ASSERT_EQ(bytes.size(), 3002u);
  EXPECT_EQ(Decode(bytes).ToString(), text);
}

struct BadValue {
  const char* name;
  Bytes bytes;
  const char* message;
};

class VariantNBXRefusals : public testing::TestWithParam<BadValue> {};

TEST_P(VariantNBXRefusals, RaiseAndLeaveTheVariantAsItWas) {
  const BadValue& c = GetParam();
  const NBXReader reader(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
  // Starts as an int32, which no read would produce for 42, since the stored form would be an
  // int8. A variant that was partly overwritten would show in its type or its number.
  NVariant value(int32_t{42});
  ExpectRaises([&] { value.ReadNBX(reader, 0); }, NString::FromAnsi(c.message), 0);
  EXPECT_EQ(value.GetType(), NVariant::kInt32);
  EXPECT_EQ(value.ToInt(), 42);
}

// Counts are signed, so FF FF FF FF is -1 and is refused like a count that is too large. HugeSize
// holds the largest int64; added to the current position it would overflow, so it has to be
// compared with the bytes that are left. The two text cases differ in where they fail: 'ab' has
// bytes but no zero, while a lone tag leaves no byte at which to start.
INSTANTIATE_TEST_SUITE_P(
    Corrupt, VariantNBXRefusals,
    testing::Values(
        BadValue{"UnknownTag", {'x', 0}, "Unknown variant type."},
        BadValue{"NoTag", {}, "Data range not available."},
        BadValue{"ShortInt16", {'2', 1}, "Data range not available."},
        BadValue{"ShortDouble", {'d', 0, 0, 0, 0, 0, 0, 0}, "Data range not available."},
        BadValue{
            "UnterminatedText", {'s', 'a', 'b'}, "Not a terminated string for GetStringLength."},
        BadValue{"TextTagAtEnd", {'s'}, "Invalid buffer GetStringLength call."},
        BadValue{"Utf8PastEnd", {'u', 4, 0, 0, 0, 'a'}, "Data range not available."},
        BadValue{"Utf8NegativeCount", {'u', 0xFF, 0xFF, 0xFF, 0xFF}, "Data range not available."},
        BadValue{"ShortCount", {'b', 1, 0}, "Data range not available."},
        BadValue{"BufferPastEnd", {'b', 4, 0, 0, 0, 1, 2, 3}, "Data range not available."},
        BadValue{"NegativeSize", {'z', 0xFE, 0xFF, 0xFF, 0xFF}, "Data range not available."},
        BadValue{"HugeSize",
                 {'B', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1},
                 "Data range not available."}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

TEST(NBXReader, RangeChecksNeverOverflow) {
  const uint8_t bytes[4] = {'a', 0, 'b', 'c'};
  const NBXReader reader(bytes, 4);
  EXPECT_EQ(reader.GetStringLength(0), 1);
  EXPECT_EQ(reader.GetStringLength(1), 0);
  // An empty range may start exactly at the end of the data; one position further, below, even an
  // empty range is refused.
  reader.CheckRange(4, 0);
  reader.CheckRange(0, 4);
  // 1 + INT64_MAX does not fit in an int64, so a check that formed the end position first would
  // wrap and could let this through.
  ExpectRaises([&] { reader.CheckRange(1, INT64_MAX); }, "Data range not available.", 0);
  ExpectRaises([&] { reader.CheckRange(-1, 1); }, "Data range not available.", 0);
  ExpectRaises([&] { reader.CheckRange(5, 0); }, "Data range not available.", 0);
  ExpectRaises([&] { reader.GetStringLength(-1); }, "Invalid buffer GetStringLength call.", 0);
  // Position 4 is fine for an empty range but not for a string, which needs at least its
  // terminator there.
  ExpectRaises([&] { reader.GetStringLength(4); }, "Invalid buffer GetStringLength call.", 0);
}

} // namespace
