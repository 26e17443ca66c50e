#pragma once
// The scale of one axis of a graph control: its range, linear or
// logarithmic, the number of labelled marks and the unit written after them.
// Kept by the models whose graphs the controls draw (the equaliser's
// frequency and gain axes), so it sits with them below the controls.

#include <cstdint>
#include <vector>

#include "text/strings/NString.h"

// A mark placed by its owner: the position on the axis, its text and its
// level (0 the most important; higher levels show only when there is room).
struct NAxisRangeMark {
  double position;
  NString text;
  int32_t level;
};

class NAxisRange {
public:
  NAxisRange(bool isLogarithmic, double minimum, double maximum, int32_t marks = 0,
              const NString& unitText = NString())
      : logarithmic(isLogarithmic), min(minimum), max(maximum), markCount(marks), unit(unitText) {}

  bool logarithmic;
  double min;
  double max;
  int32_t markCount; // 0: the control chooses
  NString unit;
  std::vector<NAxisRangeMark> marks; // none: the marks follow markCount
};
