/*
 * Implements one ranged number for integers and decimals, choosing the arithmetic per T at compile
 * time. A position in 0..1 passes through Unshape and is scaled into min..max; the way back scales
 * first and then applies Shape, so derived classes can bend the travel without touching the range
 * code. Most changes write the variable and then call Validate, which is what keeps it inside the
 * range. Display texts go through the hooks FormatNumber and ReadNumber, while GetText and SetText
 * bypass them. UpdateRange replaces the steps, so explicit steps must be set after it.
 */
#include "params/values/NValueRanged.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/containers/NRounding.h"
#include "core/containers/NVariant.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueFormat.h"

namespace {

// One fine step and the derived inc: 1/4000 of the range.
constexpr double kStepFraction = 0.00025;
// Beyond this an acceleration cannot make a step of any integer inc larger;
// a 64-bit inc shifted this far still fits in 128 bits.
constexpr int32_t kMaxAcceleration = 64;

// NaN counts as below the range.
double Clamp01(double value) {
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

// Integer spans, offsets and steps are exact in 128 bits: an int64 range may
// span more than int64 holds, and a double holds only 53 bits of a value.
using WideInt = __int128;

template <class T>
T SaturateWide(WideInt value) {
  // The limits are compared in the wide type, because casting to T first would already lose the
  // overflow.
  if (value < WideInt(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (value > WideInt(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// A whole double as a wide integer, limited far beyond any 64-bit value so
// that sums with one cannot overflow; NaN gives the low limit.
WideInt WholeToWide(double value) {
  constexpr double kLimit = 0x1p100;
  if (!(value > -kLimit)) return -(WideInt(1) << 100);
  if (value >= kLimit) return WideInt(1) << 100;
  return static_cast<WideInt>(value);
}

template <class T>
WideInt WideSpan(T min, T max) {
  return WideInt(max) - WideInt(min);
}

// Integers saturate instead of wrapping; a NaN gives T's lowest value.
template <class T>
T Read(const NVariant& value) {
  if constexpr (std::is_integral_v<T>) {
    // A double 3.5 rounds to 4, while the text "3.5" stops at the point and gives 3.
    switch (value.GetType()) {
    case NVariant::kFloat:
    case NVariant::kDouble:
      return SaturateToInt<T>(RoundHalfEven(value.ToDouble()));
    case NVariant::kText:
      return SaturateToInt<T>(ReadLeadingInteger(value.ToString()));
    default:
      return SaturateToInt<T>(value.ToInt64());
    }
  } else {
    return static_cast<T>(value.ToDouble());
  }
}

// Reads the attribute named key into target when the element has it.
template <class T>
bool ReadAttribute(NXmlElement& element, const NXmlKey& key, T& target) {
  // The keyless GetAttribute relies on this HasAttribute call having just found the key. Without
  // the attribute, target keeps its value, so callers can pass a member that holds its default.
  if (!element.HasAttribute(key)) return false;
  target = Read<T>(element.GetAttribute());
  return true;
}

} // namespace

template <class T>
NValueRanged<T>::NValueRanged(const NValueRef<T>& variable, T min, T max)
    : mVariable(variable), mMin(min), mMax(max), mInc(1), mMaxInc(10) {
  // An own variable that nobody assigned starts from zero whatever its literal held; this must
  // come before the value is read below.
  if (mVariable.IsOwn() && !mVariable.assigned) mVariable.literal = T{};
  mDefault = mVariable.Get();
  // During construction this runs the Validate of this class, even when a derived class overrides
  // it.
  Validate();
  // Decimals replace the steps 1 and 10 by fractions of the range: 0..200 gives inc 0.05 and
  // maxinc 0.5. An empty or reversed range falls back to 1 and 10, so stepping never gets a zero
  // or negative inc here.
  if constexpr (!kInteger) {
    const double inc = (max - min) * kStepFraction;
    mInc = inc > 0 ? static_cast<T>(inc) : T(1);
    mMaxInc = 10 * mInc;
  }
}

template <class T>
T NValueRanged<T>::Limit(double value) {
  if constexpr (kInteger)
    return SaturateToInt<T>(value);
  else
    return static_cast<T>(value);
}

// Ignores mFormat, so a display format with a unit or a prefix does not get into this text.
template <class T>
NString NValueRanged<T>::GetText() const {
  if constexpr (kInteger)
    return NString::FromInt(GetValue(), 10, 0, u' ');
  else
    return NString::FromDouble(GetValue(), std::is_same_v<T, float> ? 8 : 10);
}

// A text without digits reads as 0 for integers and is then clamped, so a range 5..10 ends at 5.
template <class T>
void NValueRanged<T>::SetText(const NString& text) {
  if constexpr (kInteger)
    mVariable.Set(SaturateToInt<T>(ReadLeadingInteger(text)));
  else
    mVariable.Set(static_cast<T>(text.ToDouble()));
  Validate();
}

template <class T>
bool NValueRanged<T>::ResetToDefault() {
  return AssignValue(mDefault);
}

template <class T>
bool NValueRanged<T>::IsDefault() const {
  if constexpr (kInteger)
    return GetValue() == mDefault;
  else
    return std::fabs(GetValue() - mDefault) < kTolerance;
}

template <class T>
void NValueRanged<T>::ReadSettings(NXmlElement& element) {
  ReadId(element);
  // The range is read first, but nothing is clamped until UpdateRange, when default and value are
  // in place too.
  ReadAttribute(element, "min", mMin);
  ReadAttribute(element, "max", mMax);
  const bool hasDefault = ReadAttribute(element, "default", mDefault);
  if (hasDefault) mVariable.Set(mDefault);
  T value{};
  if (ReadAttribute(element, "value", value)) {
    mVariable.Set(value);
    if (!hasDefault) mDefault = value;
  }
  if (element.HasAttribute("format")) element.GetAttribute().ToText(mFormat);
  // Derives new steps from the range just read. It has to run before "inc" and "maxinc" are read,
  // or it would overwrite them.
  UpdateRange();
  ReadAttribute(element, "inc", mInc);
  // Keeps maxinc from cutting an explicit inc: for integers 0..100 the derived maxinc is 10, so
  // inc 20 alone raises it to 20.
  if (!ReadAttribute(element, "maxinc", mMaxInc)) mMaxInc = std::max(mMaxInc, mInc);
}

template <class T>
const NValueTypeInfo& NValueRanged<T>::GetTypeInfo() const {
  return kInteger ? NValueTypeInfo::Integer() : NValueTypeInfo::Decimal();
}

template <class T>
NString NValueRanged<T>::FormatValue() const {
  return FormatNumber(GetValue());
}

template <class T>
bool NValueRanged<T>::SetValueText(const NString& text) {
  T value{};
  if (!ReadNumber(text, value)) return false;
  return AssignValue(value);
}

template <class T>
void NValueRanged<T>::Validate() {
  // The maximum is tested first, so a range with min above max ends at min. A value inside the
  // range is not written.
  T variable = mVariable.Get();
  if (variable > mMax) {
    variable = mMax;
    mVariable.Set(variable);
  }
  if (!(variable >= mMin)) mVariable.Set(mMin); // NaN too
}

// With inc 1 and maxinc 10, acceleration 2 gives a step of 4, and acceleration 4 would give 16 but
// is held at 10; a count of -3 then moves by -30. The result compares the clamped value, so a step
// up from the maximum returns false.
template <class T>
bool NValueRanged<T>::Step(int32_t count, int32_t acceleration) {
  const T before = mVariable.Get();
  if constexpr (kInteger) {
    // inc shifted left, at most maxinc; its product with count is exact, the
    // step being limited to 2^64 first.
    const int32_t shift = std::clamp(acceleration, 0, kMaxAcceleration);
    const WideInt limit = WideInt(1) << 64;
    const WideInt step =
        std::clamp(std::min(WideInt(mInc) << shift, WideInt(mMaxInc)), -limit, limit) * count;
    if (step != 0) mVariable.Set(SaturateWide<T>(WideInt(before) + step));
  } else {
    const double step = std::min(std::ldexp(double(mInc), acceleration), double(mMaxInc)) * count;
    mVariable.Set(static_cast<T>(before + step));
  }
  // A zero integer step writes nothing above, so the flag is set here for every step.
  mVariable.assigned = 1;
  Validate();
  return mVariable.Get() != before;
}

// Moves by inc without acceleration or maxinc. Integers pass the count through FineStepCount
// first, while decimals use it as it is.
template <class T>
bool NValueRanged<T>::StepFine(int32_t count) {
  const T before = mVariable.Get();
  if constexpr (kInteger)
    mVariable.Set(SaturateWide<T>(WideInt(before) + WideInt(FineStepCount(count)) * mInc));
  else
    mVariable.Set(static_cast<T>(double(before) + double(count) * double(mInc)));
  Validate();
  return mVariable.Get() != before;
}

template <class T>
bool NValueRanged<T>::StepFineInPositions(int32_t count) {
  // Steps in travel rather than in value, so a curve changes how much one count is worth. Without
  // a curve, one count in 0..200 adds 0.05.
  return SetNormalized(Clamp01(GetNormalized() + count * kStepFraction));
}

template <class T>
double NValueRanged<T>::Normalize(double value) const {
  // Both ends are widened before subtracting, so a small T cannot overflow. In -10..30 the value 0
  // gives 10 / 40 = 0.25 before Shape.
  const double span = double(mMax) - double(mMin);
  if (span == 0) return 0; // an empty range has only the position 0
  return Shape(Clamp01((value - double(mMin)) / span));
}

template <class T>
double NValueRanged<T>::GetNormalized() const {
  // Guards the division below against a zero span.
  if (mMax == mMin) return 0;
  if constexpr (kInteger) {
    // The offset from min is exact, also where the value itself is not a double.
    const double span = double(WideSpan(mMin, mMax));
    return Shape(Clamp01(double(WideInt(GetValue()) - WideInt(mMin)) / span));
  } else {
    return Normalize(double(GetValue()));
  }
}

template <class T>
double NValueRanged<T>::GetQuantizedNormalized() const {
  const double position = GetNormalized();
  const int32_t steps = GetStepCount();
  // Five steps make four intervals: position 0.3 becomes 1.2, rounds to 1 and returns 0.25.
  // Integers already lie on whole values and skip this.
  if (kInteger || steps < 2) return position;
  const double intervals = steps - 1;
  return RoundHalfEven(position * intervals) / intervals;
}

template <class T>
bool NValueRanged<T>::SetNormalized(double position) {
  const T value = ValueAt(position);
  // Set even when the position gives the value already held, where the write below is skipped.
  mVariable.assigned = 1;
  // Written as a negated equality so that a NaN in the variable counts as different and gets
  // replaced.
  const bool differs = !(mVariable.Get() == value);
  if (differs) mVariable.Set(value);
  Validate();
  return differs;
}

// Shows what a position would select without changing the variable.
template <class T>
NString NValueRanged<T>::GetDisplayText(double position) const {
  return FormatNumber(ValueAt(position));
}

template <class T>
double NValueRanged<T>::ParseDisplayText(const NString& text) const {
  T value{};
  // A text that cannot be read gives 0, the position where the range starts.
  if (!ReadNumber(text, value)) return 0;
  return Normalize(double(value));
}

template <class T>
double NValueRanged<T>::GetNormalizedOrigin() const {
  // mOrigin is a position before shaping, not a value, so it does not go through Normalize.
  return Shape(mOrigin);
}

template <class T>
int32_t NValueRanged<T>::GetItemCount() const {
  if constexpr (kInteger)
    return SaturateWide<int32_t>(WideSpan(mMin, mMax) + 1);
  else
    return 0;
}

template <class T>
void NValueRanged<T>::UpdateRange() {
  Validate();
  const double span = double(mMax) - double(mMin);
  if constexpr (kInteger) {
    // 0..21000 gives 5.25 and so inc 5 and maxinc 50. For 0..127 the fraction is below 1 and would
    // give a step of 0, so inc is lifted to 1.
    mInc = std::max<T>(1, SaturateToInt<T>(span * kStepFraction));
    mMaxInc = SaturateToInt<T>(10.0 * mInc);
  } else {
    const double inc = span * kStepFraction;
    mInc = inc > 0 ? static_cast<T>(inc) : T(1);
    mMaxInc = 10 * mInc;
  }
}

// Integers compute in ValueAt and decimals here, each calling the other only for the opposite
// kind, so they do not recurse. An override of this method therefore changes ValueAt for decimals
// but not for integers.
template <class T>
double NValueRanged<T>::Denormalize(double position) const {
  if constexpr (kInteger)
    return double(ValueAt(position));
  else
    return static_cast<T>(mMin + (double(mMax) - double(mMin)) * Unshape(position));
}

template <class T>
T NValueRanged<T>::ValueAt(double position) const {
  if constexpr (kInteger) {
    // Rounded half up, added to min exactly.
    const double offset = std::trunc(double(WideSpan(mMin, mMax)) * Unshape(position) + 0.5);
    return SaturateWide<T>(WideInt(mMin) + WholeToWide(offset));
  } else {
    return Limit(Denormalize(position));
  }
}

// Works in place: the positions in block are replaced by values. Integer types are not rounded
// here, unlike in ValueAt.
template <class T>
void NValueRanged<T>::DenormalizeBlock(double* block, int32_t count) const noexcept {
  UnshapeBlock(block, count);
  gSimdKernels.VecScaleOffsetD(block, block, count, double(mMax) - double(mMin), double(mMin));
}

template <class T>
void NValueRanged<T>::DenormalizeBlockFloat(float* block, int32_t count) const noexcept {
  UnshapeBlockFloat(block, count);
  // The span is taken in double and narrowed once, so large ends do not lose precision before the
  // subtraction.
  gSimdKernels.VecScaleOffset(block, block, count, float(double(mMax) - double(mMin)), float(mMin));
}

template <class T>
NString NValueRanged<T>::FormatNumber(T value) const {
  if constexpr (kInteger) {
    // A format that cannot be applied yields an empty text, not the plain number.
    if (!mFormat.IsEmpty()) return FormatInteger(mFormat, value);
    return NString::FromInt(value, 10, 0, u' ');
  } else {
    if (!mFormat.IsEmpty()) return FormatDouble(mFormat, value);
    return NString::FromDouble(value, 4);
  }
}

// Only a set format can fail, and value then stays untouched. Without one, "abc" reads as 0 for
// integers. A number too large for an integer T is limited, so 300 becomes 127 for int8_t.
template <class T>
bool NValueRanged<T>::ReadNumber(const NString& text, T& value) const {
  if constexpr (kInteger) {
    int64_t number = 0;
    if (mFormat.IsEmpty())
      number = ReadLeadingInteger(text);
    else if (!ScanInteger(mFormat, text, number))
      return false;
    value = SaturateToInt<T>(number);
  } else {
    double number = 0;
    if (mFormat.IsEmpty())
      number = text.ToDouble();
    else if (!ScanDouble(mFormat, text, number))
      return false;
    value = static_cast<T>(number);
  }
  return true;
}

template <class T>
bool NValueRanged<T>::AssignValue(T value) {
  const T before = mVariable.Get();
  mVariable.Set(value);
  Validate();
  // Assigning 15 in 0..10 while the variable is 10 clamps back to 10 and returns false.
  return !(mVariable.Get() == before);
}

// The bodies exist only in this source and the header declares these instantiations extern, so a
// further T needs a line in both places.
template class NValueRanged<int64_t>;
template class NValueRanged<int32_t>;
template class NValueRanged<int16_t>;
template class NValueRanged<int8_t>;
template class NValueRanged<double>;
template class NValueRanged<float>;
