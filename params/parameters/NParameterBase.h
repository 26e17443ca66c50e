#pragma once
// A parameter is a named, automatable, storable quantity of a module,
// modulator, multiparameter or the plug-in itself. The base gives every
// parameter its names, flags, owner and the six events through which changes
// reach the plug-in, the host, the undo store and the editor. The typed
// classes embed a value object and replace the virtual operations.
//
// Threads: declared on the thread that builds the owner; SetNormalized,
// ApplyNormalized and the posts may run on the audio thread, where they
// allocate nothing, let no exception out and take no lock another thread
// holds long: the post fills the event's own record slot without the global
// lock, and the raise takes only the event's list lock.

#include <cstdint>

#include "core/events/NEvent.h"
#include "io/store/NStoreContext.h"
#include "text/strings/NString.h"

class NParameterBase;
class NParameterModulation;
struct NInputEvent;
class NParameterOwner;
class NValue;

// The record of the value-changed, notify, edit, deferred-change and
// automation events.
struct NParameterEventData : NEventData {
  NParameterBase* parameter = nullptr;
};

// The record of the input event: a routed input event of a control bound to
// the parameter; a callback that sets its type to -1 consumes it.
struct NParameterInputData : NEventData {
  NParameterBase* parameter = nullptr;
  NInputEvent* input = nullptr;
};

// The record of the gesture event.
struct NParameterGestureData : NEventData {
  void* control = nullptr;
  int32_t gesture = 0;
  uint8_t modifiers = 0;
  int32_t x = 0, y = 0; // the mouse position in the editor window
};

class NParameterBase : public NEventTarget {
public:
  // First flag byte.
  static constexpr uint8_t kInterpolate = 0x01;
  static constexpr uint8_t kDiscrete = 0x02; // applied at once, never ramped
  static constexpr uint8_t kMomentary = 0x04;
  static constexpr uint8_t kRegisteredByDefault = 0x08;
  static constexpr uint8_t kPublic = 0x10;
  static constexpr uint8_t kDeferred = 0x20;
  static constexpr uint8_t kShownInEditor = 0x40;
  // Second flag byte.
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kStoresItself = 0x80;
  // Third flag byte.
  static constexpr uint8_t kStoreInMarkedDocuments = 0x01;
  static constexpr uint8_t kPanelAndButtonClear = 0x02;
  static constexpr uint8_t kSentByAllAutomation = 0x08;
  static constexpr uint8_t kAlternativeName = 0x20;
  static constexpr uint8_t kStripKeepsLast = 0x80;
  // Fourth flag byte.
  static constexpr uint8_t kStripKeepsSecondToLast = 0x01;
  // Binding flags: what the controls attached to the parameter hand it.
  static constexpr uint8_t kTakeControlEdits = 0x04;
  static constexpr uint8_t kForwardControlInput = 0x02;

  NParameterBase() = default;
  ~NParameterBase() override = default;

  // 1 plain and double, 2 integer, 3 list, 4 switch, 7 plain switch.
  virtual int GetKind() const { return 1; }
  virtual NValue* GetValueObject() { return nullptr; }
  virtual NString GetHelp() const { return mHelp; }
  // Applies a position to the processing side, then notifies. Base:
  // NotifyChanged. Audio thread.
  virtual void ApplyNormalized(double position) noexcept;
  // The value takes the position and the value-changed event is posted; true
  // when it changed. Base: the post, true. Audio thread.
  virtual bool SetNormalized(double position) noexcept;
  // The position of the value processing uses.
  virtual double GetAppliedNormalized() const { return GetNormalized(); }
  virtual double GetNormalized() const { return 0; }
  // What GetNormalized answers once the value has taken position (a stepped
  // value's step). Base: position.
  virtual double GetNormalizedOf(double position) const { return position; }
  virtual void ApplyStoredValue() {}
  virtual void SetRampStart() {}
  virtual double GetDefaultNormalized() const { return 0.5; }
  // 0: continuous.
  virtual int32_t GetStepCount() const { return 0; }
  virtual void Validate() {}
  virtual void Randomize() {}
  virtual bool ScaleByFactor(double factor);
  virtual NParameterModulation* GetModulation() { return nullptr; }
  virtual NString GetName(bool alternative) const;
  virtual NString GetValueText() const { return GetDisplayText(GetNormalized()); }
  virtual NString GetDisplayText(double position) const;
  virtual double ParseDisplayText(const NString& text) const { return text.ToDouble(); }
  // The host's unit label.
  virtual NString GetLabel() const { return NString(); }
  // A parameter that stands for another object (a multiparameter's host
  // parameter) gives the host that object's name; full asks for the long form.
  virtual bool HasCustomName() const { return false; }
  virtual NString GetCustomName(bool full) const {
    (void)full;
    return NString();
  }
  // Writes or reads the value by the context's direction; force writes
  // defaults too, under the stripped storage name.
  virtual void Store(const NStoreContext& context, bool force);

  // Names the parameter and appends it to the owner's list (owner may be null).
  void Setup(NParameterOwner* owner, const NString& name, const NString& shortName,
             const NString& help);
  // Posts the value-changed event once per drain of the GUI queue: queued only
  // when the event has a callback and no record of it is pending. Audio
  // thread; always true.
  bool PostValueChanged() noexcept;
  // Tells everybody that the value changed: the notify path at once (or the
  // deferred-change event for a deferred parameter), then the edit event when
  // edit is set, then the post when post is set.
  void SignalChange(bool edit, bool force, bool post);

  bool IsDeferred() const { return (mFlags[0] & kDeferred) != 0 && (mFlags[0] & kDiscrete) == 0; }
  bool StoresItself() const { return (mFlags[1] & kStoresItself) != 0; }
  uint8_t GetFlags(int byte) const { return mFlags[byte]; }
  void SetFlag(int byte, uint8_t bits, bool on) {
    mFlags[byte] =
        on ? static_cast<uint8_t>(mFlags[byte] | bits) : static_cast<uint8_t>(mFlags[byte] & ~bits);
  }

  NParameterOwner* GetOwner() const { return mOwner; }
  void SetOwner(NParameterOwner* owner) { mOwner = owner; }
  const NString& GetShortName() const { return mShortName; }
  // The name shown where space is small (also the storage name of a
  // parameter that stores itself).
  void SetShortName(const NString& shortName) { mShortName = shortName; }
  int32_t GetHostOrder() const { return mHostOrder; }
  void SetHostOrder(int32_t order) { mHostOrder = order; }
  int32_t GetRegistryIndex() const { return mRegistryIndex; }
  void SetRegistryIndex(int32_t index) { mRegistryIndex = index; }
  // The settings version that introduced the parameter; 0 for the first.
  int32_t GetVersionTag() const { return mVersionTag; }
  void SetVersionTag(int32_t tag) { mVersionTag = tag; }

  NEvent<NParameterEventData>& ValueChangedEvent() { return mValueChanged; }
  NEvent<NParameterEventData>& NotifyEvent() { return mNotify; }
  NEvent<NParameterEventData>& EditEvent() { return mEdit; }
  NEvent<NParameterEventData>& DeferredChangeEvent() { return mDeferredChange; }
  NEvent<NParameterEventData>& AutomationEvent() { return mAutomation; }
  NEvent<NParameterGestureData>& GestureEvent() { return mGesture; }

  // -- Binding to controls (NParameter::AttachControl) ------------------------

  uint8_t GetBindingFlags() const { return mBindingFlags; }
  void SetBindingFlag(uint8_t bits, bool on) {
    mBindingFlags = on ? static_cast<uint8_t>(mBindingFlags | bits)
                       : static_cast<uint8_t>(mBindingFlags & ~bits);
  }
  // Run at once with each input event of a bound control that forwards them.
  NEvent<NParameterInputData>& InputEvent() { return mInput; }
  // Runs the input event with input (the control's copy of the event). GUI
  // thread.
  void SignalInput(NInputEvent* input);

protected:
  // Marks the owner's editor for a refresh when shown there, then runs the
  // notify event at once. The position is not used. Audio thread.
  void NotifyChanged(double position) noexcept;
  // True when Store must do nothing: the parameter does not store itself, or
  // the document is marked (a preset) and the parameter does not store there.
  bool SkipsStore(const NStoreContext& context) const;
  // The record of this parameter's events.
  NParameterEventData MakeEventData() {
    NParameterEventData data;
    data.source = this;
    data.parameter = this;
    return data;
  }

  NString mName;
  NString mShortName;

private:
  int32_t mHostOrder = 0;
  uint8_t mFlags[4] = {0xd8, 0x85, 0x4f, 0x00};
  // The events are destroyed from the last to the first.
  NEvent<NParameterEventData> mValueChanged;
  NEvent<NParameterEventData> mNotify;
  NEvent<NParameterEventData> mEdit;
  NEvent<NParameterEventData> mDeferredChange;
  NEvent<NParameterEventData> mAutomation;
  NEvent<NParameterGestureData> mGesture;
  NEvent<NParameterInputData> mInput;
  uint8_t mBindingFlags = 0;
  NParameterOwner* mOwner = nullptr;
  int32_t mRegistryIndex = 0;
  int32_t mVersionTag = 0;
  NString mHelp; // rich-text markup
};
