#pragma once
// A double with a text of its own at the maximum (such as "Off"), on a
// fourth-root curve.

#include "params/values/NValueCurves.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueEndTexts.h"

class NValueDoubleMaxText : public NMaximumText<NFourthRootCurve<NValueDouble>> {
public:
  using NMaximumText::NMaximumText;
};
