/*
 * Checks the formatters that turn levels, frequencies, times, pan positions, phases and note
 * numbers into text, and the parser that reads a frequency back. Most tests pass a table of inputs
 * and exact strings to ExpectCases, which runs one formatter over it, so the number of decimals,
 * the sign and the spacing are all part of the contract. The last two tests change the thread's
 * rounding mode and the process locale, and must put them back because later tests share them.
 */
#include "text/format/NUnits.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestText.h"

namespace {

// NaN compares false with everything, so a formatter that merely tests for input <= 0 would let it
// through to the logarithm.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Case {
  double input;
  const char* expected; // as Printable shows it
};

// The comparison is of whole strings and does not stop at a mismatch, so one run reports every
// wrong row with its input. Formatters with another signature, such as FormatMilliseconds, need
// their own loop.
void ExpectCases(NString (*format)(double), const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(Printable(format(c.input)), c.expected) << "input " << c.input;
}

// The input is a fraction. Two decimals are expected below 1 percent in magnitude and one from
// there on: 0.0099 gives 0.99%, 0.01 gives 1.0%.
TEST(NUnits, Percent) {
  ExpectCases(FormatPercent, {{0.5, "50.0%"},
                              {0.001, "0.10%"},
                              {0.01, "1.0%"},
                              {0.0099, "0.99%"},
                              {-0.25, "-25.0%"},
                              {-0.005, "-0.50%"},
                              {0, "0.00%"},
                              {1.5, "150.0%"}});
  // Zero takes no plus sign, even in the signed form.
  ExpectCases(FormatPercentSigned,
              {{0.25, "+25.0%"}, {0.001, "+0.10%"}, {-0.25, "-25.0%"}, {0, "0.00%"}});
}

TEST(NUnits, Decibels) {
  // The number of decimals follows the value before rounding: exactly -10 prints one decimal,
  // while a value just above -10 still prints two and so reads -10.00.
  const double minus10dB = std::pow(10.0, -0.5); // ln of it times 20 / ln 10 is exactly -10
  ExpectCases(FormatDecibels, {{1, "0.00 dB"},
                               {0.5, "-6.02 dB"},
                               {0.01, "-40.0 dB"},
                               {2, "6.02 dB"},
                               {10, "20.0 dB"},
                               {minus10dB, "-10.0 dB"},
                               {0.31622776601683805, "-10.00 dB"}, // a hair above -10 dB
                               {1e-10, "-200.0 dB"},
                               {0, "silence"},
                               {9.9e-11, "silence"},
                               {-1, "silence"},
                               {kNaN, "silence"}});
  // The bare number has no word for silence; zero, negative and NaN gains give -inf instead.
  ExpectCases(FormatDecibelNumber,
              {{0.5, "-6.02"}, {0.01, "-40.0"}, {0, "-inf"}, {-0.5, "-inf"}, {kNaN, "-inf"}});
}

// Decimals shrink as the value grows, from four below 1 Hz to none from 1000 Hz, and kHz takes
// over above that. Values a rounding error below a step, such as 0.99999999995, must already print
// in the form of the step, 1.000 and not 1.0000.
TEST(NUnits, Frequency) {
  ExpectCases(FormatFrequency, {{0, "0 Hz"},
                                {9.9e-6, "0 Hz"},
                                {0.5, "0.5000 Hz"},
                                {1, "1.000 Hz"},
                                {0.99999999995, "1.000 Hz"},
                                {12.5, "12.50 Hz"},
                                {440, "440.0 Hz"},
                                {-440, "-440.0 Hz"},
                                {999.99999999995, "1000 Hz"},
                                {1234.5, "1234 Hz"}, // ties to even
                                {1235.5, "1236 Hz"},
                                {9999.4, "9999 Hz"},
                                {12345, "12.3 kHz"},
                                {-12345, "-12.3 kHz"},
                                {22050, "22.1 kHz"}});
}

TEST(NUnits, ParseFrequency) {
  // Either a comma or a point is accepted as the decimal mark, and the unit is matched without
  // regard to case.
  EXPECT_DOUBLE_EQ(ParseFrequency("2,5 KHZ"), 2500);
  EXPECT_DOUBLE_EQ(ParseFrequency("440 Hz"), 440);
  EXPECT_DOUBLE_EQ(ParseFrequency("12.3 kHz"), 12300);
  EXPECT_DOUBLE_EQ(ParseFrequency(u"1.5 khz"), 1500);
  EXPECT_DOUBLE_EQ(ParseFrequency("kHz"), 0); // no leading number
  // Round trip of the printed forms.
  EXPECT_DOUBLE_EQ(ParseFrequency(FormatFrequency(440)), 440);
  // The round trip is exact because 12000 prints as 12.0 kHz and loses nothing; 12345 would come
  // back as 12300.
  EXPECT_DOUBLE_EQ(ParseFrequency(FormatFrequency(12000)), 12000);
}

// Input is in seconds, output in milliseconds. 0.0625 s is exactly 62.5 ms in binary, so it is a
// true tie and goes to the even 62. Tiny values of either sign print a plain 0 without a minus.
TEST(NUnits, Time) {
  ExpectCases(FormatTime, {{0.25, "250 ms"},
                           {0.005, "5.0 ms"},
                           {0.0005, "0.50 ms"},
                           {0.00005, "0.050 ms"},
                           {2.5, "2500 ms"},
                           {0.0625, "62 ms"}, // ties to even
                           {-0.25, "-250 ms"},
                           {1e-11, "0 ms"},
                           {-1e-11, "0 ms"},
                           {5e6, "5000000000 ms"}}); // beyond the int32 range
}

// Whole seconds print as seconds whatever the flag says. Otherwise the flag picks plain
// milliseconds, and without it the seconds get a decimal comma and no unit. The remainder is
// padded to three digits before trailing zeros go: 1050 leaves 050, hence 1,05, and 1005 stays
// 1,005.
TEST(NUnits, Milliseconds) {
  struct MsCase {
    int32_t milliseconds;
    bool prefer;
    const char* expected;
  };
  const MsCase cases[] = {
      {0, false, "0 s"},
      {0, true, "0 s"},
      {2000, false, "2 s"},
      {2000, true, "2 s"},
      {1500, true, "1500ms"},
      {1500, false, "1,5"},
      {1050, false, "1,05"},
      {1005, false, "1,005"},
      {1230, false, "1,23"},
      {1234, false, "1,234"},
      {250, false, "0,25"},
      {7, false, "0,007"},
      {7, true, "7ms"},
      {-1500, false, "-1,5"},
      {-1500, true, "-1500ms"},
      {-3000, false, "-3 s"},
      {INT32_MIN, false, "-2147483,648"},
  };
  // INT32_MIN is in the table because its magnitude does not fit in an int32, so negating it in
  // that type would overflow.
  for (const MsCase& c : cases)
    EXPECT_EQ(Printable(FormatMilliseconds(c.milliseconds, c.prefer)), c.expected)
        << c.milliseconds << (c.prefer ? " preferring ms" : "");
}

// The center is decided by a tolerance on the input, not by the rounded percentage: 1e-11 is
// center, but 0.001 keeps its side although it rounds to 0%.
TEST(NUnits, Panorama) {
  ExpectCases(FormatPanorama, {{0.5, "50% right"},
                               {-0.25, "25% left"},
                               {1, "100% right"},
                               {-1, "100% left"},
                               {1e-11, "center"},
                               {-1e-11, "center"},
                               {0.125, "12% right"}, // ties to even
                               {0.001, "0% right"}});
}

// A full turn is 1. The degree sign appears as an escape since the strings are compared in
// Printable's form. Degrees and percent round separately: 0.001 is 0.36 degrees, shown as 0, and
// 0.1%.
TEST(NUnits, Phase) {
  ExpectCases(FormatPhase, {{0, "0\\u00B0 (0%)"},
                            {1e-11, "0\\u00B0 (0%)"},
                            {0.25, "90\\u00B0 (25.0%)"},
                            {-0.5, "-180\\u00B0 (-50.0%)"},
                            {1, "360\\u00B0 (100.0%)"},
                            {0.001, "0\\u00B0 (0.1%)"}});
}

// The octave is the note divided by 12, rounded down, minus 1. Truncating division would break
// negative notes: -13 must give -2 with remainder 11, so B-3. INT32_MIN gives -178956971 with
// remainder 4, hence E-178956972.
TEST(NUnits, NoteName) {
  struct NoteCase {
    int32_t note;
    const char* expected;
  };
  const NoteCase cases[] = {
      {60, "C4"},
      {69, "A4"},
      {0, "C-1"},
      {127, "G9"},
      {61, "C#4"},
      {11, "B-1"},
      {12, "C0"},
      {-1, "B-2"},
      {-12, "C-2"},
      {-13, "B-3"},
      {-7, "F-2"},
      {INT32_MIN, "E-178956972"},
      {INT32_MAX, "G178956969"},
  };
  for (const NoteCase& c : cases)
    EXPECT_EQ(Printable(FormatNoteName(c.note)), c.expected) << "note " << c.note;
}

// The nearest semitone wins. The border between A4 and A#4 lies at 440 * 2^(1/24), about 452.9 Hz,
// which 452 and 453.5 enclose. Input without a usable note yields an empty text.
TEST(NUnits, FrequencyToNoteName) {
  ExpectCases(FrequencyToNoteName, {{440, "A4"},
                                    {261.6256, "C4"},
                                    {8.1758, "C-1"},
                                    {466.16, "A#4"},
                                    {452, "A4"},    // below the quarter tone
                                    {453.5, "A#4"}, // above it
                                    {4186.01, "C8"},
                                    {0.5, "C-5"},
                                    {0, ""},
                                    {-440, ""},
                                    {1e-300, ""}, // more than 100 octaves under C-1
                                    {kNaN, ""},
                                    {kInfinity, ""}});
}

// Cents count from the nearest note, not from A4: 445 Hz is 19.56 cents above A4 and shows +20,
// while 466.16 Hz is almost exactly A#4 and shows 0 without a sign.
TEST(NUnits, CentsAndNoteWithCents) {
  const double sharp12 = 440 * std::pow(2.0, 12 / 1200.0);
  const double flat5 = 440 * std::pow(2.0, -5 / 1200.0);
  ExpectCases(FormatCents, {{440, "0 cents"},
                            {sharp12, "+12 cents"},
                            {flat5, "-5 cents"},
                            {445, "+20 cents"},
                            {466.16, "0 cents"},
                            {0, ""},
                            {-1, ""},
                            {kNaN, ""}});
  ExpectCases(FormatNoteWithCents, {{445, "A4 (+20 cents)"},
                                    {440, "A4 (0 cents)"},
                                    {flat5, "A4 (-5 cents)"},
                                    {261.6256, "C4 (0 cents)"},
                                    {8.1758, "C-1 (0 cents)"},
                                    {0, ""},
                                    {1e-300, ""},
                                    {kInfinity, ""}});
}

// A host may leave another rounding mode set on the thread that calls us.
TEST(NUnits, NotesIgnoreTheRoundingMode) {
  const int saved = std::fegetround();
  // Each mode would spoil some row if rounding followed it: 452 Hz is note 69.47 and would go up
  // to A#4, and 466.16 Hz is a hair under note 70 and would drop to A4.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    ExpectCases(FrequencyToNoteName, {{440, "A4"}, {452, "A4"}, {453.5, "A#4"}, {466.16, "A#4"}});
    ExpectCases(FormatCents, {{440, "0 cents"}, {445, "+20 cents"}, {466.16, "0 cents"}});
  }
  // Reached even after a mismatch, because the checks above are not fatal.
  std::fesetround(saved);
}

// Decimal points stay '.' under a locale that writes ','.
TEST(NUnits, NumbersIgnoreTheProcessLocale) {
  // Copied into a string because the next setlocale call may overwrite the buffer the pointer
  // refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
                        std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
  // Leaving here needs no restore: a setlocale call that fails changes nothing.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(Printable(FormatDecibels(0.5)), "-6.02 dB");
  EXPECT_EQ(Printable(FormatFrequency(440)), "440.0 Hz");
  EXPECT_EQ(Printable(FormatPercent(0.5)), "50.0%");
  EXPECT_DOUBLE_EQ(ParseFrequency("2.5 kHz"), 2500);
  std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
