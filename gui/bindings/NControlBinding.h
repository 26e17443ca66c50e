#pragma once
// The face a control shows to the parameters bound to it: the parameter
// enables and shows the control through it, and NParameter::AttachControl
// wires the control's edits, input events and refresh to the parameter and
// records the parameter in the control's data slots under "PARA". The
// callbacks of the parameter's side have the parameter as their target and
// the refresh has the control, so destroying either ends them; the record
// stays as long as the control. GUI thread.

#include <cstdint>

#include "core/containers/NDataSlots.h"
#include "params/parameters/NBoundControl.h"

class NControl;

class NControlBinding final : public NBoundControl {
public:
  static constexpr uint32_t kParameterTag = MakeSlotTag("PARA");
  // The record's search starts here and goes upward, wrapping to slot 0.
  static constexpr int32_t kFirstParameterSlot = 2;

  explicit NControlBinding(NControl& control) : mControl(control) {}
  NControlBinding(const NControlBinding&) = delete;
  NControlBinding& operator=(const NControlBinding&) = delete;

  void Enable(bool enabled) override;
  // 1 when the control's visibility changed, else 0.
  int SetVisible(bool visible) override;

  void ConnectEdits(NParameterBase& parameter) override;
  void ConnectInput(NParameterBase& parameter) override;
  void ConnectRefresh(NParameterBase& parameter) override;
  // Takes the first slot, in search order, that is free or holds "PARA";
  // when all sixteen hold other tags nothing is recorded.
  void RecordParameter(NParameterBase& parameter) override;
  // The parameter of the first "PARA" slot in search order; null when none.
  NParameterBase* FindParameter() const;

private:
  NControl& mControl;
};
