/*
 * Moves one target parameter from played notes. OnNote drops notes of other channels and then
 * branches on mMode: the pitch modes turn the note into a position and place it between Value and
 * MaxValue, while the others react to a chosen key or to the velocity. OnPitchBend repeats the
 * pitch calculation for the last note with a new bend, through the same ComputePitchValue. Store
 * and Reset set the mode, channel and note limits that these calls read.
 */
#include "midi/control/NNoteController.h"

#include <algorithm>
#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

constexpr int32_t kValueMark = 73;
constexpr int32_t kShiftMark = 110000;
constexpr int32_t kMaxChannel = 16;
constexpr int32_t kLastNote = 127;
// log10(20) / 3: the logarithmic scale puts 20 Hz at 0 and 20000 Hz at 1.
constexpr double kLogOffset = 0.4336766652213271;
const NString kGroup("MIDI note controllers");

NString NumberedName(int32_t index, const char* word) {
  return NString::FromInt(index + 1, 10, 0, 0).Append(NString(" ")).Append(NString::FromAnsi(word));
}

// 440 Hz at note 69; shift in semitones.
double Frequency(double note) {
  return 440.0 * std::exp2(note / 12.0 - 5.75);
}

double Clamp01(double x) {
  // NaN gives 0, as a value below the range.
  if (x > 1) return 1;
  return x >= 0 ? x : 0;
}

void ResetDouble(NParameterDouble& parameter) {
  NValueRanged<double>& value = parameter.Value();
  value.SetValue(std::clamp(value.GetDefault(), value.GetMin(), value.GetMax()));
  parameter.ApplyStoredValue();
}

} // namespace

NNoteController::NNoteController(NAudioPlugin& owner, int32_t index) : mTarget(owner) {
  RegisterSwitchParameter(mEnabled, nullptr, NumberedName(index, "Enabled"), NString("Enabled"),
                          NString(), false, 0, false);
  mValue.Declare(nullptr, NumberedName(index, "Value"), NString("Value"), NString());
  mMaxValue.GetValue().SetDefault(1.0);
  mMaxValue.GetValue().SetValue(1.0);
  mMaxValue.Declare(nullptr, NumberedName(index, "MaxValue"), NString("MaxValue"), NString());
  mMaxValue.ApplyStoredValue();
  for (NTargetValueParameter* end : {&mValue, &mMaxValue})
    end->Bind(&mTarget.Owner(), mTarget.IndexAddress());
  mShift.Declare(nullptr, NumberedName(index, "Shift"), NString("Shift"), NString(), 0);
}

void NNoteController::Reset() {
  mTarget.Clear();
  mEnabled.SetState(mEnabled.GetDefault());
  ResetDouble(mValue);
  ResetDouble(mMaxValue);
  NValueInt& shift = mShift.GetValue();
  shift.SetValue(std::clamp(shift.GetDefault(), shift.GetMin(), shift.GetMax()));
  mMode = kLogarithmic;
  mChannel = 0;
  mNote = 48;
  mNoteMin = 0;
  mNoteMax = kLastNote;
  mFONR = false;
}

void NNoteController::Store(const NStoreContext& context) {
  static const NXmlKey kMode("Mode");
  static const NXmlKey kLogarithmicKey("Logarithmic");
  const bool writing = context.IsWriting();
  mEnabled.StoreValue(context, NString("Enabled"), false);
  if (!mTarget.StoreName(context)) {
    if (!writing) Reset();
    return;
  }
  mValue.StoreValue(context, NString("Value"), 0.0);
  mMaxValue.StoreValue(context, NString("MaxValue"), 1.0);
  mShift.StoreValue(context, NString("Shift"), 0);
  if (writing) {
    if (const char* name = kNoteControllerModeKeywords.Keyword(mMode))
      context.element->SetAttribute(kMode, NVariant(NString::FromAnsi(name)));
  } else {
    // The older attribute is looked at after Mode and wins when present. GetAttribute takes no
    // key, so it has to follow HasAttribute directly.
    context.StoreKeyword(kMode, mMode, kLogarithmic, kNoteControllerModeKeywords);
    // Older versions knew only the two frequency scales.
    if (context.element->HasAttribute(kLogarithmicKey))
      mMode = (context.element->GetAttribute().ToInt() & 1) != 0 ? kLogarithmic : kLinear;
  }
  context.StoreInt("Channel", mChannel, 0);
  context.StoreInt("Note", mNote, 48);
  context.StoreInt("NoteMin", mNoteMin, 0);
  context.StoreInt("NoteMax", mNoteMax, kLastNote);
  context.StoreBool("FONR", mFONR, false);
  if (writing) return;
  NValueInt& shift = mShift.GetValue();
  shift.SetValue(std::clamp(shift.GetValue(), shift.GetMin(), shift.GetMax()));
  mChannel = std::clamp(mChannel, 0, kMaxChannel);
  for (int32_t* note : {&mNote, &mNoteMin, &mNoteMax})
    *note = std::clamp(*note, 0, kLastNote);
}

void NNoteController::RegisterParameters(NAudioPluginBase& plugin) {
  for (NParameterBase* parameter :
       {static_cast<NParameterBase*>(&mEnabled), static_cast<NParameterBase*>(&mValue),
        static_cast<NParameterBase*>(&mMaxValue)})
    plugin.RegisterParameterAs(*parameter, kGroup, kValueMark, 0, true);
  plugin.RegisterParameterAs(mShift, kGroup, kShiftMark, 0, true);
}

bool NNoteController::TakesPart(int32_t channel) const {
  // mChannel 0 takes every channel; 1 to 16 are compared with an event channel counted from 0, so
  // a setting of 3 matches event channel 2.
  return mEnabled.GetState() && (mChannel == 0 || mChannel == channel + 1);
}

bool NNoteController::IsTheKey(int32_t n, bool allOctaves) const {
  return allOctaves ? n % 12 == mNote % 12 : n == mNote;
}

// A range without width gives 0.
double NNoteController::PitchPosition(int32_t n, double b) const noexcept {
  const double width = mNoteMax - mNoteMin;
  // Shift and bend play no part in the two key modes. With limits 36 and 60, note 48 gives 12 / 24
  // = 0.5; by octave the limits do not scale the result, and note 64 gives 4 / 11.
  if (mMode == kKey) return width != 0 ? Clamp01((n - mNoteMin) / width) : 0.0;
  if (mMode == kKeyInOctave) return Clamp01((n % 12) / 11.0);
  const double f = Frequency(n + mShift.GetValue().GetValue() + b);
  const bool logarithmic = mMode == kLogarithmic;
  // With the full note range the scale is 20 to 20000 Hz instead of the limits' own frequencies:
  // 440 Hz gives about 0.447 logarithmic and 0.021 linear. Note 0, near 8 Hz, comes out below 0,
  // and the clamp in ComputePitchValue brings it back.
  if (mNoteMin == 0 && mNoteMax == kLastNote)
    return logarithmic ? std::log10(f) / 3 - kLogOffset : (f - 20) / 19980;
  // Equal limits have equal frequencies, so both divisions below would be by zero.
  if (width == 0) return 0.0;
  const double fmin = Frequency(mNoteMin);
  const double fmax = Frequency(mNoteMax);
  // Limits 48 and 72 with an unshifted note 60 give 0.5 here but 1/3 on the linear scale, as the
  // frequencies stand 1 : 2 : 4.
  if (logarithmic)
    return Clamp01((std::log10(f) - std::log10(fmin)) / (std::log10(fmax) - std::log10(fmin)));
  return Clamp01((f - fmin) / (fmax - fmin));
}

bool NNoteController::ComputePitchValue(int32_t n, double b, double& value) const noexcept {
  // Tests the played key, before shift and bend. mFONR lets notes outside the limits through; on
  // false, value stays untouched.
  if (!mFONR && (n < mNoteMin || n > mNoteMax)) return false;
  const double f = mValue.GetValue().GetValue();
  const double m = mMaxValue.GetValue().GetValue();
  // MaxValue may lie below Value, which turns the direction: 0.8 and 0.2 at position 0.25 give
  // 0.65.
  value = Clamp01(f + (m - f) * PitchPosition(n, b));
  return true;
}

bool NNoteController::OnNote(const NMIDINoteEvent& event, double bend) noexcept {
  const int32_t n = event.note;
  if (n < 0 || !TakesPart(event.channel)) return false;
  const bool on = event.kind == kMIDINoteOn;
  const double low = mValue.GetValue().GetValue();
  const double high = mMaxValue.GetValue().GetValue();
  switch (mMode) {
  case kKey:
  case kKeyInOctave:
  case kLinear:
  case kLogarithmic: {
    if (!on) return false;
    double value = 0;
    // A note outside the limits moves nothing, yet the note-on still returns true; the modes below
    // return false.
    if (ComputePitchValue(n, bend, value)) mTarget.SetRamped(value);
    return true;
  }
  case kOnOff:
  case kOnOffAllOctaves:
    if (IsTheKey(n, mMode == kOnOffAllOctaves)) mTarget.SetRamped(on ? high : low);
    return false;
  case kSwitch:
  case kSwitchAllOctaves:
    // The side is read from the target itself, so a change made elsewhere decides the next flip.
    if (on && IsTheKey(n, mMode == kSwitchAllOctaves))
      mTarget.SetRamped(mTarget.GetNormalized() >= 0.5 ? low : high);
    return false;
  case kVelocity:
  case kVelocityOn:
  case kVelocityOff:
    // The limits hold in all three velocity modes, whatever mFONR says. Ends of 0.2 and 1.0 with
    // an event value of 0.5 give 0.6.
    if (n < mNoteMin || n > mNoteMax) return false;
    if ((mMode == kVelocityOn && !on) || (mMode == kVelocityOff && on)) return false;
    mTarget.SetRamped(low + (high - low) * event.value);
    return false;
  default:
    return false;
  }
}

void NNoteController::OnPitchBend(int32_t channel, int32_t lastNote, double bend) noexcept {
  if (!IsPitchMode() || !TakesPart(channel)) return;
  double value = 0;
  // A last note outside the limits has no effect here either, unless mFONR is set.
  if (ComputePitchValue(lastNote, bend, value)) mTarget.SetRamped(value);
}
