#pragma once
// An integer parameter with a word of its own at its minimum (a step count or
// a channel that shows "Off"). Declare, Randomize (only with the randomizable
// option, which Declare clears) and the texts are the integer parameter's;
// the value part supplies the word.

#include <cstdint>
#include <memory>

#include "params/kinds/NParameterInt.h"
#include "params/values/NValueEndTexts.h"
#include "params/values/NValueInt.h"
#include "text/strings/NString.h"

// The word stands for the value at min and for positions up to 1e-10.
class NValueIntMinText : public NMinimumText<NValueInt> {
public:
  using NMinimumText::NMinimumText;
};

class NParameterIntMinText : public NParameterInt {
public:
  NParameterIntMinText(int32_t min, int32_t max, const NString& minText)
      : NParameterInt(
            std::make_unique<NValueIntMinText>(NValueRef<int32_t>(min), min, max, minText)) {}
};
