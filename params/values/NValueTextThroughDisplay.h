#pragma once
// The value text of the values whose texts come from elsewhere (a link's end
// points, the multiparameter's value): both directions go through the
// display conversions, so the value shows exactly what a control at its
// position shows.

#include "params/values/NValueRanged.h"
#include "text/strings/NString.h"

// The display text at the value's position; position 0 for an empty range.
NString ValueTextThroughDisplay(const NValueRanged<double>& value);

// The value takes the value at the position the text names: the changed
// flag is set, the variable is written when it differs (the result), and the
// value is validated in every case.
bool SetValueTextThroughDisplay(NValueRanged<double>& value, const NString& text);
