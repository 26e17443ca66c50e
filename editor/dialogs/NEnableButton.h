#pragma once
// The "Enable" switch of a caption row: toggles a bound on/off byte and, when
// it has a target control, applies the value to it at once, after every
// toggle and on every refresh. GUI thread.

#include <cstdint>

#include "gui/captions/NCaptionButton.h"

class NControl;

class NEnableButton : public NCaptionButton {
public:
  enum class Mode : int32_t {
    // The target is enabled or disabled.
    EnableControl = 0,
    // The target stays usable; its sub-controls follow the value.
    EnableChildren = 1,
  };
  static constexpr int8_t kOrder = 10;

  // enabled is bound, not owned; target may be null.
  NEnableButton(uint8_t& enabled, NControl* target, Mode mode, const NCaptionHandle& caption);

  void Update() override;

private:
  void Apply();
  void OnToggled(NControlEventData& data);

  NControl* mTarget;
  Mode mMode;
};
