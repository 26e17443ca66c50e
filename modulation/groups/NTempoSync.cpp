/*
 * Turns the choice of note length and type into one factor and applies it to the host's tempo and
 * position. Setup declares the parameters the options ask for, so the options must be set first.
 * UpdateLength then folds the parameters into mFactor, and Apply reads that stored factor in the
 * audio block. A changed Length, Type, Count or Modify therefore has no effect until UpdateLength
 * runs again, whereas Phase is read afresh in each Apply.
 */
#include "modulation/groups/NTempoSync.h"

#include <algorithm>
#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

const char* const kLengthItems[] = {"128",   "64",     "32",     "16",     "8",
                                    "4",     "2",      "1",      "1 / 2",  "1 / 4",
                                    "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
// Only the names move by one step: index 7 reads "1 / 2" here and "1" above, yet both give factor
// 1, since UpdateLength looks at the index alone.
const char* const kShorterLengthItems[] = {"64",     "32",     "16",     "8",       "4",
                                           "2",      "1",      "1 / 2",  "1 / 4",   "1 / 8",
                                           "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
const char* const kTypeNames[] = {"Straight", "Triplets", "Dotted", "Tuplets"};
const char* const* const kTypeTable = kTypeNames;

// Item 7 is one cycle per whole note; each item doubles it.
constexpr int32_t kWholeNote = 7;
// Index 9 is "1 / 4" in the standard names: 2^(9-7) = 4 cycles per whole note, the value mFactor
// starts with.
constexpr int32_t kDefaultLength = 9;
constexpr double kDefaultPhase = 0.25;
constexpr int32_t kMaxCount = 64;

NString Id(const char* literal, const NString& suffix) {
  NString id = NString::FromAnsi(literal);
  id.Append(suffix);
  return id;
}

} // namespace

NTempoSync::NTempoSync() {
  // Ties the panel switch to mSyncOn, the flag that Apply and Store read.
  mSync.BindVariable(mSyncOn);
}

double NTempoSync::TypeFactor(int32_t type) {
  // Dotted is 4/3 (not 2/3): stored states hold the index, so the factor
  // keeps their timing.
  switch (type) {
  // A triplet quarter runs at 4 * 1.5 = 6 cycles per whole note, so one cycle lasts 4 / 6 of a
  // beat.
  case 1:
    return 1.5;
  case 2:
    return 4.0 / 3.0;
  case 3:
    return 1.25;
  default:
    return 1.0;
  }
}

void NTempoSync::Setup(NParameterOwner* owner) {
  NAudioPlugin::DeclareSyncSwitch(mSync, mSuffix, owner);
  mLengthNames = (mOptions & kShorterLengthNames) ? kShorterLengthItems : kLengthItems;
  mLength.GetValue().SetItems(&mLengthNames, kLengthCount);
  RegisterListParameter(mLength, owner, "Length", Id("synclength__", mSuffix),
                        "<name>Length</name> defines the note length to be used.", kDefaultLength);
  mType.GetValue().SetItems(&kTypeTable, kTypeCount);
  RegisterListParameter(
      mType, owner, "Type", Id("synctype", mSuffix),
      "<name>Type</name> defines the note type, such as straight notes or triplets, to be used. "
      "Together the <reference>Length</reference> and <reference>Type</reference> determine the "
      "actual time/delay. <p><example>Example: '1/4 Straight' at 120 bpm = a delay of 500 ms, "
      "'1/4 Triplet' at 160 bpm = a delay of 281.25 ms.</example>",
      0);
  if (mOptions & kPhase) DeclarePhase(owner);
  if (mOptions & kModify) DeclareModify(owner);
  if (HasCount()) DeclareCount(owner);
  // Comes last because it reads the parameters, whose ranges and defaults are set above.
  UpdateLength();
}

void NTempoSync::DeclarePhase(NParameterOwner* owner) {
  mPhase.GetValue().SetDefault(kDefaultPhase);
  mPhase.GetValue().SetValue(kDefaultPhase);
  mPhase.Declare(owner, "Phase", Id("syncphase", mSuffix),
                 "<name>Phase</name> defines the phase offset of the to-host synchronization.");
}

void NTempoSync::DeclareModify(NParameterOwner* owner) {
  // The member is built with the range 0 to 1, so the wider range has to be in place before values
  // are set.
  mModify.GetValue().SetRange(0.5, 1.5);
  mModify.GetValue().UpdateRange();
  mModify.GetValue().SetDefault(1.0);
  mModify.GetValue().SetValue(1.0);
  mModify.Declare(owner, "Modify", Id("syncmodify", mSuffix),
                  "<name>Modify</name> lets you change the sync time, so that it may not be "
                  "accurate anymore. This can be very musical, since a little inaccuracy is "
                  "generally quite natural.");
  mModify.SetVersionTag(110300);
}

void NTempoSync::DeclareCount(NParameterOwner* owner) {
  mCount.GetValue().SetRange(1, kMaxCount);
  mCount.GetValue().UpdateRange();
  mCount.Declare(owner, "Count", Id("synccount", mSuffix),
                 "<name>Count</name> defines the number of the units, hence multiplies of the "
                 "sync length.",
                 1);
  mCount.SetVersionTag((mOptions & kCount) ? 110300 : 160900);
}

void NTempoSync::UpdateLength() {
  // The index is clamped so that a bad one cannot give an absurd power of two. Example: index 9,
  // Straight, Count 2 and Modify 1 give 4 * 1 / 2 / 1 = 2, hence a sync time of 2 beats.
  const int32_t length = std::clamp(mLength.GetValue().GetIndex(), 0, kLengthCount - 1);
  double factor = std::ldexp(1.0, length - kWholeNote) * TypeFactor(mType.GetValue().GetIndex());
  // Count divides, so it is kept at 1 or more whatever set it.
  if (HasCount()) factor /= std::clamp(mCount.GetValue().GetValue(), 1, kMaxCount);
  if (mOptions & kModify) {
    const double modify = mModify.GetValue().GetValue();
    // Zero, a negative value or NaN fails this test and leaves the factor undivided.
    if (modify > 0) factor /= modify;
  }
  mFactor = factor;
  mSyncTime = 4.0 / factor;
}

double NTempoSync::GetPhaseOffset() {
  return (mOptions & kPhase) ? mPhase.GetProcessingValue() : 0.0;
}

void NTempoSync::Apply(const NTransportInfo& transport, double& phase, double& rate,
                       double sampleRate) noexcept {
  if (!mSyncOn) return;
  const double tempo = transport.tempo;
  // Negative means the host gave none; NaN and infinity are no tempo either.
  if (!(tempo >= 0) || !std::isfinite(tempo)) return;
  // The 240 is 60 seconds times 4 beats. At 120 bpm, factor 4 and 48000 Hz the rate is 480 /
  // 11520000, one cycle in 24000 samples or half a second.
  rate =
      sampleRate >= 1 && std::isfinite(sampleRate) ? tempo * mFactor / (sampleRate * 240.0) : 0.0;
  const double position = transport.position;
  if ((transport.flags & NTransportInfo::kPlaying) && position >= 0 && std::isfinite(position)) {
    const double offset = GetPhaseOffset();
    // The phase is not wrapped here: beat 6 with factor 4 and offset 0.25 gives 6.25 cycles.
    phase = position * 0.25 * mFactor + (std::isfinite(offset) ? offset : 0.0);
  }
}

// One path serves both directions: the locals carry the current settings out or the loaded ones
// in, and the parameters are touched only on a load.
void NTempoSync::Store(const NStoreContext& context) {
  bool on = mSyncOn;
  context.StoreBool(NXmlKey(NString("Enabled")), on, false);
  // Length is kept relative to one cycle per whole note.
  int32_t length = mLength.GetValue().GetIndex() - kWholeNote;
  context.StoreInt(NXmlKey(NString("Length")), length, 0);
  int32_t type = mType.GetValue().GetIndex();
  context.StoreInt(NXmlKey(NString("Type")), type, 0);
  if (mOptions & kPhase) mPhase.StoreValue(context, "Phase", kDefaultPhase);
  if (HasCount()) {
    int32_t count = mCount.GetValue().GetValue();
    context.StoreInt(NXmlKey(NString("Count")), count, 1);
    if (!context.IsWriting()) mCount.GetValue().SetValue(std::clamp(count, 1, kMaxCount));
  }
  if (mOptions & kModify) mModify.StoreValue(context, "Modify", 1.0);
  if (context.IsWriting()) return;
  mSync.SetState(on);
  // The sum is formed in 64 bits because a stored length near the top of int32_t would overflow
  // when 7 is added back.
  mLength.GetValue().SetIndex(static_cast<int32_t>(
      std::clamp<int64_t>(int64_t(length) + kWholeNote, INT32_MIN, INT32_MAX)));
  mLength.Validate();
  mType.GetValue().SetIndex(type);
  mType.Validate();
  UpdateLength();
}
