/*
 * Builds and copies caption button descriptions, whose switch state may live in the button or in
 * an outside byte.
 */
#include "gui/captions/NCaptionButton.h"

#include <span>

NSwitchState NSwitchState::Bind(uint8_t& byte) {
  NSwitchState state;
  state.Target = &byte;
  state.HasValue = 0;
  return state;
}

NSwitchState::NSwitchState(const NSwitchState& other) {
  *this = other;
}

NSwitchState& NSwitchState::operator=(const NSwitchState& other) {
  HasValue = other.HasValue;
  // A state using its own byte makes the copy use its own too; copying the pointer would tie it to
  // other's storage and dangle once other is gone.
  if (other.Target == &other.Value) {
    Target = &Value;
    if (other.HasValue) Value = other.Value;
  } else {
    Target = other.Target;
  }
  return *this;
}

NCaptionHandle EmptyCaption() {
  NCaptionHandle caption;
  caption.Edit();
  return caption;
}

NCaptionButton::NCaptionButton(const NString& name, const NCaptionHandle& caption, bool isSwitch,
                               const NSwitchState& state)
    : Caption(caption), SwitchedCaption(EmptyCaption()), SecondStateCaption(EmptyCaption()),
      AlternateCaption(EmptyCaption()), State(state), Name(name) {
  // The default flags 0xD3 lack kIsSwitch (0x20), so a switch starts with 0xF3.
  if (isSwitch) ButtonFlags |= kIsSwitch;
}

NCaptionButton::~NCaptionButton() {
  FreeAllSlots(std::span<NDataSlot>(StyleData));
}
