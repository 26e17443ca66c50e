#pragma once
// The value part of a multiparameter's Value parameter: a position in 0..1
// whose texts are the multiparameter's own (its display template, its
// parser, the tools beside the control that shows it).

#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

class NControl;

// What the value part asks of its multiparameter.
class NMultiParameterDisplay {
public:
  // The text the multiparameter shows for value (0..1).
  virtual NString GetValueText(double value) = 0;
  // The value (0..1) a typed text names.
  virtual double ParseValueText(const NString& text) = 0;
  // Adds the tools that suit the value's unit to the panel of control.
  // GUI thread.
  virtual void AddValueTools(NControl* control) = 0;

protected:
  ~NMultiParameterDisplay() = default;
};

class NMultiParameterBoundValue : public NValueDouble {
public:
  NMultiParameterBoundValue(const NValueRef<double>& variable, NMultiParameterDisplay& display)
      : NValueDouble(variable, 0, 1), mDisplay(display) {}

  // The display text at the value's position.
  NString FormatValue() const override;
  // The parsed value is taken as it is, unless it lies within 1e-10 of the
  // value (no change, the assigned flag stays); then limited to the range.
  bool SetValueText(const NString& text) override;
  void OpenTool(NControl* control) override { mDisplay.AddValueTools(control); }
  NString GetDisplayText(double position) const override { return mDisplay.GetValueText(position); }
  double ParseDisplayText(const NString& text) const override {
    return mDisplay.ParseValueText(text);
  }

private:
  NMultiParameterDisplay& mDisplay;
};

// A double parameter over the bound value: its display text and parser are
// the multiparameter's (through the value part).
class NMultiParameterBoundParameter : public NParameterDoubleT<NMultiParameterBoundValue> {
public:
  explicit NMultiParameterBoundParameter(NMultiParameterDisplay& display)
      : NParameterDoubleT(display) {}
};
