#pragma once
// The push buttons: NButtonBase (a static text with a reset and a value
// event), NButton (clicked with the mouse or Enter; also a two-state switch,
// a member of a switch group sharing one integer, or a dialog button that
// ends its modal window with a result) and NRepeatButton (repeats its click
// while held).
//
// Switch groups: a member points at the group's shared int32 and is selected
// while that holds its switched value; outside a group the switched boolean
// holds the state.
//
// Clicks of buttons without a modal result reach their handlers through the
// pending event queue; a button with a modal result runs them at once and
// then ends its window. Caption replacement takes the static text's lock,
// under which painting reads the captions. GUI thread.

#include <cstdint>

#include "controls/standard/NStaticText.h"
#include "core/events/NEvent.h"
#include "params/parameters/NBinding.h"
#include "platform/ui/NGuiTimer.h"

// What OnValue hands its callbacks: the button and the raiser's 64-bit value.
struct NButtonValueEventData : NControlEventData {
  int64_t payload = 0;
};

class NButtonBase : public NStaticText {
public:
  // An empty caption.
  NButtonBase(NControl* parent, const NString& name);

  // The control base's reset, then OnReset.
  void ResetState() override;
  // Runs OnValue at once with payload; true when a callback handled it.
  virtual bool RaiseValueEvent(int64_t payload = 0);

  NEvent<NControlEventData> OnReset;
  NEvent<NButtonValueEventData> OnValue;
};

// The kinds of the standard-button constructor.
enum class StandardButtonType : int32_t { Ok, Cancel, Close, Yes, No, Process };

class NButton : public NButtonBase {
public:
  // Flags bits.
  enum : uint8_t {
    kSwitchedCaptionSet = 0x01,
    kHeldByMouse = 0x02,
    kHeldByKey = 0x04,
    kSwitchable = 0x10,
    kClickToggles = 0x20,
    kUnswitchable = 0x40,
    kAlternateAllowed = 0x80,
  };
  // Flags2 bits.
  // kSolidColor: an ExplicitColor shows at full strength while idle.
  enum : uint8_t { kColoredByState = 0x01, kSolidColor = 0x02, kDialogButton = 0x04 };
  // StyleElement values.
  static constexpr int32_t kElementNoBackground = 1;
  static constexpr int32_t kElementButton = 8;

  // Takes a reference to caption; onClick (when it has a target) joins
  // OnClicked.
  NButton(NControl* parent, const NString& name, const NCaptionHandle& caption,
          const NEventCallback& onClick = {});
  // The same with the switched boolean bound to *switched (not owned).
  NButton(NControl* parent, const NString& name, const NCaptionHandle& caption, uint8_t* switched,
          const NEventCallback& onClick = {});
  // The caller's byte that a switch button shows and flips (not owned); null
  // keeps the switched state in the button.
  struct OutsideFlag {
    uint8_t* flag = nullptr;
  };
  // A switch button (kSwitchable) whose switched state is outside.flag:
  // flipping the byte and repainting shows the new state without a call on
  // the button. No click handler.
  NButton(NControl* parent, const NString& name, const NCaptionHandle& caption,
          OutsideFlag outside);
  // A standard button: its text (with the "process" icon for Process) on
  // one centred line, the kind's modal result, at least 24 pixels high.
  NButton(NControl* parent, const NString& name, StandardButtonType kind);
  // A dialog button leaves its window's default buttons.
  ~NButton() override;

  // -- NControl's operations ----------------------------------------------------

  void ReadAttributes(NXmlElement& element) override;
  // Also forgets the held states.
  void Realign() override;
  // Bit 8 while selected (group), switched (outside one) or held.
  void GetState(uint8_t& bits) const override;
  // Colours a switch by its state, or paints the flat highlight of a
  // "nobackground" button.
  bool PaintStyleElement(NDrawer& drawer) override;
  // An Enter that no control handled, offered to a default button: the
  // key down presses it, the matching key up releases and clicks it.
  int32_t OnWindowMouseDown(NInputEvent& event) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The pointing hand, "link".
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

  // -- NStaticText's operations -------------------------------------------------

  // Makes the caption the button's own and centres it.
  void PrepareCaption(NCaptionHandle* caption) override;
  // The alternate caption while it fits the client area, else the state,
  // the switched or the plain caption.
  NCaptionHandle GetDisplayCaption() override;
  // The same for an available size measured with drawer (null: no
  // alternate caption).
  NCaptionHandle GetDisplayCaption(NDrawer* drawer, NSize available);

  // -- The button's own virtual operations, in slot order ---------------------

  // Toggles a switch, posts OnChange, then posts OnClicked or, with a modal
  // result, runs it and ends the window.
  virtual void Click(NPoint point);
  // True keeps the mouse hold.
  virtual bool OnPress(NPoint point);
  // Clicks when point (window coordinates) lies on the control.
  virtual void OnRelease(NPoint point);
  virtual void OnKeyPress(NPoint point);
  virtual void OnKeyRelease(NPoint point);

  // -- Switching ----------------------------------------------------------------

  bool IsGroupMember() const { return GroupValue != nullptr; }
  // Selected in its group, or switched outside one.
  bool IsSelected() const;
  // Outside a group writes on; in a group selects the member (or with
  // kUnswitchable switches a selected one off) whatever on says.
  void SetSwitched(bool on);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  // group: the shared int32 (not owned), null for none.
  void SetSwitchGroup(int32_t* group);

  // -- Captions -----------------------------------------------------------------

  void SetSwitchedCaption(const NCaptionHandle& caption);
  void ClearSwitchedCaption();
  void SetStateCaption(const NCaptionHandle& caption);
  void SetAlternateCaption(const NCaptionHandle& caption);
  // A copy of button's caption whose text and image take the style colour
  // colorIndex, installed as its state caption.
  static void SetColoredStateCaption(NButton& button, int32_t colorIndex);

  // -- Fields, in declaration order ---------------------------------------------

  NCaptionHandle SwitchedCaption;
  NCaptionHandle StateCaption;
  NCaptionHandle AlternateCaption;
  NBoolBinding Switched;
  // While true the state caption is shown.
  NBoolBinding StateFlag;
  int32_t* GroupValue = nullptr;
  int32_t SwitchedValue = 0;
  int32_t UnswitchedValue = -1;
  // Style colour of the flat highlight; -1: "shape".
  int32_t ColorIndex = -1;
  // Wins over ColorIndex while its alpha is not 0 (BGRA).
  uint32_t ExplicitColor = 0x00FFFFFFu;
  NEvent<NControlEventData> OnClicked;
  uint8_t PressedAlpha = 255;
  // 0: no flat highlight.
  uint8_t HighlightAlpha = 255;
  // 0 or 1 forces OpaqueBackground off or on; -1 none.
  int8_t ForcedLook = -1;
  uint8_t Flags = kClickToggles;
  uint8_t Flags2 = 0;
  // The result the button ends its window with: 0 none, 1 ok, 2 cancel,
  // 3 yes, 4 no.
  int32_t ModalValue = 0;

private:
  // What every constructor sets beyond the members' defaults.
  void InitState();
  // Click's switch step: a toggle outside a group, a selection in one.
  void ToggleSwitch();
  // The group step of SetSwitched and Click.
  void SelectInGroup();
  // Replaces one of the extra captions under the caption lock.
  void ReplaceCaption(NCaptionHandle& target, const NCaptionHandle& caption);
  uint32_t FlatHighlightColour(NDrawer& drawer, uint8_t state);
  void PaintFlatHighlight(NDrawer& drawer);
  // Ends the window with ModalValue the way EndModal does.
  void EndWindow();
};

// A button that repeats its click while the mouse or Enter holds it: first
// after 500 ms, then each period 0.9 times the last, down to 40 ms.
class NRepeatButton : public NButton {
public:
  static constexpr int32_t kFirstPeriod = 500;
  static constexpr int32_t kMinimumPeriod = 40;

  NRepeatButton(NControl* parent, const NString& name, const NCaptionHandle& caption);
  ~NRepeatButton() override;

  // Also stops repeating.
  void Realign() override;
  bool OnPress(NPoint point) override;
  void OnRelease(NPoint point) override;
  void OnKeyPress(NPoint point) override;
  void OnKeyRelease(NPoint point) override;

  // One repeat: a click at the pointer, the next period shorter.
  void OnRepeat(NEventData& data);
  void StopRepeat();
  int32_t GetPeriod() const { return Period; }

  int32_t Period = kFirstPeriod;
  int32_t MinimumPeriod = kMinimumPeriod;
  int32_t FirstPeriod = kFirstPeriod;

private:
  void StartRepeat(NPoint point);

  NGuiTimer mTimer;
};
