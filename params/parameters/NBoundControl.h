#pragma once
// The control that shows a parameter, as the parameter drives it. GUI thread.

class NParameterBase;

class NBoundControl {
public:
  virtual ~NBoundControl() = default;
  // Enables or disables the control and its companion.
  virtual void Enable(bool enabled) = 0;
  // Shows or hides the control and its companion; the control's answer is
  // passed on to the caller.
  virtual int SetVisible(bool visible) = 0;

  // The steps of NParameter::AttachControl; a control without events or
  // slots of its own keeps these empty.
  // The control's edits call SignalChange on parameter (edit, not forced,
  // posted).
  virtual void ConnectEdits(NParameterBase& parameter) { (void)parameter; }
  // Every input event routed to the control runs parameter's input event.
  virtual void ConnectInput(NParameterBase& parameter) { (void)parameter; }
  // Parameter's posted value-changed event refreshes the control.
  virtual void ConnectRefresh(NParameterBase& parameter) { (void)parameter; }
  // The control remembers parameter as the one it shows.
  virtual void RecordParameter(NParameterBase& parameter) { (void)parameter; }
};
