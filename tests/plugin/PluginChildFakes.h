#pragma once
// Fakes of the objects a plug-in makes for later subsystems, a creator
// table that makes them and counts what it made, and a window whose
// contents throw when they are destroyed.

#include <memory>
#include <stdexcept>

#include "core/NException.h"
#include "plugin/NAudioPlugin.h"
#include "plugin/NPluginChildren.h"

namespace pluginfakes {

struct Made {
  int multiParameters = 0, modulators = 0, midiControllers = 0, noteControllers = 0;
  int arpeggiators = 0, parameterLocks = 0, highIdModulators = 0, notesReset = 0;
};
inline Made gMade;

struct FakeMultiParameter : NPluginMultiParameter {};
struct FakeModulator : NPluginModulator {
  void SetParameterIdBase(int32_t base) override {
    if (base == NAudioPlugin::kHighParameterIdBase) ++gMade.highIdModulators;
  }
  void ApplyInitialSettings() override { ++gMade.modulators; }
};
struct FakeMIDIController : NPluginMIDIController {};
struct FakeNoteController : NPluginNoteController {};
struct FakeArpeggiator : NPluginArpeggiator {
  void ResetNotes() override { ++gMade.notesReset; }
};
struct FakeParamLock : NPluginParamLock {};
struct FakeWindow : NPluginEditorWindow {};

// Fills the process-wide creator table for the scope, then empties it.
class ScopedCreators {
public:
  ScopedCreators() {
    gMade = Made();
    NPluginChildCreators& creators = PluginChildCreators();
    creators.multiParameter = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginMultiParameter> {
      ++gMade.multiParameters;
      return std::make_unique<FakeMultiParameter>();
    };
    creators.modulator = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginModulator> {
      return std::make_unique<FakeModulator>();
    };
    creators.midiController = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginMIDIController> {
      ++gMade.midiControllers;
      return std::make_unique<FakeMIDIController>();
    };
    creators.noteController = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginNoteController> {
      ++gMade.noteControllers;
      return std::make_unique<FakeNoteController>();
    };
    creators.arpeggiator = [](NAudioPlugin&) -> std::unique_ptr<NPluginArpeggiator> {
      ++gMade.arpeggiators;
      return std::make_unique<FakeArpeggiator>();
    };
    creators.parameterLock = [](NAudioPlugin&) -> std::unique_ptr<NPluginParamLock> {
      ++gMade.parameterLocks;
      return std::make_unique<FakeParamLock>();
    };
  }
  ~ScopedCreators() { PluginChildCreators() = NPluginChildCreators(); }
  ScopedCreators(const ScopedCreators&) = delete;
  ScopedCreators& operator=(const ScopedCreators&) = delete;
};

// An editor window whose contents throw as they are destroyed: an
// NException, or (system) anything else.
struct ThrowingWindow : NPluginEditorWindow {
  explicit ThrowingWindow(bool system) : system(system) {}
  void DestroyContents() {
    if (system) throw std::runtime_error("window fault");
    NException::Raise("Window gone.");
  }
  bool system;
};

} // namespace pluginfakes
