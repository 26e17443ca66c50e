// The texts of a multiparameter's value and their parse, the step count and
// the captions the editor shows.

#include <algorithm>
#include <cmath>

#include "core/module/NFrameworkState.h"
#include "core/containers/NRounding.h"
#include "multiparams/NInvertCurve.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"
#include "text/strings/TextMatchScore.h"

namespace {

// Serves as the tolerance between normalized values, as the width at which the bisection stops,
// and as the floor for numbers that go into a ratio or logarithm.
constexpr double kTiny = 1e-10;

// Releases a display or parse flag however the conversion leaves.
class FlagHold {
public:
  // Tries once to take the flag from 0 to 1 and does not wait. A nested or concurrent attempt
  // finds 1 there, and the caller learns from Held() that it must take its fallback.
  explicit FlagHold(std::atomic<int32_t>& flag) : mFlag(flag) {
    int32_t expected = 0;
    mHeld = flag.compare_exchange_strong(expected, 1);
  }
  ~FlagHold() {
    // Only the holder resets the flag. If a failed attempt did so as well, it would open the flag
    // while the first conversion is still running.
    if (mHeld) mFlag.store(0);
  }
  FlagHold(const FlagHold&) = delete;
  FlagHold& operator=(const FlagHold&) = delete;
  bool Held() const { return mHeld; }

private:
  std::atomic<int32_t>& mFlag;
  bool mHeld = false;
};

// A sign or digit must come first, so ".5" does not count as numeric even though UnitOf accepts
// points.
bool StartsNumeric(const NString& text) {
  if (text.IsEmpty()) return false;
  const char16_t unit = text.UnitAt(0);
  return (unit >= '0' && unit <= '9') || unit == '-' || unit == '+';
}

// What follows the leading run of digits, signs and points (a unit).
NString UnitOf(const NString& text) {
  // The space stays with the unit: "12.5 dB" gives " dB", which can be appended to a new number
  // without adding one.
  int32_t i = 0;
  while (i < text.Length()) {
    const char16_t unit = text.UnitAt(i);
    if (!((unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.')) break;
    ++i;
  }
  return text.Mid(i, text.Length() - i);
}

NString InterpolatedNumber(double w, bool plus, const NString& unit) {
  NString text;
  // Precision falls with size: from 1000 up whole numbers, from 100 up one decimal, below that
  // two. The absolute value is tested, so negative numbers follow the same limits.
  if (std::abs(w) >= 1000)
    text = NString::FromInt(static_cast<int64_t>(RoundHalfEven(w)), 10, 0, ' ');
  else
    text = NString::FromDouble(w, std::abs(w) >= 100 ? 1 : 2);
  // Zero and negative results get no plus, even when the bank names carry one.
  if (w > 1e-4 && plus) text.Insert(0, NString("+"));
  return text.Append(unit);
}

// a mod n for n > 0, never negative.
int32_t Wrap(int64_t a, int32_t n) {
  if (n <= 0) return 0;
  // The remainder in C++ takes the sign of the dividend: -1 % 4 is -1, and adding 4 gives bank 3.
  const int64_t m = a % n;
  return static_cast<int32_t>(m < 0 ? m + n : m);
}

} // namespace

// Made once, by whichever of a display and a parse needs it first.
NValueTemplate& NMultiParameter::Template() {
  // Should two threads arrive together, call_once lets one make the template and holds the other
  // until it is ready.
  std::call_once(mTemplateMade, [this] { mValueTemplate = std::make_unique<NValueTemplate>(); });
  return *mValueTemplate;
}

NString NMultiParameter::BankName(int32_t bank) const {
  // An index outside the list gives an empty name instead of an error, which also covers a list
  // that has fewer names than there are banks.
  if (bank < 0 || bank >= static_cast<int32_t>(mBankNames.size())) return NString();
  return mBankNames[static_cast<size_t>(bank)];
}

// N - 1, or N in cyclic mode; 0 for a single bank (a zero divisor gives 0).
double NMultiParameter::BankDivisor() const {
  const int32_t banks = std::clamp(mBankCount, 0, kMaxBankCount);
  return mCyclicMode ? banks : std::max(banks - 1, 0);
}

// Shared by display and parse, so that "On" and "Off" are accepted exactly where they are shown.
// An expression takes precedence even for a switch.
bool NMultiParameter::ShowsSwitchState() const {
  return (mMode == kSwitch || mMode == kTrigger) && mValueMode != kExpressionValueMode;
}

NString NMultiParameter::GetValueText(double v) {
  const double origin = mValue.GetValue().GetNormalizedOrigin();
  // The "Off" tests come before everything else and so override expressions, bank names and switch
  // states. The tolerance lets a value that misses an end or the origin by rounding still count.
  if ((mMinIsOff && v <= kTiny) || (mMaxIsOff && v + kTiny >= 1) ||
      (mOriginIsOff && std::abs(origin - v) < kTiny))
    return NString("Off");
  // Its switch shows one of two states, whatever its first link's target
  // or a percentage would say of the value.
  if (ShowsSwitchState()) return v >= 0.5 ? NString("On") : NString("Off");
  // In value mode 2 the text comes from a link's target. Should that lead back here, or another
  // thread be formatting, the inner call answers with a plain percentage instead of recursing or
  // waiting.
  const FlagHold hold(mDisplayBusy);
  if (!hold.Held()) return FormatPercent(v);
  return ValueTextUnguarded(v);
}

NString NMultiParameter::ValueTextUnguarded(double v) {
  bool quantised = false;
  const int32_t n = mStepCount.GetValue().GetValue();
  // Snaps the value to the step it stands for: with five steps, 0.6 becomes 2.4, then 2, then 0.5.
  // At least two steps are required, since one would make the divisor zero.
  if (!ContinuousStepsIgnored() && n >= 2) {
    v = RoundHalfEven(v * (n - 1)) / (n - 1);
    quantised = true;
  }
  if (mValueMode == kExpressionValueMode)
    return Template().Format(mVMExpression, v, mPlugin.GetSampleRate());
  // Maps 0 to 1 onto -1 to 1, so 0.75 is shown as plus 50 percent. ParseUnguarded reverses this.
  if (mValueMode == 1) return FormatPercentSigned(2 * v - 1);
  // The first link speaks for the multiparameter: its target formats the value that the link would
  // give it. No link means a percentage, and a link without a target an empty text.
  if (mValueMode == 2) {
    if (GetLinks().empty()) return FormatPercent(v);
    NParameterLink& link = *GetLinks().front();
    NParameterBase* target = link.GetTarget();
    if (!target) return NString();
    return target->GetDisplayText(mMode == kBanks ? LinkBankValueAt(link, v)
                                                  : MapThroughFirstLink(v));
  }
  if (mMode != kBanks) return FormatPercent(v);
  return BankText(v, quantised);
}

// The value is scaled to a position among the banks, whose whole part picks a bank and whose
// fraction the mix with the next. Wrap takes the position one past the last bank, reached by value
// 1 in cyclic mode, to the first.
NString NMultiParameter::BankText(double v, bool quantised) const {
  const int32_t banks = std::clamp(mBankCount, 0, kMaxBankCount);
  const double q = v * BankDivisor();
  const auto nearest = [&] {
    return BankName(Wrap(std::max<int64_t>(0, std::llround(RoundHalfEven(q))), banks));
  };
  switch (mValueMode) {
  case 3:
    return nearest();
  case 4: {
    int64_t i = static_cast<int64_t>(std::floor(q));
    double f = q - i;
    // A fraction within a thousandth of a bank counts as that bank, so rounding noise does not
    // show a second name at 0%. With three banks, 0.625 gives position 1.25 and the text "75%" of
    // the second bank and "25%" of the third.
    if (f > 0.999) {
      ++i;
      f = 0;
    }
    const NString first = i < 0 ? NString() : BankName(Wrap(i, banks));
    if (f < 0.001) return first;
    const NString second = i < -1 ? NString() : BankName(Wrap(i + 1, banks));
    return NFormat("{0}% {1}, {2}% {3}")
        .ArgInt(std::llround(RoundHalfEven(100 - 100 * f)))
        .Arg(first)
        .ArgInt(std::llround(RoundHalfEven(100 * f)))
        .Arg(second)
        .GetText();
  }
  case 5:
  case 6: {
    if (mGUIAllowSteppedContinous && !quantised && !mPlugin.AreContinuousStepsOn())
      return NString();
    // Limiting the index to the last bank lets the fraction reach 1. Four cyclic banks at value 1
    // give index 3 and fraction 1, which is wholly the first bank. Four plain ones give index 3
    // and fraction 0, so the wrapped neighbour has no weight.
    const int32_t i = std::clamp(static_cast<int32_t>(std::floor(q)), 0, std::max(banks - 1, 0));
    const double t = q - i;
    const NString lower = BankName(Wrap(i, banks));
    const NString upper = BankName(Wrap(i + 1, banks));
    if (!StartsNumeric(lower) || !StartsNumeric(upper)) return NString();
    const double a = lower.ToDouble();
    const double b = upper.ToDouble();
    double w = a + (b - a) * t;
    // Mode 5 blends linearly, mode 6 by ratio: halfway between "100 Hz" and "400 Hz" is 250 in the
    // first and 200 in the second. The floor is needed because zero and negative numbers have no
    // usable ratio.
    if (mValueMode == 6) {
      const double a1 = std::max(a, kTiny);
      const double b1 = std::max(b, kTiny);
      w = a1 * std::pow(b1 / a1, t);
    }
    const bool plus = lower.UnitAt(0) == '+' || upper.UnitAt(0) == '+';
    return InterpolatedNumber(w, plus, UnitOf(lower));
  }
  // Positions are shown counted from 1: four banks at value 0.5 give 1.5 and so show 2.5. Mode 8
  // adds the name of the nearest bank.
  case 7:
    return NString::FromDouble(q + 1, 2);
  case 8:
    return NString::FromDouble(q + 1, 2).Append(NString(" ")).Append(nearest());
  default:
    return FormatPercent(v);
  }
}

// A parse that arrives while another is running returns 0 at once. The flag is separate from the
// display's, so a parse may still format texts.
double NMultiParameter::ParseValueText(const NString& text) {
  const FlagHold hold(mParseBusy);
  if (!hold.Held()) return 0;
  return ParseUnguarded(text);
}

// Takes the front link without a test, so the caller must have checked that there is one. A link
// without a target reads as 0.
double NMultiParameter::FirstLinkTargetParse(const NString& text) const {
  const NParameterBase* target = GetLinks().front()->GetTarget();
  return target ? target->ParseDisplayText(text) : 0.0;
}

double NMultiParameter::ParseUnguarded(const NString& text) {
  // Any other text is not rejected here but goes on to the numeric rules below.
  if (ShowsSwitchState()) {
    if (EqualsNoCase(text, NString("On"))) return 1;
    if (EqualsNoCase(text, NString("Off"))) return 0;
  }
  if (mMode == kBanks) {
    // Zero is a valid result, so success is reported separately. When it stays false, the returned
    // number is ignored and the general rules are tried.
    bool parsed = false;
    const double value = ParseBanks(text, parsed);
    if (parsed) return value;
  }
  if (mValueMode == kExpressionValueMode)
    return Template().ParseValue(mVMExpressionToValue, text, mPlugin.GetSampleRate());
  if (mValueMode == 2 && !GetLinks().empty()) {
    const double t = FirstLinkTargetParse(text);
    // The target already sits at the value for 0. The comparison is negated so that a NaN from
    // either side also ends here instead of entering the search.
    if (!(std::abs(MapThroughFirstLink(0) - t) > kTiny)) return 0;
    // Bisection over the mapping, which rises or falls with the value.
    double lower = 0;
    double upper = 1;
    const bool rising = MapThroughFirstLink(1) >= MapThroughFirstLink(0);
    // Each pass halves the interval, so from width 1 the search ends after at most 34 passes. A
    // target beyond the mapping's range drives the result to the nearer end.
    while (upper - lower > kTiny) {
      const double middle = (lower + upper) / 2;
      const double y = MapThroughFirstLink(middle);
      if (std::abs(y - t) < kTiny) return middle;
      // With a rising mapping, a result below the target means going up; with a falling one it
      // means going down. Comparing with the direction covers both.
      if ((y < t) == rising)
        lower = middle;
      else
        upper = middle;
    }
    return lower;
  }
  // Reverses the signed percentage: "50" gives 0.75 and "-100" gives 0.
  if (mValueMode == 1) return text.ToDouble() * 0.005 + 0.5;
  return text.ToDouble() * 0.01;
}

double NMultiParameter::ParseBanks(const NString& text, bool& parsed) {
  const int32_t banks = std::clamp(mBankCount, 0, kMaxBankCount);
  const double divisor = BankDivisor();
  // Turns a bank index, possibly fractional, into a value and is the one place that reports
  // success. Indexes beyond the ends are clamped. A single bank has divisor 0 and gives 0, which
  // still counts as parsed.
  const auto position = [&](double index) {
    parsed = true;
    return divisor > 0 ? std::clamp(index / divisor, 0.0, 1.0) : 0.0;
  };
  switch (mValueMode) {
  case 2: {
    if (GetLinks().empty() || banks < 2) return 0;
    NParameterLink& link = *GetLinks().front();
    double t = FirstLinkTargetParse(text);
    // The shape is undone before the power, and only then are the bank values searched. Each step
    // works on the previous one's result, so they cannot be exchanged.
    if (link.IsShapeEnabled()) t = InvertCurve(t, 0, 1, link.GetShapeCurve(), kTiny, kTiny);
    // The display raised the blend to the power; the parse takes the root.
    if (mBankValuePower != 1 && mBankValuePower != 0 && t > 0) t = std::pow(t, 1 / mBankValuePower);
    const double* values = link.GetBankPart() ? link.GetBankPart()->values : nullptr;
    if (!values) return 0;
    // The first pair of neighbours that encloses the target wins, even if a later pair does too.
    // Between 0.2 and 0.6, a target of 0.3 lies a quarter of the way. Equal neighbours give the
    // lower bank, which avoids dividing by zero.
    for (int32_t i = 0; i + 1 < banks; ++i) {
      const double a = values[i];
      const double b = values[i + 1];
      if (std::min(a, b) <= t + kTiny && t <= std::max(a, b) + kTiny)
        return position(i + (std::abs(a - b) < kTiny ? 0.0 : (t - a) / (b - a)));
    }
    return 0;
  }
  case 3: {
    // A score has to beat the best so far, so the earlier bank wins a tie. If no name scores above
    // 0, the result is the first bank and still counts as parsed.
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < banks; ++i) {
      const int32_t score = TextMatchScore(BankName(i), text);
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    return position(best);
  }
  case 4:
  case 7:
  case 8:
    // The shown positions count from 1: with four plain banks, "2.5" gives 1.5 / 3 = 0.5, as the
    // display of mode 7 has it.
    return position(text.ToDouble() - 1);
  case 5:
  case 6: {
    const double x = text.ToDouble();
    for (int32_t i = 0; i + 1 < banks; ++i) {
      const double a = BankName(i).ToDouble();
      const double b = BankName(i + 1).ToDouble();
      // Neighbours of equal numbers give no fraction: skipped.
      if (std::abs(b - a) < 1e-8) continue;
      // Reverses the blend of BankText. For 200 between 100 and 400, the linear fraction is 1/3
      // and the logarithmic one 1/2.
      const double f = mValueMode == 5 ? (x - a) / (b - a)
                                       : std::log(std::max(x, kTiny) / std::max(a, kTiny)) /
                                             std::log(std::max(b, kTiny) / std::max(a, kTiny));
      // The margin at both ends lets a number equal to a bank's own be found despite rounding; the
      // clamp in position() removes any excess.
      if (f >= -kTiny && f <= 1.0000000001) return position(i + f);
    }
    return 0;
  }
  default:
    return 0;
  }
}

// In bank mode these editor modes make the value discrete: IsContinuous then answers no, and
// GetReportedStepCount gives the banks as steps.
bool NMultiParameter::ItemModeOfBanks() const {
  return mMode == kBanks && mGUIEditorMode >= 9 && mGUIEditorMode <= 15;
}

bool NMultiParameter::IsContinuous() const {
  return mMode != kSwitch && mMode != kTrigger && !ItemModeOfBanks();
}

// Here 0 stands for no steps, and a step count of 1 or 2 is reported as 0 too. Four cyclic banks
// report 5, because the values 0, 0.25, 0.5, 0.75 and 1 are all distinct positions although the
// last shows the first bank again.
int32_t NMultiParameter::GetReportedStepCount() const {
  if (mMode == kSwitch || mMode == kTrigger) return 2;
  if (ItemModeOfBanks()) return std::clamp(mBankCount, 0, kMaxBankCount) + (mCyclicMode ? 1 : 0);
  if (ContinuousStepsIgnored()) return 0;
  const int32_t n = mStepCount.GetValue().GetValue();
  return n < 3 ? 0 : n;
}

NString NMultiParameter::GetHelpMarkup() const {
  NString text = mInfo;
  // For these editor modes the help begins at the first less-than sign, the same split that
  // BuildOrderControl makes between items and help. Without that sign there is no help.
  if (mGUIEditorMode == 31 || mGUIEditorMode == 32) {
    const int32_t at = text.Find(NString("<"), 0);
    text = at < 0 ? NString() : text.Mid(at, text.Length() - at);
  }
  // A leading "#" asks for macro expansion and is itself removed. This comes before the markup
  // test, so what a macro expands to is tested as well.
  if (text.Length() > 0 && text.UnitAt(0) == u'#')
    text = GetFrameworkState().ExpandMacros(text.Mid(1, text.Length() - 1));
  // A text with both angle brackets is taken as finished markup and keeps its line breaks; only
  // plain text has them turned into paragraphs.
  if (text.Find(NString("<"), 0) >= 0 && text.Find(NString(">"), 0) >= 0) return text;
  text.ReplaceAll('\n', NString("<p>"));
  return text;
}

// Gives "Group -> Name" when the group goes first, else "Name (Group)", and the bare name without
// a group. A name that starts with a star is hidden in the second form only.
NString NMultiParameter::GetCaption(bool groupFirst) const {
  if (mName.IsEmpty()) return NString();
  if (groupFirst)
    return mGroup.IsEmpty() ? mName : NString(mGroup).Append(NString(" -> ")).Append(mName);
  if (mName.UnitAt(0) == '*') return NString();
  if (mGroup.IsEmpty()) return mName;
  return NString(mName).Append(NString(" (")).Append(mGroup).Append(NString(")"));
}
