#pragma once
// A MIDI controller binding: one MIDI source of the plug-in (a continuous
// controller, aftertouch, pitch bend, a note value or one of the sixteen
// main controller assignments) moves one parameter, its target, through a
// mapping of five range modes, with inversion, toggle and trigger, the way a
// user edit would: reported to the host and stored for undo.
//
// Threads: built with the plug-in's parameters; Store and Reset run on the
// state threads under the plug-in's locks; Apply runs on the audio thread
// under the processor lock, allocates nothing and lets no exception out.

#include <cstdint>

#include "midi/control/NControllerTarget.h"
#include "multiparams/NTargetValueParameter.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "plugin/children/NPluginControllerBinding.h"

class NAudioPlugin;

class NMIDIController : public NPluginMIDIController {
public:
  // Items 0..127 are the controller numbers.
  static constexpr int32_t kAftertouch = 128;
  static constexpr int32_t kPitchBend = 129;
  static constexpr int32_t kVelocity = 130;
  static constexpr int32_t kVelocityOn = 131;
  static constexpr int32_t kNoteOnOff = 132;
  static constexpr int32_t kNoteIndex = 133;
  static constexpr int32_t kNoteIndexOn = 134;
  static constexpr int32_t kFirstMain = 135;
  static constexpr int32_t kItems = 151;

  NMIDIController(NAudioPlugin& owner, int32_t index);

  // -- The plug-in core's view ------------------------------------------------
  NString GetTargetName() const override { return mTarget.GetName(); }
  int32_t GetTargetIndex() const override { return mTarget.GetIndex(); }
  void SetTargetIndex(int32_t index) override { mTarget.SetIndex(index); }
  // Defaults and no target; the edge detection's last side stays.
  void Reset() override;
  void Store(const NStoreContext& context) override;
  // "Enabled", "Value", "MaxValue", "Range", "Invert", "Controller".
  void RegisterParameters(NAudioPluginBase& plugin) override;
  bool IsEnabled() const override { return mEnabled.GetState(); }
  int32_t GetSourceItem() const override { return mController.GetValue().GetIndex(); }
  int32_t GetChannel() const override { return mChannel; }
  // Toggle, trigger or the continuous mapping; a trigger on a controller
  // 0..127 schedules that controller's value 0 on the same channel 1024
  // samples later.
  void Apply(double value, int32_t channel, int32_t item) noexcept override;

  // The mapping of a direction e in -1..1 by FullRange, clamped to 0..1.
  double Map(double e) const noexcept;
  // The caption of a source item, "" outside 0..150.
  static const char* GetItemCaption(int32_t item);

  NBoolParameter& Enabled() { return mEnabled; }
  NBoolParameter& Invert() { return mInvert; }
  NTargetValueParameter& Value() { return mValue; }
  NTargetValueParameter& MaxValue() { return mMaxValue; }
  NPercentParameter& Range() { return mRange; }
  NParameterList& Controller() { return mController; }
  NControllerTarget& Target() { return mTarget; }
  int32_t GetFullRange() const { return mFullRange; }
  void SetFullRange(int32_t mode) { mFullRange = mode; }
  bool IsInterpolated() const { return mInterpolated; }
  void SetInterpolated(bool on) { mInterpolated = on; }
  bool IsTrigger() const { return mTrigger; }
  void SetTrigger(bool on) { mTrigger = on; }
  bool IsToggle() const { return mToggle; }
  void SetToggle(bool on) { mToggle = on; }
  void SetChannel(int32_t channel) { mChannel = channel; }

private:
  void DeclareParameters(int32_t index);
  void ApplyToggle(double x) noexcept;
  void ApplyTrigger(double x, int32_t channel, int32_t item) noexcept;

  NControllerTarget mTarget;
  NBoolParameter mEnabled;
  NBoolParameter mInvert;
  NTargetValueParameter mValue;
  NTargetValueParameter mMaxValue;
  NPercentParameter mRange{0.0, 1.0};
  int32_t mFullRange = 4;
  bool mInterpolated = true;
  bool mTrigger = false;
  bool mToggle = false;
  bool mLastSide = false; // the previous value was at or above 0.5
  int32_t mChannel = 0;
  NParameterList mController;
};
