#pragma once
// A double with a text of its own at the maximum (such as "Off"), on a
// fourth-root curve.

#include "params/NValueCurves.h"
#include "params/NValueDouble.h"
#include "params/NValueEndTexts.h"

class NValueDoubleMaxText : public NMaximumText<NFourthRootCurve<NValueDouble>> {
public:
  using NMaximumText::NMaximumText;
};
