#pragma once
// The control that shows a parameter, as the parameter drives it. GUI thread.

class NBoundControl {
public:
  virtual ~NBoundControl() = default;
  // Enables or disables the control and its companion.
  virtual void Enable(bool enabled) = 0;
  // Shows or hides the control and its companion; the control's answer is
  // passed on to the caller.
  virtual int SetVisible(bool visible) = 0;
};
