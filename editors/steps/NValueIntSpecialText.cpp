/*
 * Swaps in a stored text for one number when formatting; the value itself stays an ordinary
 * integer.
 */
#include "editors/steps/NValueIntSpecialText.h"

NValueIntSpecialText::NValueIntSpecialText(const NValueRef<int32_t>& variable, int32_t specialValue,
                                           const NString& specialText, int32_t minimum,
                                           int32_t maximum)
    : NValueInt(variable, minimum, maximum), SpecialValue(specialValue), SpecialText(specialText) {
  // While the base was being constructed, virtual calls could not reach this class's FormatNumber.
  UpdateRange();
}

NString NValueIntSpecialText::FormatNumber(int32_t value) const {
  return value == SpecialValue ? SpecialText : NValueInt::FormatNumber(value);
}
