#pragma once
// The control that shows a control's caption buttons, filed in the
// control's data slots under "CSBC" as owned data: the slot deletes the
// holder, and the holder the buttons' control, when the control goes or the
// slot is freed. The textured style makes and fills it. GUI thread.

#include <cstdint>
#include <memory>

#include "core/containers/NDataSlots.h"
#include "windows/NWindowControl.h"

class NCaptionButtonHolder : public NSlotData {
public:
  static constexpr uint32_t kTag = MakeSlotTag("CSBC");

  // control's holder; made and filed when it has none. Raises "No free data
  // slot for the caption buttons." when every slot is taken.
  static NCaptionButtonHolder& For(NWindowControl& control);
  // control's holder; null when it has none.
  static NCaptionButtonHolder* Find(const NWindowControl& control);

  // Null while no buttons are shown.
  std::unique_ptr<NWindowControl> Buttons;
};
