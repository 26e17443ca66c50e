#pragma once
// The objects a plug-in makes and owns for the subsystems built on it
// (multiparameters, modulators, MIDI and note controllers, the arpeggiator,
// the parameter-lock list) and its editor window, as the plug-in core sees
// them. Each subsystem fills its creator in the table; with no creator, no
// object is made.

#include <cstdint>
#include <memory>

#include "text/NString.h"

class NAudioPlugin;
class NAudioPluginBase;
class NMIDIProcessorBase;
class NParameterBase;

// An object whose links name records of its owner plug-in's registry.
class NPluginLinkOwner {
public:
  virtual ~NPluginLinkOwner() = default;
  // Finds every link's target again by its name, under the object's own lock.
  virtual void ResolveLinks() = 0;
  virtual int32_t GetLinkCount() const = 0;
  // The registry index link targets.
  virtual int32_t GetLinkTarget(int32_t link) const = 0;
};

class NPluginMultiParameter : public NPluginLinkOwner {
public:
  static constexpr int32_t kKindFour = 4;
  // Whether one of its links moves a target this block.
  virtual bool HasActiveLink() const { return false; }
  virtual int32_t GetKind() const { return 0; }
  // The parameter through which the host and the registry see it.
  virtual NParameterBase& GetHostParameter() = 0;
  // Enters itself in the plug-in's registry.
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
  // Drops what referred to the old table; true when anything changed.
  virtual bool ClearLinks() = 0;
  // Hz, at the processing rate.
  virtual void SetSampleRate(double rate) = 0;
  // The time keeping of a block the plug-in sleeps through: a meter-type
  // multiparameter follows its meter; every one advances by samples at the
  // processing rate. Audio thread.
  virtual bool IsMeterType() const { return false; }
  virtual void UpdateFromMeter() {}
  virtual void AdvanceBlock(int32_t samples) { (void)samples; }
};

class NPluginModulator : public NPluginLinkOwner {
public:
  // The base of the ids of the modulator's parameters.
  virtual void SetParameterIdBase(int32_t base) = 0;
  // The settings a new modulator starts with.
  virtual void ApplyInitialSettings() = 0;
  virtual bool IsEnabled() const { return false; }
  virtual bool IsSuspended() const { return false; }
  virtual bool IsBypassed() const { return false; }
  // Computed once per modulation block rather than per sample.
  virtual bool RunsPerBlock() const { return false; }
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
  // Drops what referred to the old table; true when anything changed.
  virtual bool ClearLinks() = 0;
  // Hz, at the processing rate.
  virtual void SetSampleRate(double rate) = 0;
  // A per-block modulator's state for this many channels.
  virtual void SetupChannels(int32_t channels) = 0;
  // The part that joins the plug-in's MIDI child list.
  virtual NMIDIProcessorBase& GetMIDIProcessor() = 0;
};

// A MIDI or note controller's binding to one parameter, kept by name and
// by registry index (-1: none).
class NPluginControllerBinding {
public:
  virtual ~NPluginControllerBinding() = default;
  // Empty when the controller is bound to nothing.
  virtual NString GetTargetName() const = 0;
  virtual int32_t GetTargetIndex() const = 0;
  virtual void SetTargetIndex(int32_t index) = 0;
  // Back to unassigned: no learned controller, no name, default settings.
  virtual void Reset() {}
};

class NPluginMIDIController : public NPluginControllerBinding {
public:
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
};

class NPluginNoteController : public NPluginControllerBinding {};

class NPluginArpeggiator {
public:
  virtual ~NPluginArpeggiator() = default;
  // Forgets the held and playing notes.
  virtual void ResetNotes() = 0;
  // Its parameters' ids start at idBase.
  virtual void RegisterParameters(NAudioPluginBase& plugin, int32_t idBase) = 0;
  // Plays samples at the processing rate. Audio thread.
  virtual void Process(int32_t samples) { (void)samples; }
};

class NPluginParamLock : public NPluginLinkOwner {};

class NPluginEditorWindow {
public:
  virtual ~NPluginEditorWindow() = default;
};

// A control of the editor that the core enables and disables (the undo and
// redo buttons). GUI thread.
class NPluginEditorControl {
public:
  virtual ~NPluginEditorControl() = default;
  virtual void Enable(bool on) = 0;
};

// Every creator gets the owning plug-in and, where there is one, the new
// object's index in its list.
struct NPluginChildCreators {
  std::unique_ptr<NPluginMultiParameter> (*multiParameter)(NAudioPlugin& owner,
                                                           int32_t index) = nullptr;
  std::unique_ptr<NPluginModulator> (*modulator)(NAudioPlugin& owner, int32_t index) = nullptr;
  std::unique_ptr<NPluginMIDIController> (*midiController)(NAudioPlugin& owner,
                                                           int32_t index) = nullptr;
  std::unique_ptr<NPluginNoteController> (*noteController)(NAudioPlugin& owner,
                                                           int32_t index) = nullptr;
  std::unique_ptr<NPluginArpeggiator> (*arpeggiator)(NAudioPlugin& owner) = nullptr;
  std::unique_ptr<NPluginParamLock> (*parameterLock)(NAudioPlugin& owner) = nullptr;
};

// The process-wide table; filled at start-up, before any plug-in is made.
NPluginChildCreators& PluginChildCreators();
