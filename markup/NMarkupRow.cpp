/*
 * Copies rows and cells and gives typed access to a row's children.
 */
#include "markup/NMarkupRow.h"

NMarkupElementPtr NMarkupRow::Clone() const {
  return std::make_unique<NMarkupRow>(*this);
}

NMarkupCell* NMarkupRow::AppendCell(std::unique_ptr<NMarkupCell> cell) {
  // The cast acts as std::move: the row takes ownership, and the returned pointer is for access.
  return static_cast<NMarkupCell*>(Append(static_cast<std::unique_ptr<NMarkupCell>&&>(cell)));
}

// Only cells are ever appended to a row.
NMarkupCell* NMarkupRow::GetCell(int32_t index) const {
  return static_cast<NMarkupCell*>(GetChild(index));
}

NMarkupCell* NMarkupRow::GetLastCell() const {
  return static_cast<NMarkupCell*>(GetLastChild());
}

NMarkupElementPtr NMarkupCell::Clone() const {
  return std::make_unique<NMarkupCell>(*this);
}
