/*
 * Empties a cursor's slots and image, on request and at destruction.
 */
#include "windows/NCursor.h"

NCursor::~NCursor() {
  Reset();
}

void NCursor::Reset() {
  FreeAllSlots(Slots);
  Image.Free();
}
