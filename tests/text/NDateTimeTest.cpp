#include "text/format/NDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosecondsPerSecond = 1000000;

// Every field, for comparisons that show the whole record when they fail.
std::string Fields(const NDateTime& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d.%d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, static_cast<int>(t.microsecond));
  return text;
}

NDateTime Date(int16_t year, uint8_t month, int8_t day) {
  NDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

struct Example {
  NDateTime moment; // hour, minute, second, microsecond, year, month, day
  int64_t microseconds;
  const char* text;
};

TEST(NDateTime, WorkedExamples) {
  const Example examples[] = {
      {{0, 0, 0, 0, 1, 1, 1}, 0, "0001-01-01 00:00:00"},
      {{0, 0, 0, 0, 1, 1, 2}, 86400000000, "0001-01-02 00:00:00"},
      {{7, 5, 9, 0, 2024, 1, 29}, 63842108709000000, "2024-01-29 07:05:09"},
      {{12, 0, 0, 0, 2024, 12, 31}, 63871243200000000, "2024-12-31 12:00:00"},
      {{0, 0, 0, 0, 2024, 2, 29}, 63844761600000000, "2024-02-29 00:00:00"},
      {{0, 0, 0, 0, 1970, 1, 1}, 62135596800000000, "1970-01-01 00:00:00"},
      {{23, 59, 59, 999999, 9999, 12, 31}, 315537897599999999, "9999-12-31 23:59:59"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(e.moment.ToMicroseconds(), e.microseconds);
    EXPECT_EQ(e.moment.ToText(), NString::FromAnsi(e.text));

    NDateTime whole = e.moment;
    whole.microsecond = 0;
    NDateTime fromSeconds{1, 2, 3, 4, 5, 6, 7};
    fromSeconds.FromSeconds(e.microseconds / kMicrosecondsPerSecond);
    EXPECT_EQ(Fields(fromSeconds), Fields(whole));
    NDateTime fromText{1, 2, 3, 4, 5, 6, 7};
    fromText.FromText(NString::FromAnsi(e.text));
    EXPECT_EQ(Fields(fromText), Fields(whole));
  }
}

TEST(NDateTime, TimeTexts) {
  const struct {
    int32_t microsecond;
    const char* withFraction;
  } cases[] = {
      {250, "07:05:09.250"},
      {5, "07:05:09.5"}, // the fraction is the unpadded microsecond count
      {0, "07:05:09.0"},
      {999999, "07:05:09.999999"},
  };
  for (const auto& c : cases) {
    const NDateTime t{7, 5, 9, c.microsecond, 2024, 1, 29};
    EXPECT_EQ(t.TimeToText(true), NString::FromAnsi(c.withFraction));
    EXPECT_EQ(t.TimeToText(false), NString("07:05:09"));
    NDateTime back;
    back.TimeFromText(t.TimeToText(true));
    EXPECT_EQ(back.microsecond, c.microsecond);
  }
  EXPECT_EQ(Date(12, 3, 4).DateToText(), NString("0012-03-04"));
  EXPECT_EQ(Date(12345, 3, 4).DateToText(), NString("12345-03-04"));
}

TEST(NDateTime, LeapYears) {
  const struct {
    int16_t year;
    int64_t februaryDays;
  } cases[] = {{1900, 28}, {2000, 29}, {2023, 28}, {2024, 29}, {2100, 28}, {1600, 29}, {4, 29}};
  for (const auto& c : cases) {
    const int64_t february =
        Date(c.year, 3, 1).ToMicroseconds() - Date(c.year, 2, 1).ToMicroseconds();
    EXPECT_EQ(february, c.februaryDays * kSecondsPerDay * kMicrosecondsPerSecond) << c.year;

    // Day 59 of the year is February 29 in a leap year, else March 1.
    NDateTime t;
    t.FromSeconds(Date(c.year, 1, 1).ToMicroseconds() / kMicrosecondsPerSecond +
                  59 * kSecondsPerDay);
    EXPECT_EQ(Fields(t), Fields(c.februaryDays == 29 ? Date(c.year, 2, 29) : Date(c.year, 3, 1)));
  }
}

TEST(NDateTime, CompareByMoment) {
  const NDateTime base{7, 5, 9, 250, 2024, 1, 29};
  NDateTime later = base;
  later.microsecond += 1;
  NDateTime sameMoment = Date(2024, 1, 28); // the day before, 31 hours on
  sameMoment.hour = 31;
  sameMoment.minute = 5;
  sameMoment.second = 9;
  sameMoment.microsecond = 250;
  EXPECT_EQ(base.Compare(later), -1);
  EXPECT_EQ(later.Compare(base), 1);
  EXPECT_EQ(base.Compare(base), 0);
  EXPECT_EQ(base.Compare(sameMoment), 0);
  EXPECT_EQ(Date(1, 1, 1).Compare(Date(9999, 12, 31)), -1);
}

TEST(NDateTime, OutOfRangeFieldsEnterTheArithmetic) {
  // The month is held to 1 to 12; the other fields count as they stand.
  EXPECT_EQ(Date(2024, 0, 5).ToMicroseconds(), Date(2024, 1, 5).ToMicroseconds());
  EXPECT_EQ(Date(2024, 13, 5).ToMicroseconds(), Date(2024, 12, 5).ToMicroseconds());
  EXPECT_EQ(Date(2024, 255, 5).ToMicroseconds(), Date(2024, 12, 5).ToMicroseconds());
  EXPECT_EQ(Date(2023, 1, 32).ToMicroseconds(), Date(2023, 2, 1).ToMicroseconds());
  EXPECT_EQ(Date(2023, 3, 0).ToMicroseconds(), Date(2023, 2, 28).ToMicroseconds());
  const NDateTime extremes{127, 127, 127, INT32_MAX, INT16_MAX, 12, 127};
  EXPECT_GT(extremes.ToMicroseconds(), Date(INT16_MAX, 12, 31).ToMicroseconds());
}

struct ParseCase {
  const char* text;
  const char* fields; // as Fields prints them
};

TEST(NDateTime, FromText) {
  const ParseCase cases[] = {
      {"2024-01-29 07:05:09", "2024-1-29 7:5:9.0"},
      {" \t2024-01-29 07:05:09 \r\n", "2024-1-29 7:5:9.0"},
      {"2024-01-29 07:05:09.250", "2024-1-29 7:5:9.250"},
      {"2024-1-9 7:5:9", "2024-1-9 7:5:9.0"},
      {"2024-02 12", "2024-2-1 12:0:0.0"},
      // Where matching stops, the start values stay: 1980-01-01 and 00:00:00.
      {"2024/01/29 07.05.09", "2024-1-1 7:0:0.0"},
      {"- -", "0-1-1 0:0:0.0"}, // a lone '-' reads as 0
      // A capture without a digit reads 0 and ends the reads of its part.
      {"x-05-06 07:x:09", "0-1-1 7:0:0.0"},
      {"2024-01-29 \t07:05:09", "2024-1-29 0:0:0.0"}, // the time part begins with a blank
      // No range checks: the values wrap into their fields.
      {"99999-300-200 300:70:80.1234567890", "-31073-44--56 44:70:80.1234567890"},
  };
  for (const ParseCase& c : cases) {
    NDateTime t{1, 2, 3, 4, 5, 6, 7};
    t.FromText(NString::FromAnsi(c.text));
    EXPECT_EQ(Fields(t), c.fields) << c.text;
  }
}

TEST(NDateTime, FromTextWithoutASpaceRaises) {
  for (const char* text : {"2024-01-29T07:05:09", "2024-01-29", "", " \t\r\n "}) {
    NDateTime t{1, 2, 3, 4, 5, 6, 7};
    const std::string before = Fields(t);
    try {
      t.FromText(NString::FromAnsi(text));
      ADD_FAILURE() << "no exception for " << text;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid datetime format."));
      EXPECT_TRUE(e.GetContext().IsEmpty());
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(Fields(t), before) << text;
  }
}

TEST(NDateTime, EachPartReaderLeavesTheOtherPart) {
  NDateTime t{1, 2, 3, 4, 2000, 5, 6};
  t.DateFromText("2024-01-29");
  EXPECT_EQ(Fields(t), "2024-1-29 1:2:3.4");
  t.DateFromText("2031");
  EXPECT_EQ(Fields(t), "2031-1-1 1:2:3.4");
  t.DateFromText("");
  EXPECT_EQ(Fields(t), "1980-1-1 1:2:3.4");
  t.TimeFromText("12:34");
  EXPECT_EQ(Fields(t), "1980-1-1 12:34:0.0");
  t.TimeFromText("23:59:58.7");
  EXPECT_EQ(Fields(t), "1980-1-1 23:59:58.7");
}

// Hostile texts, handed over unterminated: the sanitizer build reports any read
// past their end.
TEST(NDateTime, ReadersStayInsideTheText) {
  std::vector<std::string> texts = {
      "{",  "}", "{0}", "{{",      "-",
      "--", ":", ".",   "- : . -", "9999999999999999999999-99-99 99:99:99.99999999999999"};
  const std::string full = "  2024-01-29 07:05:09.250  ";
  for (size_t n = 0; n <= full.size(); ++n)
    texts.push_back(full.substr(0, n));
  for (const std::string& source : texts) {
    const size_t n = source.size();
    std::unique_ptr<char[]> bytes(new char[n == 0 ? 1 : n]);
    std::memcpy(bytes.get(), source.data(), n);
    const NString text = NString::FromLiteral(bytes.get(), static_cast<int32_t>(n));
    NDateTime t;
    t.DateFromText(text);
    t.TimeFromText(text);
    try {
      t.FromText(text);
    } catch (const NException&) {
    }
  }
}

bool TextSampleDay(int64_t day, int year) {
  // Every 11th day walks through all months and days of the month; the years
  // on the leap rule's edges are read whole.
  for (int whole : {1, 4, 100, 400, 1900, 2000, 2024, 9999})
    if (year == whole) return true;
  return day % 11 == 0;
}

// Every day from 0001-01-01 to 9999-12-31 against the standard library's
// calendar: seconds to fields and back, and for a dense sample of the days
// fields to text and back.
TEST(NDateTime, EveryDayOfYears1To9999RoundTrips) {
  using namespace std::chrono;
  const sys_days first{year{1} / January / 1};
  const sys_days last{year{9999} / December / 31};
  const int64_t dayCount = (last - first).count() + 1;
  for (int64_t d = 0; d < dayCount; ++d) {
    const year_month_day expected{first + days{d}};
    const int expectedYear = static_cast<int>(expected.year());
    // A different time of day and fraction for each day, to cover them all.
    const int64_t secondOfDay = d * 7919 % kSecondsPerDay;
    const int64_t seconds = d * kSecondsPerDay + secondOfDay;
    NDateTime t;
    t.FromSeconds(seconds);
    ASSERT_EQ(t.year, expectedYear) << "day " << d;
    ASSERT_EQ(t.month, static_cast<unsigned>(expected.month())) << "day " << d;
    ASSERT_EQ(t.day, static_cast<int>(static_cast<unsigned>(expected.day()))) << "day " << d;
    ASSERT_EQ(t.hour * 3600 + t.minute * 60 + t.second, secondOfDay) << "day " << d;
    ASSERT_EQ(t.ToMicroseconds(), seconds * kMicrosecondsPerSecond) << "day " << d;
    if (!TextSampleDay(d, expectedYear)) continue;

    t.microsecond = static_cast<int32_t>(d % kMicrosecondsPerSecond);
    NString text = t.DateToText();
    text.Append(" ");
    text.Append(t.TimeToText(true));
    NDateTime back;
    back.FromText(text);
    ASSERT_EQ(Fields(back), Fields(t)) << Printable(text);
  }
}

// Counts before 0001-01-01 have no caller; they still convert back exactly.
TEST(NDateTime, NegativeSecondCountsConvertBack) {
  NDateTime t;
  t.FromSeconds(-1);
  EXPECT_EQ(Fields(t), "1-1-1 0:0:-1.0");
  for (int64_t d = -3652059; d < 0; ++d) {
    const int64_t seconds = d * kSecondsPerDay - d % kSecondsPerDay;
    t.FromSeconds(seconds);
    ASSERT_EQ(t.ToMicroseconds(), seconds * kMicrosecondsPerSecond) << "day " << d;
  }
}

// A host may run us under a locale with other digits' grouping and a decimal
// comma; the texts keep their fixed form.
TEST(NDateTime, TextsIgnoreTheLocale) {
  struct Grouped : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
  };
  const std::string previousCLocale = setlocale(LC_ALL, nullptr);
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new Grouped));
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (setlocale(LC_ALL, name)) break;

  const NDateTime t{7, 5, 9, 1234, 2024, 1, 29};
  EXPECT_EQ(t.ToText(), NString("2024-01-29 07:05:09"));
  EXPECT_EQ(t.TimeToText(true), NString("07:05:09.1234"));
  NDateTime back;
  back.FromText("2024-01-29 07:05:09.1234");
  EXPECT_EQ(Fields(back), Fields(t));

  setlocale(LC_ALL, previousCLocale.c_str());
  std::locale::global(previous);
}

} // namespace
