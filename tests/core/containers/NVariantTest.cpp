/*
 * Pins down how a value holder converts, prints, stores, appends and compares its contents. The
 * conversion, text and comparison tests loop over tables whose rows build their variants through
 * functions. Buffer and Read are the two ends of the byte tests: one fills a variant, optionally
 * compressed, and the other writes it to a memory stream and returns what arrived. Pattern
 * supplies the data for the compressed round trip.
 */
#include "core/containers/NVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int64_t kAll = std::numeric_limits<int64_t>::max();

NVariant Buffer(const Bytes& bytes, bool compress = false) {
  NVariant variant;
  variant.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), compress);
  return variant;
}

Bytes Read(const NVariant& variant, bool inflateText = false, bool textMode = true,
           int64_t maxBytes = kAll) {
  NMemoryStream out;
  const int64_t count = variant.GetBuffer(out, inflateText, textMode, maxBytes);
  EXPECT_EQ(count, out.GetSize());
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

// Bytes that compress well but are not all alike.
Bytes Pattern(size_t size) {
  Bytes bytes(size);
  // The squares modulo 251 run 0, 1, 4, 9 and so on, with 16 * 16 = 256 wrapping to 5; the
  // sequence repeats after 251 bytes, which is what makes it compress.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>((i * i) % 251);
  return bytes;
}

struct ConversionCase {
  const char* name;
  std::function<NVariant()> make;
  bool toBool;
  int16_t toInt16;
  int32_t toInt;
  int64_t toInt64;
  double toDouble;
};

// Narrower integers keep the low bits: 70000 gives 70000 - 65536 = 4464 as int16. Doubles round to
// the nearest integer with halves going to the even one, so 2.5 gives 2 and 3.5 gives 4. A double
// out of range gives INT32_MIN or INT64_MIN; as int16, 3e9 gives 0, the low half of INT32_MIN. The
// float 1e-11 counts as false, but the double 1e-10 as true.
TEST(NVariantConversion, FollowsTheTable) {
  const ConversionCase cases[] = {
      {"int64", [] { return NVariant(int64_t{0x100000005}); }, true, 5, 5, 0x100000005,
       4294967301.0},
      {"int64 zero", [] { return NVariant(int64_t{0}); }, false, 0, 0, 0, 0.0},
      {"int32", [] { return NVariant(int32_t{70000}); }, true, 4464, 70000, 70000, 70000.0},
      {"int32 -1", [] { return NVariant(int32_t{-1}); }, true, -1, -1, -1, -1.0},
      {"int16", [] { return NVariant(int16_t{-2}); }, true, -2, -2, -2, -2.0},
      {"int8", [] { return NVariant(int8_t{-5}); }, true, -5, -5, -5, -5.0},
      {"bool", [] { return NVariant(true); }, true, 1, 1, 1, 1.0},
      {"float 2.5", [] { return NVariant(2.5f); }, true, 2, 2, 2, 2.5},
      {"float tiny", [] { return NVariant(1e-11f); }, false, 0, 0, 0, double{1e-11f}},
      {"double 2.5", [] { return NVariant(2.5); }, true, 2, 2, 2, 2.5},
      {"double 3.5", [] { return NVariant(3.5); }, true, 4, 4, 4, 3.5},
      {"double -2.5", [] { return NVariant(-2.5); }, true, -2, -2, -2, -2.5},
      {"double 1e-10", [] { return NVariant(1e-10); }, true, 0, 0, 0, 1e-10},
      {"double 3e9", [] { return NVariant(3e9); }, true, 0, INT32_MIN, 3000000000, 3e9},
      {"double 1e30", [] { return NVariant(1e30); }, true, 0, INT32_MIN, INT64_MIN, 1e30},
      {"text 256", [] { return NVariant(NString("256")); }, true, 256, 256, 256, 256.0},
      {"text -1", [] { return NVariant(NString("-1")); }, true, -1, -1, -1, -1.0},
      {"text 0", [] { return NVariant(NString("0")); }, false, 0, 0, 0, 0.0},
      {"text abc", [] { return NVariant(NString("abc")); }, false, 0, 0, 0, 0.0},
      {"text empty", [] { return NVariant(NString()); }, false, 0, 0, 0, 0.0},
      {"text -", [] { return NVariant(NString("-")); }, false, 0, 0, 0, 0.0},
      {"text 12abc", [] { return NVariant(NString("12abc")); }, true, 12, 12, 12, 12.0},
      {"text blank 5", [] { return NVariant(NString(" 5")); }, false, 0, 0, 0, 5.0},
      {"text 70000", [] { return NVariant(NString("70000")); }, true, 4464, 70000, 70000, 70000.0},
      {"text 5e9", [] { return NVariant(NString("5000000000")); }, true, -3584, 705032704,
       5000000000, 5e9},
      {"text 1,5", [] { return NVariant(NString("1,5")); }, true, 1, 1, 1, 1.5},
      {"text 1.5", [] { return NVariant(NString("1.5")); }, true, 1, 1, 1, 1.5},
      {"text 1e3", [] { return NVariant(NString("1e3")); }, true, 1, 1, 1, 1000.0},
      {"text x", [] { return NVariant(NString("x")); }, false, 0, 0, 0, 0.0},
      {"text 8-bit", [] { return NVariant(NShortString(NShortString::FromLiteral("\xB2", 1))); },
       false, 0, 0, 0, 0.0},
      {"buffer",
       [] {
         // The bytes spell "12", yet a buffer is not parsed as text and converts to zero.
         return Buffer({'1', '2'});
       },
       false, 0, 0, 0, 0.0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NVariant variant = c.make();
    EXPECT_EQ(variant.ToBool(), c.toBool);
    EXPECT_EQ(variant.ToInt16(), c.toInt16);
    EXPECT_EQ(variant.ToInt(), c.toInt);
    EXPECT_EQ(variant.ToInt64(), c.toInt64);
    EXPECT_EQ(variant.ToDouble(), c.toDouble);
    EXPECT_EQ(variant.ToFloat(), static_cast<float>(c.toDouble));
  }
}

TEST(NVariantConversion, NotANumberIsFalseAndTheLowestInteger) {
  for (const NVariant& variant :
       {NVariant(std::nanf("")), NVariant(std::nan("")), NVariant(HUGE_VAL)}) {
    // HUGE_VAL is infinity here, so it is true while the two NaNs are false; the integer results
    // are the same for all three.
    EXPECT_EQ(variant.ToBool(), !std::isnan(variant.ToDouble()));
    EXPECT_EQ(variant.ToInt(), INT32_MIN);
    EXPECT_EQ(variant.ToInt64(), INT64_MIN);
  }
}

TEST(NVariantConversion, Int64ToFloatRoundsOnce) {
  // 2^53 + 2^29 + 1: through a double it would round twice, to 2^53.
  const int64_t value = (int64_t{1} << 53) + (int64_t{1} << 29) + 1;
  // Floats just above 2^53 lie 2^30 apart, so 2^29 is exactly half a step and the added 1 tips the
  // direct conversion up to 2^53 + 2^30.
  EXPECT_EQ(NVariant(value).ToFloat(), static_cast<float>(value));
}

struct TextCase {
  const char* name;
  std::function<NVariant()> make;
  const char* text;
};

TEST(NVariantText, FollowsTheTable) {
  // A float prints six fixed decimals and loses its sign when it rounds to zero; a double prints
  // up to 12 significant digits. A buffer prints as "$" and its base64: abc is 0x616263, whose
  // six-bit groups 24, 22, 9 and 35 are Y, W, J and j.
  const TextCase cases[] = {
      {"int8", [] { return NVariant(int8_t{-5}); }, "-5"},
      {"int64", [] { return NVariant(INT64_MIN); }, "-9223372036854775808"},
      {"int16", [] { return NVariant(int16_t{300}); }, "300"},
      {"bool", [] { return NVariant(false); }, "0"},
      {"float tiny", [] { return NVariant(-0.0000001f); }, "0.000000"},
      {"float", [] { return NVariant(-2.5f); }, "-2.500000"},
      {"double 0.1", [] { return NVariant(0.1); }, "0.1"},
      {"double third", [] { return NVariant(1.0 / 3); }, "0.333333333333"},
      {"double large", [] { return NVariant(1e20); }, "1e+20"},
      {"text", [] { return NVariant(NString("as is")); }, "as is"},
      {"empty", [] { return NVariant(); }, ""},
      {"buffer",
       [] {
         return Buffer({'a', 'b', 'c'});
       },
       "$YWJj"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    NString out("stale");
    EXPECT_EQ(c.make().ToText(out), NString::FromAnsi(c.text));
    EXPECT_EQ(c.make().ToString(), NString::FromAnsi(c.text));
  }
}

TEST(NVariantBuffer, EmptyDataLeavesAnEmptyText) {
  NVariant variant(int32_t{7});
  // A length of zero turns the int32 into an empty text rather than an empty buffer, even with
  // compression asked for.
  variant.SetBuffer("x", 0, true);
  EXPECT_EQ(variant.GetType(), NVariant::kText);
  EXPECT_TRUE(variant.IsEmpty());
  EXPECT_FALSE(NVariant(int32_t{0}).IsEmpty());
}

TEST(NVariantBuffer, KeepsACopyAndWritesItBack) {
  Bytes bytes{'a', 'b', 'c'};
  const NVariant variant = Buffer(bytes);
  bytes[0] = 'z';
  EXPECT_EQ(variant.GetType(), NVariant::kBuffer);
  EXPECT_FALSE(variant.IsCompressed());
  EXPECT_FALSE(variant.IsEmpty());
  EXPECT_EQ(Read(variant), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(Read(variant, false, true, 2), (Bytes{'a', 'b'}));
  EXPECT_EQ(Read(variant, false, true, -1), Bytes{});
}

TEST(NVariantBuffer, ReadsATextAsBase64OrHex) {
  const Bytes abc{'a', 'b', 'c'};
  EXPECT_EQ(Read(NVariant(NString("$YWJj"))), abc);
  EXPECT_EQ(Read(NVariant(NString("616263"))), abc);
  // With textMode off, a text without "$" is taken as base64; with it on, as in the line above, it
  // is taken as hex.
  EXPECT_EQ(Read(NVariant(NString("YWJj")), false, false), abc);
  EXPECT_EQ(Read(NVariant(NString("$YWJj")), false, true, 1), Bytes{'a'});
  // A text form read back gives the bytes.
  EXPECT_EQ(Read(NVariant(Buffer(abc).ToString())), abc);
  // Bytes that are not a zlib stream pass unchanged.
  EXPECT_EQ(Read(NVariant(NString("$YWJj")), true), abc);
}

TEST(NVariantBuffer, NumbersAreNoBuffers) {
  const NVariant variant(1.5);
  NMemoryStream out;
  // Caught by hand so that the message and code can be checked; the conversion after it shows that
  // the failed read left the value alone.
  try {
    variant.GetBuffer(out, false, false, kAll);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Not a buffer variant."));
    EXPECT_EQ(e.GetCode(), kNExceptionGeneral);
  }
  EXPECT_EQ(variant.ToDouble(), 1.5);
  EXPECT_THROW(Read(NVariant(NString("0g"))), NException); // hex errors reach the caller
}

TEST(NVariantBuffer, CopiesOwnTheirBytes) {
  NVariant copy;
  {
    const NVariant original = Buffer({1, 2, 3});
    NVariant constructed(original);
    copy = constructed;
    const NVariant& same = copy;
    // Assigning the variant to itself must not free the bytes before they are copied. The last
    // read comes after original and constructed are gone, so shared bytes would show up there.
    copy = same;
    EXPECT_EQ(Read(constructed), (Bytes{1, 2, 3}));
  }
  EXPECT_EQ(Read(copy), (Bytes{1, 2, 3}));
  copy = NVariant(int32_t{4});
  EXPECT_EQ(copy.GetType(), NVariant::kInt32);
  EXPECT_EQ(copy.ToInt(), 4);
}

TEST(NVariantBuffer, CompressedRoundTrip) {
  for (size_t size : {size_t{1}, size_t{1000}, size_t{200000}}) {
    SCOPED_TRACE(size);
    const Bytes bytes = Pattern(size);
    const NVariant packed = Buffer(bytes, true);
    EXPECT_TRUE(packed.IsCompressed());
    // A packed buffer is inflated even with inflateText false; that flag matters for texts.
    EXPECT_EQ(Read(packed), bytes);
    EXPECT_EQ(Read(packed, false, true, 700),
              Bytes(bytes.begin(), bytes.begin() + std::min<size_t>(700, size)));

    // Its text is the base64 of the zlib stream; read with inflateText it
    // gives the original bytes, without it the zlib stream.
    const NVariant text(packed.ToString());
    // Unit 0 is the "$". The top six bits of 0x78 are 011110, or 30, which base64 writes as e.
    EXPECT_EQ(text.ToString().UnitAt(1), u'e'); // 0x78, the zlib header
    EXPECT_EQ(Read(text, true, true), bytes);
    EXPECT_NE(Read(text, false, true), bytes);
    // The copy must carry the compressed state as well, or the read would return the zlib stream.
    EXPECT_EQ(Read(NVariant(packed)), bytes);
  }
}

TEST(NVariantAppendText, AppendsToATextAndReplacesOtherTypes) {
  NVariant variant(NString("ab"));
  variant.AppendText("cd");
  EXPECT_EQ(variant.ToString(), NString("abcd"));
  variant = Buffer({1, 2});
  // Neither the bytes nor, below, the number is turned into text first: the old value is dropped
  // and the appended text is all that remains.
  variant.AppendText("x");
  EXPECT_EQ(variant.GetType(), NVariant::kText);
  EXPECT_FALSE(variant.IsCompressed());
  EXPECT_EQ(variant.ToString(), NString("x"));
  NVariant number(int32_t{3});
  number.AppendText("y");
  EXPECT_EQ(number.ToString(), NString("y"));
}

int Sign(int32_t value) {
  return (value > 0) - (value < 0);
}

struct CompareCase {
  const char* name;
  std::function<NVariant()> a;
  std::function<NVariant()> b;
  int sign;
};

TEST(NVariantCompare, FollowsTheRules) {
  // Values at the ends of a range catch a comparison by subtraction: 2147483647 - (-1) overflows
  // int32. Mixed numbers compare by value with a small tolerance, so 5 equals 5.00000000001 but 2
  // is below 2.5. Texts ignore accents but not case, and B (66) comes before a (97). Buffer bytes
  // compare unsigned: 0x80 is 128, above 0x01.
  const CompareCase cases[] = {
      {"int32 with near double", [] { return NVariant(int32_t{5}); },
       [] { return NVariant(5.00000000001); }, 0},
      {"int32 with text", [] { return NVariant(int32_t{5}); },
       [] { return NVariant(NString("5")); }, 0},
      {"int32 range", [] { return NVariant(int32_t{2147483647}); },
       [] { return NVariant(int32_t{-1}); }, 1},
      {"int64", [] { return NVariant(INT64_MIN); }, [] { return NVariant(INT64_MAX); }, -1},
      {"int8", [] { return NVariant(int8_t{-128}); }, [] { return NVariant(int8_t{127}); }, -1},
      {"float tolerance", [] { return NVariant(1.0f); }, [] { return NVariant(1.0f); }, 0},
      {"float", [] { return NVariant(1.0f); }, [] { return NVariant(1.5f); }, -1},
      {"float NaN", [] { return NVariant(std::nanf("")); }, [] { return NVariant(1.0f); }, -1},
      {"double", [] { return NVariant(2.0); }, [] { return NVariant(1.0); }, 1},
      {"double NaN", [] { return NVariant(1.0); }, [] { return NVariant(std::nan("")); }, -1},
      {"texts without accents", [] { return NVariant(NString(u"\u00E9t\u00E9")); },
       [] { return NVariant(NString("ete")); }, 0},
      {"texts with case", [] { return NVariant(NString("a")); },
       [] { return NVariant(NString("B")); }, 1},
      {"text prefix", [] { return NVariant(NString("ab")); },
       [] { return NVariant(NString("abc")); }, -1},
      {"buffer sizes",
       [] {
         // The shorter buffer is the lesser one, although its first byte 9 is greater than 1.
         return Buffer({9, 9});
       },
       [] {
         return Buffer({1, 1, 1});
       },
       -1},
      {"buffer bytes", [] { return Buffer({0x80}); }, [] { return Buffer({0x01}); }, 1},
      {"buffer equal",
       [] {
         return Buffer({1, 2});
       },
       [] {
         return Buffer({1, 2});
       },
       0},
      {"buffer with its text",
       [] {
         return Buffer({'a', 'b', 'c'});
       },
       [] { return NVariant(NString("$YWJj")); }, 0},
      {"int with double", [] { return NVariant(int16_t{2}); }, [] { return NVariant(2.5); }, -1},
      {"int64 with float", [] { return NVariant(int64_t{3}); }, [] { return NVariant(2.5f); }, 1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sign(c.a().Compare(c.b())), c.sign);
    // Swapping the operands must flip the sign, except with a NaN, for which the table expects -1
    // on the left as on the right.
    if (!std::isnan(c.a().ToDouble()) && !std::isnan(c.b().ToDouble())) {
      EXPECT_EQ(Sign(c.b().Compare(c.a())), -c.sign);
    }
  }
}

} // namespace
