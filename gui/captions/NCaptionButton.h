#pragma once
// The description of a small button that a control shows in its caption
// bar (presets, previous, next, an enable switch ...). It is no control:
// the control keeps it among its layers (NControl::AddLayer) and deletes it,
// and the style's caption bar makes one button per caption button when it
// lays the bar out, wiring it back to this description. GUI thread.

#include <cstdint>

#include "core/containers/NDataSlots.h"
#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NControlLayer.h"
#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NManualExporter;

// What a caption button's manual notification carries: the control that
// shows the button and the export being written.
struct NManualNotifyData : NEventData {
  NControl* control = nullptr;
  NManualExporter* exporter = nullptr;
};

// An on/off state: its own byte, or bound to an outside byte.
struct NSwitchState {
  uint8_t Value = 0;
  // The byte in use: Value, or the bound one.
  uint8_t* Target = &Value;
  // Whether Value is given (for a binding: whether to write it there).
  uint8_t HasValue = 1;

  NSwitchState() = default;
  explicit NSwitchState(bool on) : Value(on ? 1 : 0) {}
  // Bound to byte, which keeps its value.
  static NSwitchState Bind(uint8_t& byte);
  NSwitchState(const NSwitchState& other);
  NSwitchState& operator=(const NSwitchState& other);

  bool IsOn() const { return *Target != 0; }
  void Set(bool on) { *Target = on ? 1 : 0; }
};

class NCaptionButton : public NControlLayer {
public:
  // ButtonFlags.
  enum : uint8_t {
    kVisible = 0x01,
    kEnabled = 0x02,
    kIgnoresMouse = 0x04,
    kNoBackground = 0x08,
    kEnabledWithOwner = 0x10,
    kIsSwitch = 0x20,
    kSwitchOption1 = 0x40,
    kListedInHelp = 0x80,
  };
  // ButtonFlags2.
  enum : uint8_t {
    kAutoSize = 0x01,
    kInputFlag = 0x02,
    kSpacerAfter = 0x04,
    kSwitchOption2 = 0x08,
    kUseSwitchedCaption = 0x10,
    kUseAlternateCaption = 0x20,
    kFullAlpha = 0x40,
  };
  static constexpr int32_t kStyleDataCount = 8;

  // caption is shared with the handle given; state is taken over: its own
  // value (when given) or its binding.
  NCaptionButton(const NString& name, const NCaptionHandle& caption, bool isSwitch,
                 const NSwitchState& state);
  ~NCaptionButton() override;

  // Empty: a derived caption button applies its state here each time the
  // owner is realigned.
  void Update() override {}

  NCaptionHandle Caption;
  NCaptionHandle SwitchedCaption;
  NCaptionHandle SecondStateCaption;
  NCaptionHandle AlternateCaption;
  NSwitchState State;
  NSwitchState SecondState;
  NString Name;
  // Markup.
  NString Help;
  NDataSlot StyleData[kStyleDataCount];
  // The bar's button made for this caption button; null while none is.
  NControl* Button = nullptr;
  NEvent<NControlEventData> OnClick;
  NEvent<NControlEventData> OnInputEvent;
  // Kept for derived buttons; nothing connects to it here.
  NEvent<NEventData> OnOther;
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0x7FFFFFFF;
  uint8_t ButtonFlags = 0xD3;
  uint8_t ButtonFlags2 = kAutoSize;
  // Place in the bar, ascending.
  int8_t Order = 0;
  // The horizontal layout ratio in the bar; 0 keeps its size.
  int32_t LayoutRatioX = 0;

  // -- Manual export --
  // Run at once, while the documentation mode is on, after the owner's
  // manual has written this button's section; its handlers export the
  // windows the button opens. kVisible and kListedInHelp decide whether the
  // button is documented at all.
  NEvent<NManualNotifyData> NotifyEvent;
};

// A new empty caption of its own, for the captions a button shows only on
// request.
NCaptionHandle EmptyCaption();
