#pragma once
// The table of creators of the objects a plug-in makes and owns for the
// subsystems built on it (multiparameters, modulators, MIDI and note
// controllers, the arpeggiator, the parameter-lock list, the plain editor
// window and the product's editor). Each subsystem fills its creator in the table; with no creator,
// no object is made.

#include <cstdint>
#include <memory>

#include "plugin/children/NPluginArpeggiator.h"
#include "plugin/children/NPluginControllerBinding.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "plugin/children/NPluginLinkOwner.h"
#include "plugin/children/NPluginModulator.h"
#include "plugin/children/NPluginParamLock.h"

class NAudioPlugin;
class NControl;
class NString;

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
  // The plug-in's plain editor window under parent, named name. GUI thread.
  std::unique_ptr<NPluginEditorWindow> (*editorWindow)(NAudioPlugin& owner, NControl* parent,
                                                       const NString& name) = nullptr;
  // The editor of a plug-in with a product definition, under parent, named
  // name, its controls not built yet. GUI thread.
  std::unique_ptr<NPluginEditor> (*editor)(NAudioPlugin& owner, NControl* parent,
                                           const NString& name) = nullptr;
};

// The process-wide table; filled at start-up, before any plug-in is made.
NPluginChildCreators& PluginChildCreators();
