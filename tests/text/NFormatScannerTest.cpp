#include "text/format/NFormatScanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

constexpr int32_t kUntouched = 99;

struct IntCase {
  const char* pattern;
  const char* text;
  int32_t count; // captures after matching
  int32_t first; // the first NextInt, kUntouched when nothing is read
  int32_t second;
};

TEST(NFormatScanner, CapturesAndReadsIntegers) {
  const IntCase cases[] = {
      {"{0},{1}", "12,34", 2, 12, 34},
      {"{0},{1}", "12", 1, 12, kUntouched},
      {"{0} {1}", "12 \t  34", 2, 12, 34}, // a run of whitespace matches any run
      {"{0}  {1}", "12\n34", 2, 12, 34},
      {"{0}", "12 34", 1, 12, kUntouched}, // the last placeholder stops at whitespace
      {"{0}m{1}", "12m34m", 2, 12, 34},    // up to the first delimiter
      {"{0x;02}:{1x}", "ff:-1A", 2, 255, -26},
      {"{0}:{1}", "-:7", 2, 0, 7}, // a lone minus is a good read of 0
      {"{{{0}}}", "{7}", 1, 7, kUntouched},
      {"a{0}", "A5", 0, kUntouched, kUntouched}, // case counts
      {"{0}", "", 0, kUntouched, kUntouched},
      {"x{0}", "x", 0, kUntouched, kUntouched},
      {"{1},{0}", "5,6", 2, 6, 5}, // reads go by argument number
  };
  for (const IntCase& c : cases) {
    NFormatScanner scanner(NString::FromAnsi(c.pattern), NString::FromAnsi(c.text));
    EXPECT_EQ(scanner.GetCount(), c.count) << c.pattern << " on " << c.text;
    int32_t first = kUntouched, second = kUntouched;
    scanner.NextInt(first).NextInt(second);
    EXPECT_EQ(first, c.first) << c.pattern << " on " << c.text;
    EXPECT_EQ(second, c.second) << c.pattern << " on " << c.text;
    EXPECT_EQ(scanner.GetCount(), c.count);
  }
}

TEST(NFormatScanner, FailedIntegerReadEndsTheReads) {
  NFormatScanner scanner("{0},{1},{2}", "1,abc,3");
  ASSERT_EQ(scanner.GetCount(), 3);
  int32_t a = kUntouched, b = kUntouched, c = kUntouched;
  scanner.NextInt(a).NextInt(b).NextInt(c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, kUntouched);
  EXPECT_EQ(scanner.GetCount(), 1);

  // NextInt64 has no failure: it stores 0 and goes on.
  NFormatScanner wide("{0},{1}", "abc,9000000000");
  int64_t x = kUntouched, y = kUntouched;
  wide.NextInt64(x).NextInt64(y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 9000000000);
  EXPECT_EQ(wide.GetCount(), 2);
}

TEST(NFormatScanner, NarrowReadsWrap) {
  NFormatScanner scanner("{0} {1} {2} {3}", "4294967297 65537 300 -129");
  int32_t i = 0;
  int16_t s = 0;
  int8_t b = 0, n = 0;
  scanner.NextInt(i).NextInt16(s).NextInt8(b).NextInt8(n);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(b, 44);
  EXPECT_EQ(n, 127);
  EXPECT_EQ(scanner.GetCount(), 4);
}

TEST(NFormatScanner, FloatingPointReads) {
  NFormatScanner scanner("{0};{1};{2}", "-1.5e2;2,5;x");
  double d = 0, bad = kUntouched;
  float f = 0;
  scanner.NextDouble(d).NextFloat(f).NextDouble(bad);
  EXPECT_EQ(d, -150.0);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(bad, 0.0);
  EXPECT_EQ(scanner.GetCount(), 3);
  double after = kUntouched;
  scanner.NextDouble(after);
  EXPECT_EQ(after, kUntouched);
}

TEST(NFormatScanner, WideTexts) {
  const std::u16string text = u"\u00E9=12";
  NFormatScanner scanner(u"\u00E9={0}",
                         NString::FromUnits(text.data(), static_cast<int32_t>(text.size())));
  int32_t value = 0;
  scanner.NextInt(value);
  EXPECT_EQ(value, 12);
}

TEST(NFormatScanner, PatternEndingInsideAReachedPlaceholderRaises) {
  try {
    NFormatScanner scanner("{0},{1", "1,2");
    ADD_FAILURE();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Formatting string ends in an argument specification."));
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_EQ(e.GetCode(), 0);
  }
  // Matching stops before it reaches the broken placeholder.
  NFormatScanner stopped("a{0", "b");
  EXPECT_EQ(stopped.GetCount(), 0);
}

TEST(NFormatScanner, OutOfDesignPatternsStayInsideTheSlots) {
  NFormatScanner outOfRange("{40},{-1},{0}", "1,2,3");
  EXPECT_EQ(outOfRange.GetCount(), 1); // the pieces at 40 and -1 are consumed, not captured
  int32_t value = 0;
  outOfRange.NextInt(value);
  EXPECT_EQ(value, 3);

  // More placeholders than slots.
  std::string pattern, text;
  for (int i = 0; i < 40; ++i) {
    pattern += "{0},";
    text += std::to_string(i) + ",";
  }
  NFormatScanner repeated(NString::FromAnsi(pattern.c_str()), NString::FromAnsi(text.c_str()));
  EXPECT_EQ(repeated.GetCount(), 40);
  int64_t value64 = -1;
  repeated.NextInt64(value64);
  EXPECT_EQ(value64, 39); // slot 0 holds its last capture
  for (int i = 1; i < 32; ++i)
    repeated.NextInt64(value64);
  EXPECT_EQ(value64, 0); // slots 1 to 31 are empty
  value64 = -1;
  for (int i = 32; i < 40; ++i)
    repeated.NextInt64(value64);
  EXPECT_EQ(value64, -1); // there is no slot past 31 to read

  // Escapes without a unit to take, on unterminated copies: the sanitizer build
  // reports any read past them.
  for (const char* source : {"}", "a}", "{0}}", "{{"}) {
    const size_t n = std::strlen(source);
    std::unique_ptr<char[]> bytes(new char[n]);
    std::memcpy(bytes.get(), source, n);
    std::unique_ptr<char[]> textBytes(new char[n]);
    std::memcpy(textBytes.get(), source, n);
    NFormatScanner scanner(NString::FromLiteral(bytes.get(), static_cast<int32_t>(n)),
                           NString::FromLiteral(textBytes.get(), static_cast<int32_t>(n)));
    EXPECT_LE(scanner.GetCount(), 1);
  }
}

} // namespace
