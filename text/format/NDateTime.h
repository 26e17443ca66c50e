#pragma once
// A calendar date and time of day with microseconds, in the proleptic Gregorian
// calendar and without a time zone of its own (file times arrive in UTC).
// Moments are compared through their count of microseconds since
// 0001-01-01 00:00:00. Its text form is "2024-01-29 07:05:09".
//
// No field is range-checked: a month outside 1 to 12 counts as the nearest one,
// every other field enters the arithmetic as it stands.

#include <cstdint>

#include "text/strings/NString.h"

struct NDateTime {
  // The time part.
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t microsecond = 0;
  // The date part.
  int16_t year = 1;
  uint8_t month = 1;
  int8_t day = 1;

  // Microseconds since 0001-01-01 00:00:00 (day 0).
  int64_t ToMicroseconds() const;
  // Sets every field from seconds since 0001-01-01 00:00:00; the microsecond
  // becomes 0. ToMicroseconds gives seconds * 1000000 back for every count whose
  // year fits the 16-bit field, negative counts included; a later year wraps.
  void FromSeconds(int64_t seconds);
  // -1 when this moment is earlier than other, 1 when later, 0 when equal.
  int32_t Compare(const NDateTime& other) const;

  // "07:05:09", or with the fraction "07:05:09.250": the microsecond count is
  // printed unpadded, so 5 microseconds read ".5".
  NString TimeToText(bool withFraction) const;
  // "2024-01-29".
  NString DateToText() const;
  // The date, one space, the time without fraction.
  NString ToText() const;

  // Each reads one part by NFormatScanner's rules and leaves the other part
  // alone. The time part starts from 00:00:00.0 and the date part from
  // 1980-01-01; the fields the text does not reach keep those values.
  void TimeFromText(const NString& text);
  void DateFromText(const NString& text);
  // Reads the date before the first space and the time after it, once the
  // text is trimmed of units up to 32 at both ends. Raises NException
  // "Invalid datetime format." when the trimmed text holds no space.
  void FromText(const NString& text);
};

static_assert(sizeof(NDateTime) == 12);
