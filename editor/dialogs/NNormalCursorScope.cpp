#include "editor/dialogs/NNormalCursorScope.h"

NNormalCursorScope::NNormalCursorScope(NControl& control) {
  (void)control;
}

NNormalCursorScope::~NNormalCursorScope() = default;
