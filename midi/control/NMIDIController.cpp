/*
 * Turns an incoming MIDI value into a move of one target parameter. Apply takes one of three
 * paths: the toggle flips the target between 0 and 1, the trigger sends it to one side of the
 * mapping, and otherwise the value becomes a direction from -1 to 1 that Map converts to the
 * target's value. The constructor declares the parameters, RegisterParameters hands them to the
 * plug-in, and Store and Reset load or clear the settings that Apply reads. One static caption
 * table serves every binding.
 */
#include "midi/control/NMIDIController.h"

#include <algorithm>
#include <array>
#include <string>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NParameterLink.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr int32_t kValueMark = 73;
constexpr int32_t kControllerMark = 121100;
constexpr int32_t kStoredDefaultItem = 1; // the modulation wheel
constexpr int32_t kMaxChannel = 16;
constexpr int32_t kResetOffset = 1024; // samples until a trigger falls back
const NString kGroup("MIDI controllers");

// The source captions: category, the number in three digits, the name.
struct Captions {
  std::array<std::string, NMIDIController::kItems> texts;
  std::array<const char*, NMIDIController::kItems> table{};
  const char* const* items = table.data();

  Captions() {
    const auto set = [this](int32_t item, const char* category, const std::string& name) {
      std::string number = std::to_string(item);
      // Callers pass items 0 to 127, so there are at most three digits: 7 becomes "007" and gives
      // "Global 007 Volume". A fourth digit would wrap the unsigned count.
      number.insert(0, 3 - number.size(), '0');
      texts[item] = std::string(category) + " " + number + (name.empty() ? "" : " " + name);
    };
    const char* const global[] = {
        "Bank select", "Modulation wheel", "Breath controller", "", "Foot controller", "Glide time",
        "Data entry",  "Volume",           "Balance",           "", "Panorama",        "Expression",
        "Effect 1",    "Effect 2"};
    for (int32_t c = 0; c <= 13; ++c)
      set(c, "Global", global[c]);
    for (int32_t c = 14; c <= 31; ++c)
      set(c, "User",
          c < 16   ? ""
          : c < 22 ? "Knob " + std::to_string(c - 15)
                   : "Ctrl " + std::to_string(c - 21));
    for (int32_t c = 32; c <= 63; ++c)
      set(c, "X", "");
    const char* const pedals[] = {"Sustain",    "Portamento", "Sostenuto",
                                  "Soft pedal", "Legato",     "Hold 2"};
    for (int32_t c = 64; c <= 69; ++c)
      set(c, "Pedals", pedals[c - 64]);
    const char* const synth[] = {"Sound variation", "Resonance", "Release time", "Attack time",
                                 "Cut-off"};
    for (int32_t c = 70; c <= 90; ++c)
      set(c, "Synth",
          c < 75   ? synth[c - 70]
          : c < 80 ? "Control " + std::to_string(c - 74)
                   : "Tone " + std::to_string(c - 79));
    const char* const effects[] = {"Reverb", "Tremolo", "Chorus", "Detune", "Phaser"};
    for (int32_t c = 91; c <= 95; ++c)
      set(c, "Effects", effects[c - 91]);
    for (int32_t c = 96; c <= 119; ++c)
      set(c, "Utility", "");
    const char* const actions[] = {"All sound off", "All controllers off",
                                   "Local control", "All notes off",
                                   "off",           "on",
                                   "Mono on",       "Poly on"};
    for (int32_t c = 120; c <= 127; ++c)
      set(c, "Action", actions[c - 120]);
    const char* const special[] = {"Special Aftertouch",          "Special Pitch-bend",
                                   "Special Velocity (on & off)", "Special Velocity (on)",
                                   "Special Note on/off",         "Special Note index",
                                   "Special Note index (on)"};
    // The list has to keep the order of the item constants, with one text for each from 128 to
    // 134; a constant added before kFirstMain without a text would read past its end.
    for (int32_t item = NMIDIController::kAftertouch; item < NMIDIController::kFirstMain; ++item)
      texts[item] = special[item - NMIDIController::kAftertouch];
    for (int32_t item = NMIDIController::kFirstMain; item < NMIDIController::kItems; ++item)
      texts[item] = "Main " + std::to_string(item - NMIDIController::kFirstMain + 1);
    // The pointers are taken once every text is final, since a later assignment could move a
    // string's buffer and leave its pointer dangling.
    for (int32_t item = 0; item < NMIDIController::kItems; ++item)
      table[item] = texts[item].c_str();
  }
};

// The one instance lives until the program ends, so a list may keep the address of its items. A
// copy would still point into the texts of the first.
const Captions& TheCaptions() {
  static const Captions captions;
  return captions;
}

NString NumberedName(int32_t index, const char* word) {
  return NString::FromInt(index + 1, 10, 0, 0).Append(NString(" ")).Append(NString::FromAnsi(word));
}

void ResetDouble(NParameterDouble& parameter) {
  NValueRanged<double>& value = parameter.Value();
  value.SetValue(std::clamp(value.GetDefault(), value.GetMin(), value.GetMax()));
  parameter.ApplyStoredValue();
}

} // namespace

NMIDIController::NMIDIController(NAudioPlugin& owner, int32_t index) : mTarget(owner) {
  DeclareParameters(index);
}

void NMIDIController::DeclareParameters(int32_t index) {
  RegisterSwitchParameter(mEnabled, nullptr, NumberedName(index, "Enabled"), NString("Enabled"),
                          NString(), false, 0, false);
  RegisterSwitchParameter(mInvert, nullptr, NumberedName(index, "Invert"), NString("Invert"),
                          NString(), false, 0, false);
  mValue.Declare(nullptr, NumberedName(index, "Value"), NString("Value"), NString());
  // Reset goes back to these defaults and Store passes the same 1.0, so the values have to change
  // together.
  mMaxValue.GetValue().SetDefault(1.0);
  mMaxValue.GetValue().SetValue(1.0);
  mMaxValue.Declare(nullptr, NumberedName(index, "MaxValue"), NString("MaxValue"), NString());
  mRange.GetValue().SetDefault(1.0);
  mRange.GetValue().SetValue(1.0);
  mRange.Declare(nullptr, NumberedName(index, "Range"), NString("Range"), NString());
  mRange.ApplyStoredValue();
  mMaxValue.ApplyStoredValue();
  // Both ends get the address of the target's index, not its value, so a later SetTargetIndex or
  // load needs no new Bind.
  for (NTargetValueParameter* end : {&mValue, &mMaxValue})
    end->Bind(&mTarget.Owner(), mTarget.IndexAddress());
  mController.GetValue().SetItems(&TheCaptions().items, kItems);
  RegisterListParameter(mController, nullptr, NumberedName(index, "Controller"),
                        NString("Controller"), NString(), 0);
}

void NMIDIController::Reset() {
  mTarget.Clear();
  mEnabled.SetState(mEnabled.GetDefault());
  mInvert.SetState(mInvert.GetDefault());
  ResetDouble(mValue);
  ResetDouble(mMaxValue);
  ResetDouble(mRange);
  mController.GetValue().SetIndex(mController.GetValue().GetDefaultIndex());
  mChannel = 0;
  mFullRange = 4;
  mInterpolated = true;
  mTrigger = false;
  mToggle = false;
}

void NMIDIController::Store(const NStoreContext& context) {
  mEnabled.StoreValue(context, NString("Enabled"), false);
  if (!mTarget.StoreName(context)) {
    // Enabled was already read above; Reset takes it back to its default, so a binding without a
    // target name does not keep the loaded state.
    if (!context.IsWriting()) Reset();
    return;
  }
  mValue.StoreValue(context, NString("Value"), 0.0);
  mMaxValue.StoreValue(context, NString("MaxValue"), 1.0);
  mRange.StoreValue(context, NString("Range"), 1.0);
  mInvert.StoreValue(context, NString("Invert"), false);
  context.StoreInt("Channel", mChannel, 0);
  // The list's index travels through a local: written as it stands, or read and clamped to 0..150
  // before it goes back into the list.
  int32_t item = GetSourceItem();
  context.StoreInt("Controller", item, kStoredDefaultItem);
  context.StoreInt("FullRange", mFullRange, 4);
  context.StoreBool("Interpolated", mInterpolated, true);
  context.StoreBool("Trigger", mTrigger, false);
  context.StoreBool("Toggle", mToggle, false);
  if (context.IsWriting()) return;
  mChannel = std::clamp(mChannel, 0, kMaxChannel);
  mController.GetValue().SetIndex(std::clamp(item, 0, kItems - 1));
}

void NMIDIController::RegisterParameters(NAudioPluginBase& plugin) {
  NParameterBase* const marked[] = {&mEnabled, &mValue, &mMaxValue, &mRange, &mInvert};
  for (NParameterBase* parameter : marked)
    plugin.RegisterParameterAs(*parameter, kGroup, kValueMark, 0, true);
  plugin.RegisterParameterAs(mController, kGroup, kControllerMark, 0, true);
}

double NMIDIController::Map(double e) const noexcept {
  return NParameterLink::MapRange(mFullRange, mValue.GetValue().GetValue(),
                                  mRange.GetValue().GetValue(), mMaxValue.GetValue().GetValue(), e);
}

void NMIDIController::Apply(double x, int32_t channel, int32_t item) noexcept {
  // Toggle is tested first: with both flags set the toggle path runs, and there mTrigger only
  // drops the edge test.
  if (mToggle) {
    ApplyToggle(x);
  } else if (mTrigger) {
    ApplyTrigger(x, channel, item);
  } else {
    // 0.75 gives e = 0.5, or -0.5 inverted; the centre 0.5 gives 0 both ways.
    const double e = mInvert.GetState() ? 1 - 2 * x : 2 * x - 1;
    if (mInterpolated)
      mTarget.SetRamped(Map(e));
    else
      mTarget.SetDirect(Map(e));
  }
}

void NMIDIController::ApplyToggle(double x) noexcept {
  const bool high = x >= 0.5;
  if (!mTrigger) {
    // The side is stored before the test so that a low value arms the next flip: 0.2, 0.7, 0.9,
    // 0.1, 0.6 flips at 0.7 and at 0.6.
    const bool wasHigh = mLastSide;
    mLastSide = high;
    if (wasHigh || !high) return; // only a rising edge flips
  }
  // Goes past Map: the two ends, the range and the inversion have no effect, and a target at 0.3
  // goes to 1.
  mTarget.SetDirect(mTarget.GetNormalized() < 0.5 ? 1.0 : 0.0);
}

// The reset message names the item as its controller byte, so only a
// controller item can come back; the other sources schedule nothing.
void NMIDIController::ApplyTrigger(double x, int32_t channel, int32_t item) noexcept {
  const bool high = x >= 0.5;
  const double s = (high ? 1.0 : -1.0) * (mInvert.GetState() ? -1.0 : 1.0);
  // Leaving here also keeps a binding without a target from scheduling a reset message.
  if (!mTarget.Get()) return;
  // Only a high value schedules; the returning message carries 0, takes the low side and so cannot
  // schedule another. Channel 2 with item 64 gives a message that begins B2 40 00, which is why
  // the channel has to be 0 to 15 and the item a data byte.
  if (high && item >= 0 && item <= 127 && channel >= 0 && channel < 16) {
    const uint8_t reset[4] = {static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(item), 0,
                              1};
    mTarget.Owner().ScheduleMIDIEvent(kResetOffset, reset);
  }
  mTarget.SetDirect(Map(s));
}

const char* NMIDIController::GetItemCaption(int32_t item) {
  return item >= 0 && item < kItems ? TheCaptions().table[item] : "";
}
