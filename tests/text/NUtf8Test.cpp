#include "text/strings/NUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NBuffer.h"

namespace {

using Bytes = std::vector<uint8_t>;

NString Text(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

Bytes Encoded(const NString& text, bool terminate = false) {
  const NBuffer buffer = text.ToUtf8(terminate);
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

NString Decoded(const Bytes& bytes) {
  return DecodeUtf8(bytes.data(), static_cast<int64_t>(bytes.size()));
}

struct DecodeCase {
  Bytes bytes;
  std::u16string text;
};

TEST(NUtf8Decode, FollowsTheTable) {
  const DecodeCase cases[] = {
      {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},            // the byte-order mark is dropped
      {{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},     // wherever it occurs
      {{0xC3, 0xA9}, u"\u00E9"},                   //
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},             //
      {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"}, // a pair
      {{0xC3, 0x41}, u"\uFFFDA"},                  // the breaking byte is read again
      {{0xE2, 0x82, 0xC3, 0xA9}, u"\uFFFD\u00E9"}, // and may start a sequence
      {{0xF0, 0x9F, 0x0A}, u"\uFFFD\n"},           //
      {{0x80, 0x41}, u"\uFFFDA"},                  // a stray continuation byte
      {{0xF8, 0xFF, 0x41}, u"\uFFFD\uFFFDA"},      // bytes that start nothing
      {{0xE2, 0x82}, u"\uFFFD"},                   // unfinished at the end
      {{0x41, 0x00, 0x42}, u"A"},                  // a zero byte ends the text
      {{0xC3, 0x00, 0x42}, u"\uFFFD"},             // also after a broken sequence
      {{}, u""},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(Decoded(c.bytes), Text(c.text)) << Printable(Text(c.text));
}

TEST(NUtf8Decode, ReadsALongBlockWhole) {
  Bytes bytes;
  std::u16string expected;
  for (int i = 0; i < 500; ++i) {
    bytes.insert(bytes.end(), {0x61, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80});
    expected += u"a\u00E9\xD83D\xDE00";
  }
  EXPECT_EQ(Decoded(bytes), Text(expected));
}

struct EncodeCase {
  std::u16string text;
  Bytes bytes;
};

TEST(NUtf8Encode, FollowsTheTable) {
  const EncodeCase cases[] = {
      {u"A\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {u"\u07FF\u0800", {0xDF, 0xBF, 0xE0, 0xA0, 0x80}},
      {u"\xD83D\xDE00x", {0xF0, 0x9F, 0x98, 0x80, 0x78}},
      {u"\xDBFF\xDFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
      {u"\xDC00x", {0x78}},                              // a lone low surrogate is dropped
      {u"\xD800x", {0x78}},                              // so is a lone high one
      {u"\xD800\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}}, // which may precede a pair
      {u"x\xD800", {0x78}},                              // pending at the end
      {u"\xDBFF\xDE41", {0x41}},                         // U+10FE41 is the raw byte 0x41
      {u"\xDBFF\xDEFF", {0xFF}},
      {u"\xDBFF\xDE00", {0xF4, 0x8F, 0xB8, 0x80}}, // U+10FE00 is no raw byte
      {u"", {}},
  };
  for (const EncodeCase& c : cases)
    EXPECT_EQ(Encoded(Text(c.text)), c.bytes) << Printable(Text(c.text));
}

TEST(NUtf8Encode, ReadsALiteralsBytesAsLatin1) {
  EXPECT_EQ(Encoded(NString::FromLiteral("a\xE9", 2)), (Bytes{0x61, 0xC3, 0xA9}));
}

TEST(NUtf8Encode, TerminatorCountsInTheSize) {
  EXPECT_EQ(Encoded("ab", true), (Bytes{0x61, 0x62, 0x00}));
  EXPECT_EQ(Encoded(NString(), true), (Bytes{0x00}));
  EXPECT_EQ(NString().ToUtf8(false).GetSize(), 0);
}

TEST(NUtf8Encode, OwnsAnExactBlock) {
  const NBuffer buffer = Units(1000).ToUtf8(false);
  EXPECT_FALSE(buffer.IsBorrowed());
  EXPECT_EQ(buffer.GetSize(), 1000);
}

TEST(NUtf8, RoundTripsEveryUnitOutsideSurrogates) {
  std::u16string units;
  for (char32_t u = 1; u < 0x10000; ++u)
    if ((u < 0xD800 || u > 0xDFFF) && u != 0xFEFF) units += static_cast<char16_t>(u);
  units += u"\xD800\xDC00\xDBFF\xDFFF";
  const NString text = Text(units);
  EXPECT_EQ(NString::FromUtf8(text.ToUtf8(true)), text);
}

} // namespace
