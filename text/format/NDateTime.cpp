#include "text/format/NDateTime.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "text/format/NFormat.h"
#include "text/format/NFormatScanner.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kDaysPer400Years = 146097;

// Days of the year before the first of each month: common years, then leap years.
constexpr int32_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

bool IsLeapYear(int64_t year) {
  return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The day number of January 1 of year. The divisions truncate toward zero, so
// for years of 0 and below the count drifts from the leap rule; FromSeconds
// inverts this count, not the calendar, to keep the two in step there too.
int64_t DaysBeforeYear(int64_t year) {
  const int64_t y1 = year - 1;
  return 365 * y1 + y1 / 4 - y1 / 100 + y1 / 400;
}

// The year whose January 1 is the last one at or before day number days.
int64_t YearOfDay(int64_t days) {
  // The estimate from the mean year length is off by a year or two at most.
  int64_t year = days * 400 / kDaysPer400Years + 1;
  while (DaysBeforeYear(year) > days)
    --year;
  while (DaysBeforeYear(year + 1) <= days)
    ++year;
  return year;
}

} // namespace

int64_t NDateTime::ToMicroseconds() const {
  const int32_t m = std::clamp<int32_t>(month, 1, 12);
  const int64_t days =
      DaysBeforeYear(year) + kDaysBeforeMonth[IsLeapYear(year)][m - 1] + int64_t{day} - 1;
  const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  return (days * kSecondsPerDay + seconds) * kMicrosecondsPerSecond + microsecond;
}

void NDateTime::FromSeconds(int64_t seconds) {
  // Truncating division: a negative count leaves a negative time of day, which
  // ToMicroseconds adds back just the same.
  const int64_t days = seconds / kSecondsPerDay;
  const int64_t rest = seconds - days * kSecondsPerDay;
  hour = static_cast<int8_t>(rest / 3600);
  minute = static_cast<int8_t>(rest / 60 % 60);
  second = static_cast<int8_t>(rest % 60);
  microsecond = 0;

  const int64_t fullYear = YearOfDay(days);
  const int64_t dayOfYear = days - DaysBeforeYear(fullYear);
  const int32_t* daysBefore = kDaysBeforeMonth[IsLeapYear(fullYear)];
  int32_t m = 12;
  while (daysBefore[m - 1] > dayOfYear)
    --m;
  year = static_cast<int16_t>(fullYear);
  month = static_cast<uint8_t>(m);
  day = static_cast<int8_t>(dayOfYear - daysBefore[m - 1] + 1);
}

int32_t NDateTime::Compare(const NDateTime& other) const {
  const int64_t mine = ToMicroseconds();
  const int64_t theirs = other.ToMicroseconds();
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

NString NDateTime::TimeToText(bool withFraction) const {
  NFormat format(withFraction ? NString("{0:02}:{1:02}:{2:02}.{3}")
                              : NString("{0:02}:{1:02}:{2:02}"));
  return format.ArgInt(hour).ArgInt(minute).ArgInt(second).ArgInt(microsecond).GetText();
}

NString NDateTime::DateToText() const {
  return NFormat("{0:04}-{1:02}-{2:02}").ArgInt(year).ArgInt(month).ArgInt(day).GetText();
}

NString NDateTime::ToText() const {
  NString text = DateToText();
  text.Append(" ");
  return text.Append(TimeToText(false));
}

void NDateTime::TimeFromText(const NString& text) {
  hour = minute = second = 0;
  microsecond = 0;
  NFormatScanner("{0:02}:{1:02}:{2:02}.{3}", text)
      .NextInt8(hour)
      .NextInt8(minute)
      .NextInt8(second)
      .NextInt(microsecond);
}

void NDateTime::DateFromText(const NString& text) {
  year = 1980;
  // The month is read as a signed 8-bit value like the day; the bits are kept.
  int8_t monthRead = 1;
  day = 1;
  NFormatScanner("{0:04}-{1:02}-{2:02}", text).NextInt16(year).NextInt8(monthRead).NextInt8(day);
  month = static_cast<uint8_t>(monthRead);
}

void NDateTime::FromText(const NString& text) {
  NString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  const int32_t space = trimmed.FindNoCase(" ", 0); // a space has no case to ignore
  if (space < 0) NException::Raise("Invalid datetime format.");
  DateFromText(trimmed.Mid(0, space));
  TimeFromText(trimmed.Mid(space + 1, trimmed.Length() - space - 1));
}
