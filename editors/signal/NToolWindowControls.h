#pragma once
// What the signal generator's tool windows build alike: captions, the
// bounded values of their knobs and the knobs themselves. GUI thread.

#include "controls/standard/NKnob.h"
#include "params/values/NCaptionHandle.h"
#include "params/values/NValueRef.h"
#include "text/strings/NString.h"

class NControl;
class NValue;

namespace ToolWindow {

NString Ansi(const char* text);
// A centred caption of text.
NCaptionHandle Text(const char* text);

// A value on variable clamped into min .. max, default def, steps of
// (max - min) * 0.00025 and ten of them; bipolar ones start their arc in
// the middle.
template <class Value>
Value* MakeValue(double& variable, double min, double max, double def, bool bipolar) {
  auto* value = new Value(NValueRef<double>::Bind(variable), min, max);
  const double inc = (max - min) * 0.00025;
  value->SetSteps(inc, 10 * inc);
  value->SetDefault(def);
  if (bipolar) value->SetOrigin(0.5);
  return value;
}

// A percent value of MakeValue, bipolar when min is below 0.
NValue* Percent(double& variable, double min, double max, double def);

// A knob named name over value, labelled caption, with its help, added to
// the panel's last layout over two columns.
NKnob& AddKnob(NControl& panel, const char* name, const char* caption, NValue* value,
               const char* help);

} // namespace ToolWindow
