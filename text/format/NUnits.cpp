/*
 * Turns ratios, gains, frequencies, times, pan positions, phases and notes into short display
 * texts, and reads a frequency back from text. Formatters that vary their decimals choose them
 * from the magnitude, so the sign never affects the choice. Note functions work on a logarithmic
 * scale of semitones around A4, which is 440 Hz and note 69; the remainder by 12 picks the letter
 * and the quotient gives the octave. Nothing is kept between calls.
 */
#include "text/format/NUnits.h"

#include <cmath>
#include <cstring>

#include "core/containers/NRounding.h"
#include "text/format/NFormat.h"

namespace {

constexpr double kDecibelsPerNeper = 8.685889638065037;  // 20 / ln 10
// Multiplied by the natural logarithm of a frequency ratio, this gives semitones: 880 Hz against
// 440 Hz is ln 2 times this, or 12.
constexpr double kSemitonesPerNeper = 17.31234049066756; // 12 / ln 2
constexpr double kPerA4 = 0.0022727272727272726;         // 1 / 440 Hz
constexpr double kTiny = 1e-10;                          // treated as zero
constexpr int32_t kA4Note = 69;
// Notes are counted from 100 octaves below note 0, so that the remainders and
// quotients below stay non-negative.
constexpr int32_t kNoteOffset = 1200;

constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};

// A rounded whole number (ties to even), exact also beyond the int32 range.
NString WholeNumber(double value) {
  return NString::FromDouble(value, 0);
}

NString Decimal(int64_t value) {
  return NString::FromInt(value, 10, 0, u' ');
}

NString WithUnit(NString number, const NString& unit) {
  number.Append(unit);
  return number;
}

NString DegreeSign() {
  return NString(u"\u00B0");
}

NString NoteLetters(int32_t index) {
  const char* name = kNoteNames[index];
  return NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)));
}

// The name of a note counted from kNoteOffset (0 or more).
NString OffsetNoteName(int32_t offsetNote) {
  // 101 takes off the 100 octaves of the offset and one more, because note 0 lies in octave -1. A4
  // arrives as 1269: remainder 9 is "A", and 105 - 101 gives 4.
  return WithUnit(NoteLetters(offsetNote % 12), Decimal(offsetNote / 12 - 101));
}

// The nearest note counted from kNoteOffset and the deviation from it in
// cents (-50 to 50); false when the frequency has no note. NaN and infinite
// positions round to INT32_MIN and so have none either.
bool NearestNote(double hertz, int32_t& offsetNote, int32_t& cents) {
  // Keeps zero and negative values away from the logarithm. NaN passes this test and is caught by
  // the sign check after rounding.
  if (hertz <= 0) return false;
  const double position = kNoteOffset + kA4Note + kSemitonesPerNeper * std::log(hertz * kPerA4);
  offsetNote = RoundToInt32(position);
  if (offsetNote < 0) return false;
  // The deviation is taken from the unrounded position: 450 Hz lies at about 1269.39, so the note
  // is 1269 and the cents are 39.
  cents = RoundToInt32((position - offsetNote) * 100);
  return true;
}

NString PercentWith(const NString& coarse, const NString& fine, double ratio) {
  // Ratios below one percent get the finer pattern: 0.256 reads "25.6%", 0.0042 reads "0.42%".
  return NFormat(std::fabs(ratio) >= 0.01 ? coarse : fine).ArgDouble(ratio * 100).GetText();
}

// NaN when the gain has no level (below kTiny, negative or NaN).
double Decibels(double gain) {
  // The comparison is false for a NaN gain, so NaN needs no test of its own. The lowest gain that
  // passes, 1e-10, is -200 dB.
  return gain >= kTiny ? std::log(gain) * kDecibelsPerNeper : NAN;
}

NString DecibelDigits(double decibels) {
  // Gain 0.5 gives "-6.02", gain 0.3 gives "-10.5".
  return NString::FromDouble(decibels, std::fabs(decibels) >= 10 ? 1 : 2);
}

} // namespace

NString FormatPercent(double ratio) {
  return PercentWith("{0.1}%", "{0.2}%", ratio);
}

NString FormatPercentSigned(double ratio) {
  // The '+' flag marks positive values only; a negative number brings its own minus, and zero
  // stays bare.
  return PercentWith("{0+.1}%", "{0+.2}%", ratio);
}

NString FormatDecibels(double gain) {
  const double decibels = Decibels(gain);
  if (std::isnan(decibels)) return "silence";
  return WithUnit(DecibelDigits(decibels), " dB");
}

NString FormatDecibelNumber(double gain) {
  const double decibels = Decibels(gain);
  if (std::isnan(decibels)) return "-inf";
  return DecibelDigits(decibels);
}

NString FormatFrequency(double hertz) {
  const double a = std::fabs(hertz);
  if (a < 9.9999e-6) return "0 Hz";
  // The limits here and below sit just under powers of ten, so a value that rounding error left
  // slightly short of one is still printed in the format of that power.
  if (a >= 9999.9999999999) return WithUnit(NString::FromDouble(hertz * 0.001, 1), " kHz");
  if (a >= 999.9999999999) return WithUnit(WholeNumber(hertz), " Hz");
  // Fewer decimals as the value grows keep about four significant digits: 1.23456 gives "1.235
  // Hz", 123.456 gives "123.5 Hz".
  const int8_t decimals = a >= 99.9999999999  ? 1
                          : a >= 9.9999999999 ? 2
                          : a >= 0.9999999999 ? 3
                                              : 4;
  return WithUnit(NString::FromDouble(hertz, decimals), " Hz");
}

double ParseFrequency(const NString& text) {
  const double number = text.ToDouble();
  // The unit is found in any letter case; a text without it counts as hertz.
  return text.FindNoCase("kHz", 0) >= 0 ? number * 1000 : number;
}

NString FormatTime(double seconds) {
  const double a = std::fabs(seconds);
  if (a < kTiny) return "0 ms";
  const double milliseconds = seconds * 1000;
  // The limits are in seconds but the output is in milliseconds: 0.00123 falls under 0.01 and
  // reads "1.2 ms".
  const NString number = a < 0.0001  ? NString::FromDouble(milliseconds, 3)
                         : a < 0.001 ? NString::FromDouble(milliseconds, 2)
                         : a < 0.01  ? NString::FromDouble(milliseconds, 1)
                                     : WholeNumber(milliseconds);
  return WithUnit(number, " ms");
}

NString FormatMilliseconds(int64_t milliseconds, bool preferMilliseconds) {
  if (milliseconds == 0) return "0 s";
  NString text = milliseconds < 0 ? NString("-") : NString();
  // INT64_MIN has no positive counterpart, so it is raised by one before the negation, which would
  // otherwise overflow.
  const int64_t magnitude = milliseconds < 0 ? -std::max(milliseconds, -INT64_MAX) : milliseconds;
  const int32_t rest = static_cast<int32_t>(magnitude % 1000);
  // Whole seconds ignore the preference: 1500 reads "1500ms", but 2000 still reads "2 s".
  if (preferMilliseconds && rest != 0) return WithUnit(WithUnit(text, Decimal(magnitude)), "ms");
  text.Append(Decimal(magnitude / 1000));
  if (rest == 0) return WithUnit(text, " s");
  // The thousandths without trailing zeros: 500 gives ",5", 50 gives ",05".
  const char16_t fraction[4] = {u',', static_cast<char16_t>(u'0' + rest / 100),
                                static_cast<char16_t>(u'0' + rest / 10 % 10),
                                static_cast<char16_t>(u'0' + rest % 10)};
  // Counts the digits left once trailing zeros go: 250 keeps 2, 5 keeps all 3 as ",005".
  const int32_t digits = rest % 10 != 0 ? 3 : rest % 100 != 0 ? 2 : 1;
  return WithUnit(text, NString::FromUnits(fraction, 1 + digits));
}

NString FormatPanorama(double position) {
  if (std::fabs(position) < kTiny) return "center";
  if (position >= 0) return WithUnit(WholeNumber(position * 100), "% right");
  // The side is told by the word, so the number is negated to print without a minus: -0.3 reads
  // "30% left".
  return WithUnit(WholeNumber(-position * 100), "% left");
}

NString FormatPhase(double cycles) {
  // The leading 0 is literal text; the placeholder receives the degree sign.
  if (std::fabs(cycles) < kTiny) return NFormat("0{0} (0%)").Arg(DegreeSign()).GetText();
  return NFormat("{0}{1} ({2.1}%)")
      .Arg(WholeNumber(360 * cycles))
      .Arg(DegreeSign())
      .ArgDouble(cycles * 100)
      .GetText();
}

NString FormatNoteName(int32_t note) {
  // Floor division: notes below 0 keep a name from the table and an octave
  // that continues downwards.
  const int64_t octave = (static_cast<int64_t>(note) - (note < 0 ? 11 : 0)) / 12;
  // The index stays within 0 to 11 for negative notes too: note -1 has octave -1 and index 11,
  // giving "B-2". The 64-bit octave keeps the subtraction of 11 from overflowing near INT32_MIN.
  const int32_t index = static_cast<int32_t>(note - octave * 12);
  return WithUnit(NoteLetters(index), Decimal(octave - 1));
}

NString FrequencyToNoteName(double hertz) {
  if (hertz <= 0) return NString();
  const int32_t note = RoundToInt32(kA4Note + kSemitonesPerNeper * std::log(hertz * kPerA4));
  // Note -1200 is the lowest accepted; anything lower would give a negative offset note and index
  // outside the name table.
  if (note <= -kNoteOffset - 1) return NString();
  return OffsetNoteName(note + kNoteOffset);
}

NString FormatCents(double hertz) {
  int32_t offsetNote, cents;
  if (!NearestNote(hertz, offsetNote, cents)) return NString();
  return NFormat("{0+} cents").ArgInt(cents).GetText();
}

NString FormatNoteWithCents(double hertz) {
  int32_t offsetNote, cents;
  if (!NearestNote(hertz, offsetNote, cents)) return NString();
  // Splits the note as OffsetNoteName does, so 450 Hz reads "A4 (+39 cents)".
  return NFormat("{0}{1} ({2+} cents)")
      .Arg(NoteLetters(offsetNote % 12))
      .ArgInt(offsetNote / 12 - 101)
      .ArgInt(cents)
      .GetText();
}
