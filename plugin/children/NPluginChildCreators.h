#pragma once
// The objects a plug-in makes and owns for the subsystems built on it
// (multiparameters, modulators, MIDI and note controllers, the arpeggiator,
// the parameter-lock list) and its editor window, as the plug-in core sees
// them. Each subsystem fills its creator in the table; with no creator, no
// object is made.

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/NString.h"

class NAudioPlugin;
class NAudioPluginBase;
class NMIDIProcessorBase;
class NParameterBase;
struct NStoreContext;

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
  // A meter-type multiparameter follows its meter while the plug-in sleeps.
  virtual bool IsMeterType() const { return false; }
  // Once per sub-block, when meter-type multiparameters exist. Audio thread.
  virtual void UpdateFromMeter() {}
  // Once per sub-block, when a multiparameter is active. Audio thread.
  virtual void AdvanceBlock(int32_t samples) { (void)samples; }

  // What the state document calls. A multiparameter not in use is left out
  // of it, and one a document does not hold goes back to its defaults.
  virtual bool IsInUse() const = 0;
  virtual void StoreSettings(const NStoreContext& context) = 0;
  virtual void StoreParameters(const NStoreContext& context) = 0;
  virtual void ResetToDefaults() = 0;
  // Empties the set of multiparameters that control this one, under its lock.
  virtual void ClearControllerSet() = 0;
  // Every link of this multiparameter (number index) that targets
  // multiparameters enters index into their controller sets.
  virtual void RegisterControllers(int32_t index) = 0;
  // The compact form: the current value; whether a stored value is taken
  // (storable, in presets when presetDocument, and not a randomizer trigger);
  // whether it controls other multiparameters.
  virtual double GetValue() const = 0;
  virtual bool TakesStoredValue(bool presetDocument) const = 0;
  virtual bool ControlsMultiParameters() const = 0;
  // Takes value limited to its range and marks it changed.
  virtual void LoadValue(double value) = 0;
  virtual void RefreshStepCount() = 0;
  // Recomputes and drives the links.
  virtual void Update(bool first, bool second) = 0;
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
  // Renders the modulation of one sub-block, reading the input where it
  // analyses audio. Audio thread.
  virtual void ProcessBlock(float** inputs, int32_t samples, int32_t channels) {
    (void)inputs, (void)samples, (void)channels;
  }
  // The per-block update of its display. GUI thread.
  virtual void ProcessUpdate() {}

  // What the state document calls. A modulator without an enabled link is
  // left out of it, and one a document does not hold goes back to its
  // defaults.
  virtual bool HasEnabledLink() const = 0;
  virtual void StoreSettings(const NStoreContext& context) = 0;
  virtual void StoreParameters(const NStoreContext& context) = 0;
  virtual void ResetToDefaults() = 0;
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
  // Runs one sub-block, emitting its notes to the plug-in. Audio thread.
  virtual void Process(int32_t samples) { (void)samples; }
  virtual void Store(const NStoreContext& context, bool withParameters) = 0;
};

// One link of the parameter-lock list: a target by name and registry index,
// and the part of its normalised range it may take.
class NPluginParameterLink {
public:
  virtual ~NPluginParameterLink() = default;
  virtual int32_t GetTargetIndex() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual double GetMinimum() const = 0;
  virtual double GetMaximum() const = 0;
  // Finds the target's index again by its name; without a name the link is
  // disabled and false answered.
  virtual bool ResolveTarget() = 0;
};

// The links of a parameter-lock list, as the link subsystem keeps them.
class NPluginParameterLinkSet {
public:
  virtual ~NPluginParameterLinkSet() = default;
  virtual int32_t GetCount() const = 0;
  virtual NPluginParameterLink& GetLink(int32_t index) = 0;
  // Writes each link as a child "Parameter"; a load empties the set first
  // and reads the children into new links.
  virtual void StoreLinks(const NStoreContext& context) = 0;
};

// The parameters that keep their values while settings, presets or undo
// steps load.
class NPluginParamLock : public NPluginLinkOwner {
public:
  virtual void Store(const NStoreContext& context) = 0;
  // Nested: only the outermost hold remembers the locked values and only its
  // end puts them back.
  virtual void BeginHold() = 0;
  virtual void EndHold() = 0;
  virtual void ResolveTargets() = 0;
};

// An inclusive rectangle in pixels.
struct NPluginRect {
  int32_t left = 0, top = 0, right = -1, bottom = -1;
};

// A caption of a message window: a text, a standard icon (0: none) and its
// alignment.
struct NPluginCaption {
  NString text;
  int32_t icon = 0;
  int32_t alignment = 0;
};

// One entry of a pop-up menu; a negative command makes a separator.
struct NPopupMenuItem {
  NString text;
  NString help;
  int32_t icon = 0; // a standard icon's index
  int32_t command = 0;
};

// The editor window as the plug-in core uses it. Dialogs are modal, over this
// window. GUI thread.
class NPluginEditorWindow {
public:
  virtual ~NPluginEditorWindow() = default;
  // GUI thread.
  virtual bool IsShown() const { return false; }
  virtual void Repaint() {}
  virtual void Relayout() {}
  // The chosen command; none when the menu closed without a choice.
  virtual std::optional<int32_t> ShowPopupMenu(const std::vector<NPopupMenuItem>& items) {
    (void)items;
    return std::nullopt;
  }
  // content is rich-text markup; the box has a "Close" button.
  virtual void ShowInformation(const NString& content, const NString& title) {
    (void)content, (void)title;
  }
  virtual void RunMultiLineDialog(const NString& title, const NString& text) {
    (void)title, (void)text;
  }

  // Sizing and messages, as the window system and the layout serve them.
  // GUI thread, or the thread of a state call with the plug-in's GUI lock.
  // The display scale of the style that serves the window.
  virtual double GetDisplayScale() const { return 1.0; }
  // The window system reads the window's scale data again.
  virtual void RefreshScale() {}
  // The smallest size the window's layout allows.
  virtual int32_t GetMinimalWidth() const { return 0; }
  virtual int32_t GetMinimalHeight() const { return 0; }
  // The work area of the display that shows the window.
  virtual NPluginRect GetWorkArea() const { return {0, 0, INT32_MAX - 1, INT32_MAX - 1}; }
  // The size the next layout applies once the sized mark is clear.
  virtual void SetRequestedSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual void ClearSizedMark() {}
  // A modal message window over this one: the text in a viewer, a button
  // with caption beside the window's own; true when it closed with result 1.
  virtual bool ShowMessageWindow(const NString& title, const NPluginCaption& text,
                                 const NPluginCaption& button) {
    (void)title, (void)text, (void)button;
    return false;
  }
  // While held, changes mark no repaint.
  virtual void HoldRepaints(bool hold) { (void)hold; }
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
