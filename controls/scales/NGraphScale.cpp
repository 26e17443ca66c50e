// The scale builders: subdivisions of a major step, integer, linear and time
// marks, and the fixed scales (logarithmic frequency, levels, one bar).

#include "controls/scales/NGraphScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NAxisRange.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

namespace {

// The tolerance is absolute: above about a million, neighbouring doubles lie farther apart than
// this, so IsWholeNumber then accepts exact whole numbers only.
constexpr double kTolerance = 1e-10;
// The most marks a builder makes: more than an axis of any screen has pixels.
constexpr int64_t kMaxMarks = 4096;
// Linear and time marks lie within this magnitude, where every whole number
// is still a double of its own.
constexpr double kLargestMark = 9007199254740992.0;
// ln(10) / 20: exp(dB * kDecibelToLn) is the linear gain of dB.
constexpr double kDecibelToLn = 0.11512925464970228;

// The order of the list is the preference, not the size of the divisor: 40 gives 5 although 8
// divides it too. For 1, or a prime above 5 such as 7, the result is 1 and the step stays
// undivided.
int32_t FirstDivisor(int32_t value) {
  for (int32_t divisor : {5, 6, 8, 4, 9, 3, 2})
    if (value % divisor == 0) return divisor;
  return 1;
}

// The level of value under a major step and its first two subdivisions.
int32_t LevelOf(int64_t value, int32_t majorStep, int32_t step1, int32_t step2) {
  // Coarse steps are tested first, because a multiple of majorStep is also a multiple of the finer
  // ones. With steps 100, 20 and 5, the value 200 has level 0, -40 level 1, 15 level 2 and 7 level
  // 3.
  if (value % majorStep == 0) return 0;
  if (value % step1 == 0) return 1;
  return value % step2 == 0 ? 2 : 3;
}

NString Decimal(int64_t value) {
  return NString::FromInt(value, 10, 0, u' ');
}

// step, or the multiple of it that keeps first..last within kMaxMarks marks.
int64_t BoundedStep(int64_t first, int64_t last, int64_t step) {
  // For 0..10000 in steps of 1 the count is 10001, which rounds up to a factor of 3, so the marks
  // fall on 0, 3, 6 and so on. The result can step over major values.
  const int64_t count = (last - first) / step + 1;
  return count <= kMaxMarks ? step : step * ((count + kMaxMarks - 1) / kMaxMarks);
}

// A mark's whole number, held to kLargestMark.
int64_t WholeMark(double value) {
  // The clamp comes before the cast, since converting a double beyond the range of int64_t is
  // undefined. Callers rule out NaN beforehand.
  return int64_t(std::nearbyint(std::clamp(value, -kLargestMark, kLargestMark)));
}

bool IsWholeNumber(double value) {
  return std::fabs(value - std::nearbyint(value)) < kTolerance;
}

// Below 1000 Hz the number without trailing zeros, from 1000 Hz kilohertz
// and "k": "1.5", "150", "1.5k", "20k".
NString FrequencyCaption(double hertz) {
  const bool kilo = hertz >= 1000;
  const double value = kilo ? hertz / 1000 : hertz;
  NString text =
      IsWholeNumber(value) ? Decimal(std::llround(value)) : NString::FromDouble(value, 1);
  return kilo ? text.Append(NString("k")) : text;
}

struct FrequencyRow {
  double hertz;
  int32_t level;
};

// 1, 1.5, 2, ... 9.5 in each decade from 1 Hz to 9.5 kHz, then the closing
// rows up to 20 kHz.
std::vector<FrequencyRow> FrequencyTable() {
  std::vector<FrequencyRow> rows;
  for (double decade : {1.0, 10.0, 100.0, 1000.0})
    for (int32_t halves = 2; halves < 20; ++halves) {
      const int32_t multiple = halves / 2;
      // Within a decade 1, 2 and 5 are major, the other whole multiples have level 1 and the
      // halves level 2: in the decade of 100, halves = 5 gives 250 Hz at level 2.
      const bool major = halves % 2 == 0 && (multiple == 1 || multiple == 2 || multiple == 5);
      rows.push_back({decade * halves / 2, halves % 2 != 0 ? 2 : major ? 0 : 1});
    }
  // The loop stops at 9.5 kHz, so 10 kHz is added here. The rows must stay in ascending order,
  // because AddFrequencyMarks stops at the first one above its maximum.
  for (FrequencyRow row : {FrequencyRow{10000, 0}, {12000, 2}, {15000, 2}, {18000, 2}, {20000, 0}})
    rows.push_back(row);
  return rows;
}

NString Silence() {
  return NString("silence");
}

NString DecibelCaption(int32_t decibels) {
  return NFormat(NString("{0} dB")).ArgInt(decibels).GetText();
}

} // namespace

NGraphScale::NGraphScale(double minimum, double maximum, int32_t majorStep, const NString& unit) {
  SetLinearRange(minimum, maximum, majorStep, unit);
}

NGraphScale::~NGraphScale() = default;

void NGraphScale::GetSubdivisions(int32_t majorStep, int32_t& step1, int32_t& step2,
                                  int32_t& markStep) {
  struct Fixed {
    int32_t major, step1, step2, markStep;
  };
  static constexpr Fixed kFixed[] = {{10, 2, 1, 1},   {12, 2, 1, 1},   {20, 5, 1, 1},
                                     {25, 5, 1, 1},   {50, 10, 2, 1},  {60, 20, 5, 1},
                                     {100, 20, 5, 1}, {180, 60, 10, 2}};
  // Below 10 every whole number gets a mark, and LevelOf then yields only 0 for multiples of
  // majorStep and 1 for the rest.
  if (majorStep < 10) {
    step1 = step2 = markStep = 1;
    return;
  }
  for (const Fixed& fixed : kFixed)
    if (fixed.major == majorStep) {
      step1 = fixed.step1;
      step2 = fixed.step2;
      markStep = fixed.markStep;
      return;
    }
  // Each step divides the one before it, so marks on a multiple of markStep can reach every
  // coarser step. A major step of 500 gives 100, 20 and 4.
  step1 = majorStep / FirstDivisor(majorStep);
  step2 = step1 / FirstDivisor(step1);
  markStep = step2 / FirstDivisor(step2);
}

void NGraphScale::SetPercentRange(int32_t minimum, int32_t maximum, int32_t majorStep) {
  SetIntegerMarks(minimum, maximum, majorStep, IntegerCaption::kPercent, false);
}

void NGraphScale::SetIntegerRange(int32_t minimum, int32_t maximum, int32_t majorStep) {
  SetIntegerMarks(minimum, maximum, majorStep, IntegerCaption::kNumber, false);
}

void NGraphScale::SetStepRange(int32_t first, int32_t end, int32_t majorStep) {
  SetIntegerMarks(first, end, majorStep, IntegerCaption::kNumber, true);
}

// Shared by the three integer builders. The old marks go before the arguments are checked, so a
// bad range leaves the scale empty. ClearMarks locks mLock again, so the lock must admit the
// thread that already holds it.
void NGraphScale::SetIntegerMarks(int32_t first, int32_t last, int32_t majorStep,
                                  IntegerCaption kind, bool closingMark) {
  NScopedLock lock(mLock, true, true);
  ClearMarks();
  if (last <= first || majorStep < 1) return;
  int32_t step1, step2, markStep;
  GetSubdivisions(majorStep, step1, step2, markStep);
  // Subtracting as doubles keeps a range wider than int32_t from overflowing; the 64-bit v
  // likewise lets the loop step past INT32_MAX and end.
  const double range = double(last) - first;
  const int64_t spacing = BoundedStep(first, last, markStep);
  for (int64_t v = first; closingMark ? v < last : v <= last; v += spacing) {
    NString text = Decimal(v);
    if (kind == IntegerCaption::kPercent) text.Append(NString("%"));
    AddMark(text, (v - first) / range, LevelOf(v, majorStep, step1, step2));
  }
  // For 1 up to 5 with a major step of 1, the marks 1 to 4 lie at 0, 0.25, 0.5 and 0.75, and this
  // one ends the axis.
  if (closingMark) AddMark(NString(), 1, 0);
}

void NGraphScale::SetLinearRange(double minimum, double maximum, int32_t majorStep,
                                 const NString& unit) {
  NScopedLock lock(mLock, true, true);
  ClearMarks();
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || majorStep < 1) return;
  if (!(minimum < maximum - kTolerance)) return;
  NString suffix;
  if (!unit.IsEmpty()) suffix.Append(NString(" ")).Append(unit);
  int32_t step1, step2, markStep;
  GetSubdivisions(majorStep, step1, step2, markStep);
  int64_t first = WholeMark(minimum);
  const int64_t last = WholeMark(maximum);
  // The remainder takes the sign of first, so -48 with a major step of 20 becomes -40. Starting on
  // a major step makes 0 reachable when markStep is above 1.
  if (first < 0 && last >= 0) first -= first % majorStep;
  const int64_t spacing = BoundedStep(first, last, markStep);
  for (int64_t v = first; v <= last; v += spacing) {
    NString text = Decimal(v);
    text.Append(suffix);
    // Positions are measured from the unrounded minimum, so a minimum of 0.4 puts its first mark,
    // 0, slightly below position 0.
    AddMark(text, (v - minimum) / (maximum - minimum), LevelOf(v, majorStep, step1, step2));
  }
}

void NGraphScale::SetTimeRange(double minimum, double maximum, double step, double end) {
  NScopedLock lock(mLock, true, true);
  ClearMarks();
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(step)) return;
  if (!(minimum < maximum) || !(step > 0)) return;
  // These bounds are checked first, so that the llround and int32_t conversions below stay in
  // range.
  const bool inMilliseconds = std::fabs(minimum * 1000) < kLargestMark &&
                              std::fabs(maximum * 1000) < kLargestMark && step * 1000 < INT32_MAX;
  if (inMilliseconds && IsWholeNumber(maximum * 1000) && IsWholeNumber(minimum * 1000) &&
      IsWholeNumber(step * 1000)) {
    const int64_t first = std::llround(minimum * 1000);
    const int32_t majorStep = int32_t(std::llround(step * 1000));
    const bool shortForm = std::llround(maximum * 1000) < 10001;
    // A given end replaces maximum as the end of the axis, while the caption form still follows
    // maximum. For 0 to 2 s with an end of 4 s, the mark at 500 ms lies at 0.125.
    const double stop = (end < kNoEnd && std::isfinite(end) ? end : maximum) * 1000;
    // A stop at or before the first mark leaves nothing to spread over.
    if (!(stop > first)) return;
    int32_t step1, step2, markStep;
    GetSubdivisions(majorStep, step1, step2, markStep);
    const int64_t last = WholeMark(stop);
    const int64_t spacing = BoundedStep(first, last, markStep);
    for (int64_t t = first; t <= last; t += spacing)
      AddMark(FormatMilliseconds(t, shortForm), (t - first) / (stop - first),
              LevelOf(t, majorStep, step1, step2));
    return;
  }
  // Times that are not whole milliseconds, such as a step of a third of a second, have no integer
  // subdivisions: every mark is major, and end plays no part.
  const double count = std::floor((maximum - minimum) / step) + 1;
  const double spacing = count <= kMaxMarks ? step : step * std::ceil(count / kMaxMarks);
  for (int64_t i = 0; i < kMaxMarks; ++i) {
    // Multiplying by the index, rather than adding spacing repeatedly, keeps rounding errors from
    // piling up.
    const double x = minimum + i * spacing;
    if (x > maximum) break;
    AddMark(FormatMilliseconds(WholeMark(x * 1000), true), (x - minimum) / (maximum - minimum), 0);
  }
}

void NGraphScale::ClearMarks(bool freeStorage) {
  NScopedLock lock(mLock, true, true);
  mMarks.clear();
  if (freeStorage) mMarks.shrink_to_fit();
}

int32_t NGraphScale::GetMarkCount() const {
  NScopedLock lock(mLock, true, true);
  return int32_t(mMarks.size());
}

NGraphScale::Mark NGraphScale::GetMark(int32_t index) const {
  NScopedLock lock(mLock, true, true);
  // A negative index turns into a huge size_t, so at() throws std::out_of_range for it as for one
  // past the end.
  return mMarks.at(size_t(index));
}

// Callers append in ascending position, because Layout treats the first and last marks of the list
// as the ends of the axis.
void NGraphScale::AddMark(double position, const NCaptionHandle& caption) {
  NScopedLock lock(mLock, true, true);
  if (mMarks.size() == mMarks.capacity()) mMarks.reserve(mMarks.size() + 1);
  Mark mark;
  mark.caption = caption;
  mark.position = position;
  mMarks.push_back(std::move(mark));
}

void NGraphScale::AddMark(const NString& text, double position, int32_t level) {
  Mark mark;
  mark.caption = NCaptionHandle(text, kCaptionFlags);
  mark.position = position;
  // The level is stored in an int8_t, so it is held to that type's non-negative range.
  mark.level = int8_t(std::clamp(level, 0, 127));
  mMarks.push_back(std::move(mark));
}

// The lock is held from clearing to the last mark, so a layout on another thread finds the old
// marks or the new ones, not a half-built list.
void NGraphScale::SetAxisRange(const NAxisRange& range) {
  NScopedLock lock(mLock, true, true);
  ClearMarks();
  if (!range.marks.empty()) {
    for (const NAxisRangeMark& mark : range.marks)
      AddMark(mark.text, mark.position, mark.level);
  } else if (range.logarithmic) {
    // Clamping keeps the int32_t conversion defined. A minimum that rounds to 0 leaves the scale
    // empty, since a logarithmic axis cannot start there.
    if (std::isfinite(range.min) && std::isfinite(range.max))
      AddFrequencyMarks(int32_t(std::clamp(std::nearbyint(range.min), 0.0, 1e9)),
                        int32_t(std::clamp(std::nearbyint(range.max), 0.0, 1e9)));
  } else {
    SetLinearRange(range.min, range.max, range.markCount, range.unit);
  }
}

void NGraphScale::AddFrequencyMarks(int32_t minimumHz, int32_t maximumHz) {
  if (minimumHz < 1 || maximumHz <= minimumHz) return;
  const double lnMinimum = std::log(double(minimumHz));
  const double lnRange = std::log(double(maximumHz)) - lnMinimum;
  for (const FrequencyRow& row : FrequencyTable()) {
    // Rows are chosen by rounded frequency but placed by the exact one. With a minimum of 2 Hz the
    // 1.5 Hz row rounds to 2 and is kept, at a position below 0.
    const double rounded = std::nearbyint(row.hertz);
    if (rounded < minimumHz) continue;
    if (rounded > maximumHz) break;
    AddMark(FrequencyCaption(row.hertz), (std::log(row.hertz) - lnMinimum) / lnRange, row.level);
  }
}

NLogFrequencyScale::NLogFrequencyScale(int32_t minimumHz, int32_t maximumHz) {
  AddFrequencyMarks(minimumHz, maximumHz);
}

NRootLevelScale::NRootLevelScale(int32_t topDecibels) {
  static constexpr int32_t kLevels[6] = {0, 2, 2, 1, 2, 2};
  AddMark(Silence(), 0, 0);
  // Levels follow the decibel value itself: multiples of 6 are major, the other multiples of 3
  // have level 1. With a top of 0, -40 dB lies at 0.1. A top below -120 leaves only the silence
  // mark.
  for (int32_t v = -120; v <= topDecibels; ++v)
    AddMark(DecibelCaption(v), std::sqrt(std::exp((v - topDecibels) * kDecibelToLn)),
            kLevels[std::abs(v) % 6]);
}

// Here levels count from the top, not from 0 dB: with a top of 0, -23 dB is still major, -24 dB
// has level 1 and -90 dB level 3.
NAmplitudeLevelScale::NAmplitudeLevelScale(int32_t topDecibels) {
  AddMark(Silence(), 0, 0);
  for (int32_t v = -90; v <= topDecibels; ++v)
    AddMark(DecibelCaption(v), std::exp((v - topDecibels) * kDecibelToLn),
            std::min(std::abs(topDecibels - v) / 24, 100));
}

NBarScale::NBarScale() {
  for (int32_t beat = 1; beat <= 4; ++beat) {
    const double start = (beat - 1) / 4.0;
    AddMark(Decimal(beat), start, 0);
    for (int32_t sixteenth = 2; sixteenth <= 4; ++sixteenth) {
      NString text = Decimal(beat);
      text.Append(NString(".")).Append(Decimal(sixteenth));
      // A sixteenth is 0.0625 of the bar, so "2.3" lies at 0.25 + 2 * 0.0625 = 0.375.
      AddMark(text, start + (sixteenth - 1) * 0.0625, 1);
    }
  }
  AddMark(NString(), 1, 0);
}
