#pragma once
// A note controller binding: MIDI notes set one parameter, its target. The
// target follows the key (a position in a note range, a pitch class, or a
// frequency on a linear or logarithmic scale, the last two moved by pitch
// bend while notes are held), switches between two values on a key or a
// pitch class, or follows the velocity of notes in a range. Values go
// through the plug-in's controller glide, reported as automation.
//
// Threads: built with the plug-in's parameters; Store and Reset run on the
// state threads under the plug-in's locks; OnNote and OnPitchBend run on the
// audio thread under the processor lock, allocate nothing and let no
// exception out.

#include <cstdint>

#include "midi/control/NControllerTarget.h"
#include "multiparams/NTargetValueParameter.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterInt.h"
#include "plugin/children/NPluginControllerBinding.h"

class NAudioPlugin;

class NNoteController : public NPluginNoteController {
public:
  enum Mode : int32_t {
    kKey,
    kKeyInOctave,
    kLinear,
    kLogarithmic,
    kOnOff,
    kOnOffAllOctaves,
    kSwitch,
    kSwitchAllOctaves,
    kVelocity,
    kVelocityOn,
    kVelocityOff,
  };

  NNoteController(NAudioPlugin& owner, int32_t index);

  // -- The plug-in core's view ------------------------------------------------
  NString GetTargetName() const override { return mTarget.GetName(); }
  int32_t GetTargetIndex() const override { return mTarget.GetIndex(); }
  void SetTargetIndex(int32_t index) override { mTarget.SetIndex(index); }
  void Reset() override;
  void Store(const NStoreContext& context) override;
  // "Enabled", "Value", "MaxValue", "Shift".
  void RegisterParameters(NAudioPluginBase& plugin) override;
  bool OnNote(const NMIDINoteEvent& event, double bend) noexcept override;
  void OnPitchBend(int32_t channel, int32_t lastNote, double bend) noexcept override;

  // The target value of the pitch modes for note n and bend b (semitones);
  // false when the note lies outside the range and FONR is off.
  bool ComputePitchValue(int32_t n, double b, double& value) const noexcept;

  NBoolParameter& Enabled() { return mEnabled; }
  NTargetValueParameter& Value() { return mValue; }
  NTargetValueParameter& MaxValue() { return mMaxValue; }
  NParameterInt& Shift() { return mShift; }
  NControllerTarget& Target() { return mTarget; }
  int32_t GetMode() const { return mMode; }
  void SetMode(int32_t mode) { mMode = mode; }
  int32_t GetChannel() const { return mChannel; }
  void SetChannel(int32_t channel) { mChannel = channel; }
  int32_t GetNote() const { return mNote; }
  void SetNote(int32_t note) { mNote = note; }
  int32_t GetNoteMin() const { return mNoteMin; }
  int32_t GetNoteMax() const { return mNoteMax; }
  void SetNoteRange(int32_t min, int32_t max) { mNoteMin = min, mNoteMax = max; }
  bool IsFONR() const { return mFONR; }
  void SetFONR(bool on) { mFONR = on; }

private:
  bool TakesPart(int32_t channel) const;
  bool IsPitchMode() const { return mMode >= kKey && mMode <= kLogarithmic; }
  // The pitch modes' position d of note n (bend b) before the value range.
  double PitchPosition(int32_t n, double b) const noexcept;
  // Modes 4 to 7: the key Note, or its pitch class.
  bool IsTheKey(int32_t n, bool allOctaves) const;

  NControllerTarget mTarget;
  NBoolParameter mEnabled;
  NTargetValueParameter mValue;
  NTargetValueParameter mMaxValue;
  NParameterInt mShift{-48, 48, 0};
  int32_t mMode = kLogarithmic;
  int32_t mChannel = 0;
  int32_t mNote = 48;
  int32_t mNoteMin = 0;
  int32_t mNoteMax = 127;
  bool mFONR = false;
};
