#pragma once
// The objects a plug-in makes and owns for the subsystems built on it
// (multiparameters, modulators, MIDI and note controllers, the arpeggiator,
// the parameter-lock list) and its editor window, as the plug-in core sees
// them. Each subsystem fills its creator in the table; with no creator, no
// object is made.

#include <cstdint>
#include <memory>

class NAudioPlugin;

class NPluginMultiParameter {
public:
  static constexpr int32_t kKindFour = 4;
  virtual ~NPluginMultiParameter() = default;
  // Whether one of its links moves a target this block.
  virtual bool HasActiveLink() const { return false; }
  virtual int32_t GetKind() const { return 0; }
  // Drops every parameter link (before a state is loaded).
  virtual void ClearLinks() {}
};

class NPluginModulator {
public:
  virtual ~NPluginModulator() = default;
  // The base of the ids of the modulator's parameters.
  virtual void SetParameterIdBase(int32_t base) = 0;
  // The settings a new modulator starts with.
  virtual void ApplyInitialSettings() = 0;
  virtual bool IsEnabled() const { return false; }
  virtual bool IsSuspended() const { return false; }
  virtual bool IsBypassed() const { return false; }
  // Computed once per modulation block rather than per sample.
  virtual bool RunsPerBlock() const { return false; }
  // Drops every parameter link (before a state is loaded).
  virtual void ClearLinks() {}
};

class NPluginMIDIController {
public:
  virtual ~NPluginMIDIController() = default;
  // Back to unassigned: no learned controller, no name, default settings.
  virtual void Reset() {}
};

class NPluginNoteController {
public:
  virtual ~NPluginNoteController() = default;
  // Back to unassigned, as a MIDI controller's Reset.
  virtual void Reset() {}
};

class NPluginArpeggiator {
public:
  virtual ~NPluginArpeggiator() = default;
  // Forgets the held and playing notes.
  virtual void ResetNotes() = 0;
};

class NPluginParamLock {
public:
  virtual ~NPluginParamLock() = default;
};

class NPluginEditorWindow {
public:
  virtual ~NPluginEditorWindow() = default;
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
