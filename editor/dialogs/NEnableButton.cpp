#include "editor/dialogs/NEnableButton.h"

NEnableButton::NEnableButton(uint8_t& enabled, NControl* target, Mode mode,
                             const NCaptionHandle& caption)
    : NCaptionButton(NString("Enable"), caption, true, NSwitchState::Bind(enabled)),
      mTarget(target), mMode(mode) {
  Order = kOrder;
}

void NEnableButton::Update() {}
void NEnableButton::Apply() {}
void NEnableButton::OnToggled(NControlEventData&) {}
