#include "text/NString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <string>

#include "TestText.h"

namespace {

// ---------------------------------------------------------------------------
// Number texts

struct IntCase {
  int64_t value;
  int8_t base;
  int8_t width;
  char16_t pad;
  const char* text;
};

TEST(NStringNumbers, FromInt) {
  const IntCase cases[] = {
      {255, 16, 4, u'0', "00FF"},
      {-255, 16, 0, u' ', "-FF"},
      {0, 10, 0, u' ', "0"},
      {-5, 10, 3, u'0', "-005"},
      {-5, 10, 3, u' ', "-  5"},
      {42, 10, 1, u'0', "42"},
      {10, 2, 0, u' ', "1010"},
      {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
      {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
      {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
      {7, 10, -4, u'0', "7"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NString::FromInt(c.value, c.base, c.width, c.pad), NString::FromAnsi(c.text));
    EXPECT_EQ(NShortString::FromInt(c.value, c.base, c.width, c.pad), NString::FromAnsi(c.text));
  }
}

TEST(NStringNumbers, FromIntPadsWithAnyUnitAndHoldsTheWidestTexts) {
  EXPECT_EQ(NString::FromInt(3, 10, 3, 0x00B7), NString(u"\u00B7\u00B73"));

  const NString padded = NString::FromInt(-1, 10, 62, u'0');
  EXPECT_EQ(padded.Length(), 63);
  EXPECT_EQ(padded.UnitAt(0), u'-');
  EXPECT_EQ(padded.UnitAt(62), u'1');
  EXPECT_EQ(NString::FromInt(1, 10, 127, u'0').Length(), 62);

  // 64 binary digits and the sign: the longest text of all.
  const NString binary = NString::FromInt(INT64_MIN, 2, 0, u' ');
  EXPECT_EQ(binary, NString::FromAnsi(("-1" + std::string(63, '0')).c_str()));
  EXPECT_EQ(binary.GetKind(), NString::kShared);
}

TEST(NStringNumbers, FromIntHoldsTheBaseToItsRange) {
  EXPECT_EQ(NString::FromInt(5, 0, 0, u' '), NString("101"));
  EXPECT_EQ(NString::FromInt(255, 36, 0, u' '), NString("FF"));
}

struct DoubleCase {
  double value;
  int8_t decimals;
  const char* text;
};

TEST(NStringNumbers, FromDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  const DoubleCase cases[] = {
      // No decimals: nearest integer, ties to even.
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {-0.4, 0, "0"},
      {-0.5, 0, "0"},
      {2.4999999, 0, "2"},
      {1234567.0, 0, "1234567"},
      // 2^31 and beyond still print the number, rounded in 64 bits.
      {2147483648.0, 0, "2147483648"},
      {-3000000000.5, 0, "-3000000000"},
      {1e15 + 0.5, 0, "1000000000000000"},
      {1e20, 0, "100000000000000000000"},
      {inf, 0, "inf"},
      {-inf, 0, "-inf"},
      // Fixed decimals.
      {1.5, 1, "1.5"},
      {-0.004, 2, "-0.00"},
      {0.0000004, 3, "0.000"},
      {-0.0000004, 3, "0.000"},
      {-0.0, 2, "0.00"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {1234567.891, 2, "1234567.89"},
      {1e20, 1, "100000000000000000000.0"},
      {-1.0 / 3.0, 9, "-0.333333333"},
      // Significant digits in the general form.
      {1.0 / 3.0, 12, "0.333333333333"},
      {0.1, 12, "0.1"},
      {1e20, 12, "1e+20"},
      {1.5e-5, 12, "1.5e-05"},
      {0.0001, 12, "0.0001"},
      {123456789012.0, 12, "123456789012"},
      {1234567890123.0, 12, "1.23456789012e+12"},
      {0.0, 10, "0"},
      {-2.0, 17, "-2"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << int(c.decimals) << " decimals");
    EXPECT_EQ(NString::FromDouble(c.value, c.decimals), NString::FromAnsi(c.text));
    EXPECT_EQ(NShortString::FromDouble(c.value, c.decimals), NString::FromAnsi(c.text));
  }
}

TEST(NStringNumbers, FromDoubleOfTheWidestValues) {
  const double largest = std::numeric_limits<double>::max();
  const NString fixed = NString::FromDouble(-largest, 9);
  EXPECT_EQ(fixed.Length(), 1 + 309 + 1 + 9);
  EXPECT_EQ(fixed.GetKind(), NString::kShared);
  EXPECT_EQ(NString::FromDouble(-largest, 0).Length(), 310);
  EXPECT_EQ(NString::FromDouble(-5e-324, 99).Length(), 106);
  EXPECT_TRUE(std::isnan(NString::FromDouble(std::nan(""), 0).ToDouble()));
}

struct ReadCase {
  const char* text;
  double value;
};

TEST(NStringNumbers, ToDouble) {
  const ReadCase cases[] = {
      {"  -1.5e2xyz", -150.0},
      {"1,5", 1.5},
      {"1,234,5", 1.234},
      {"abc", 0.0},
      {"", 0.0},
      {"\t\n\r +2.25", 2.25},
      {"\x01 7", 7.0},
      {"-", 0.0},
      {"+-5", 0.0},
      {"--5", 0.0},
      {"- 5", 0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"2E-3 dB", 0.002},
      {"12abc", 12.0},
      {"0x10", 0.0},
      {"1.5.5", 1.5},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0.0},
      {"0.0000000000000000000000000000000000000000001e-300", 0.0},
      {"100000000000000000000000000000000000000000000e300", HUGE_VAL},
      {"inf", HUGE_VAL},
      {"-Infinity", -HUGE_VAL},
      {"infx", HUGE_VAL},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NString::FromAnsi(c.text).ToDouble(), c.value);
    EXPECT_EQ(NString::FromLiteral(c.text, static_cast<int32_t>(strlen(c.text))).ToDouble(),
              c.value);
    EXPECT_EQ(NShortString(NString::FromAnsi(c.text)).ToDouble(), c.value);
  }
}

TEST(NStringNumbers, ToDoubleReadsNotANumberAndStopsAtWideUnits) {
  EXPECT_TRUE(std::isnan(NString("nan").ToDouble()));
  EXPECT_TRUE(std::isnan(NString("-NaN(1)x").ToDouble()));
  EXPECT_TRUE(std::signbit(NString("-0").ToDouble()));
  EXPECT_EQ(NString(u"3\u00B2").ToDouble(), 3.0);
  EXPECT_EQ(NString(u"4\u0131").ToDouble(), 4.0); // no letter of an exponent
  EXPECT_EQ(NString("\xA0 5").ToDouble(), 0.0);   // a no-break space is no white space
}

TEST(NStringNumbers, PrintAndReadRoundTrip) {
  const double values[] = {0.1, -123.456, 1e-7, 6.02214076e23, 1.0 / 7.0};
  for (double value : values)
    EXPECT_EQ(NString::FromDouble(value, 17).ToDouble(), value);
}

// A host may run us under a locale whose decimal point is a comma.
class UnderCommaLocale : public testing::Test {
protected:
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

  void SetUp() override {
    previousCLocale = setlocale(LC_ALL, nullptr);
    previousLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  }
  void TearDown() override {
    setlocale(LC_ALL, previousCLocale.c_str());
    std::locale::global(previousLocale);
  }

  // Sets a C locale with a decimal comma; false when none is installed.
  static bool SetCommaCLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (setlocale(LC_ALL, name) && localeconv()->decimal_point[0] == ',') return true;
    return false;
  }

  static void ExpectPointTexts() {
    EXPECT_EQ(NString::FromDouble(1234.5, 2), NString("1234.50"));
    EXPECT_EQ(NString::FromDouble(0.25, 12), NString("0.25"));
    EXPECT_EQ(NString::FromDouble(1234567.0, 0), NString("1234567"));
    EXPECT_EQ(NString("1.5").ToDouble(), 1.5);
    EXPECT_EQ(NString("1,5").ToDouble(), 1.5);
    EXPECT_EQ(NString("1.234,5").ToDouble(), 1.234);
  }

  std::string previousCLocale;
  std::locale previousLocale;
};

TEST_F(UnderCommaLocale, NumberTextsKeepThePoint) {
  ExpectPointTexts();
}

TEST_F(UnderCommaLocale, NumberTextsKeepThePointUnderACLocale) {
  if (!SetCommaCLocale()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  ExpectPointTexts();
}

} // namespace
