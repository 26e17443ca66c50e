#include "core/containers/NHashTable.h"

void NCodeUnitTable::Insert(uint16_t unit, uint8_t byte) {
  Base::Insert(unit, byte);
}

const uint8_t* NCodeUnitTable::Find(uint16_t unit) const {
  return Base::Find(unit);
}
