#include "editor/dialogs/NEnableButton.h"

#include "gui/controls/NControl.h"

NEnableButton::NEnableButton(uint8_t& enabled, NControl* target, Mode mode,
                             const NCaptionHandle& caption)
    : NCaptionButton(NString("Enable"), caption, true, NSwitchState::Bind(enabled)),
      mTarget(target), mMode(mode) {
  Order = kOrder;
  OnClick.Connect(*this, &NEnableButton::OnToggled);
  Apply();
}

void NEnableButton::Update() {
  Apply();
}

void NEnableButton::Apply() {
  if (!mTarget) return;
  const bool on = State.IsOn();
  if (mMode == Mode::EnableChildren)
    mTarget->EnabledSubControls = on;
  else
    mTarget->Enable(on);
}

void NEnableButton::OnToggled(NControlEventData& data) {
  (void)data;
  if (!mTarget) return;
  Apply();
  mTarget->Update();
}
