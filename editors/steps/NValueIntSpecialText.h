#pragma once
// An integer value that shows a fixed text for one special value: the
// quantization knob of the step sequencer reads "Off" at 1 and the number
// from 2 up. Everything else is NValueInt's. GUI thread.

#include <cstdint>

#include "params/values/NValueInt.h"
#include "text/strings/NString.h"

class NValueIntSpecialText : public NValueInt {
public:
  // The variable is clamped into minimum .. maximum and its value becomes
  // the default; the step is max(1, trunc(span / 4000)), the coarse step ten
  // times that.
  NValueIntSpecialText(const NValueRef<int32_t>& variable, int32_t specialValue,
                       const NString& specialText, int32_t minimum, int32_t maximum);

  int32_t SpecialValue;
  NString SpecialText;

protected:
  // The special text for the special value, the decimal number otherwise.
  NString FormatNumber(int32_t value) const override;
};
