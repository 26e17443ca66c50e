/*
 * Checks EncodeBase64 and DecodeBase64 against fixed texts and round trips, moving the bytes
 * through an NMemoryStream. Encode and Decode wrap the two calls and check their return values, so
 * the cases can compare plain byte vectors. In text mode a leading '$' marks base64, and text
 * without it is read as pairs of hex digits. Outside text mode the input is taken as base64 from
 * its first unit.
 */
#include "core/containers/NBase64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writing leaves the stream at its end, so the encoder is told to rewind. The text starts as
// "stale" to show that old content is replaced, even by the empty result of empty input.
NString Encode(const Bytes& bytes, bool prefix) {
  NMemoryStream in;
  in.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  NString text("stale");
  EXPECT_EQ(&EncodeBase64(in, text, true, prefix), &text);
  return text;
}

// The bytes written, checked against DecodeBase64's count.
Bytes Decode(const NString& text, bool textMode) {
  NMemoryStream out;
  const int32_t count = DecodeBase64(out, text, textMode);
  EXPECT_EQ(count, out.GetSize()) << Printable(text);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

NString TextOfUnits(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

TEST(NBase64Encode, UsesTheFrameworkAlphabet) {
  EXPECT_EQ(Encode({'a', 'b', 'c'}, false), NString("YWJj"));
  // 255 splits into the values 63 and 48, so '-' stands for 63; 251 splits into 62 and 48, so '+'
  // stands for 62.
  EXPECT_EQ(Encode({255}, false), NString("-w=="));
  EXPECT_EQ(Encode({251}, false), NString("+w=="));
  EXPECT_EQ(Encode({'a', 'b'}, true), NString("$YWI="));
  EXPECT_EQ(Encode({}, true), NString("$"));
  EXPECT_EQ(Encode({}, false), NString());
}

TEST(NBase64Encode, StartsAtThePositionUnlessRewound) {
  NMemoryStream in;
  in.Write("xyzabc", 6);
  in.Seek(3, NStream::kFromStart);
  NString text;
  // Without rewinding only "abc" is read, from position 3; the second call goes back to 0 and
  // replaces the text with all six bytes.
  EXPECT_EQ(EncodeBase64(in, text, false, false), NString("YWJj"));
  EXPECT_EQ(EncodeBase64(in, text, true, false), NString("eHl6YWJj"));
}

// Reads of 192 bytes encode to whole groups, so only the end is padded.
TEST(NBase64Encode, PadsOnlyAtTheEndOfALongStream) {
  Bytes bytes(400);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  const NString text = Encode(bytes, false);
  // 400 bytes are 133 groups of three and one byte over: 134 * 4 = 536 units, the last two of them
  // '='.
  ASSERT_EQ(text.Length(), 536);
  for (int32_t i = 0; i < 534; ++i)
    ASSERT_NE(text.UnitAt(i), u'=') << i;
  EXPECT_EQ(text.UnitAt(534), u'=');
  EXPECT_EQ(Decode(text, false), bytes);
}

TEST(NBase64, RoundTripsEveryShortLength) {
  for (size_t length = 0; length <= 10; ++length) {
    Bytes bytes;
    for (size_t i = 0; i < length; ++i)
      bytes.push_back(static_cast<uint8_t>(250 + i)); // values 62 and 63 show up
    EXPECT_EQ(Decode(Encode(bytes, true), true), bytes) << length;
    EXPECT_EQ(Decode(Encode(bytes, false), false), bytes) << length;
  }
}

struct DecodeCase {
  std::u16string text;
  bool textMode;
  Bytes bytes;
};

// Base64 decoding skips white space and stops at the first unit it can't map. An unpadded last
// group of three values still gives two bytes, and one of two values gives one. U+0141 has the
// same low byte as 'A', so cutting units down to bytes would read on past it.
TEST(NBase64Decode, ReadsBase64AndHexText) {
  const DecodeCase cases[] = {
      {u"$-w==", true, {255}},
      {u"/w==", false, {255}}, // standard base64's 63
      {u"0aFF", true, {10, 255}},
      {u"0aF", true, {10}}, // the unpaired digit is ignored
      {u"YW\nJj", false, {'a', 'b', 'c'}},
      {u"YW\r\nJj\r\n", false, {'a', 'b', 'c'}},
      {u"$ YW Jj\t", true, {'a', 'b', 'c'}},
      {u"YWJj=YWJj", false, {'a', 'b', 'c'}}, // '=' ends the data
      {u"YWJjYWI", false, {'a', 'b', 'c', 'a', 'b'}},
      {u"YWJjYQ", false, {'a', 'b', 'c', 'a'}},
      {u"YWJjY", false, {'a', 'b', 'c'}},      // one value holds no whole byte
      {u"YWJjYWI*Jj", false, {'a', 'b', 'c'}}, // the group before it is dropped
      {u"YWJj\u0141YWJj", false, {'a', 'b', 'c'}},
      {u"$YWJj", false, {}}, // without textMode the '$' is no mark
      {u"", true, {}},
      {u"$", true, {}},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(Decode(TextOfUnits(c.text), c.textMode), c.bytes) << Printable(TextOfUnits(c.text));
}

TEST(NBase64Decode, BadHexDigitRaisesAfterTheBytesBeforeIt) {
  NMemoryStream out;
  try {
    // The pair 0a is already in the stream as the byte 10 when 0g raises, and it is not taken
    // back.
    DecodeBase64(out, "0a0g", true);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Invalid character to be converted to a number."));
    EXPECT_EQ(e.GetCode(), kNExceptionGeneral);
  }
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetData()[0], 10);
}

} // namespace
