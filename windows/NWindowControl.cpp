/*
 * Frees what the control's data slots hold when the control ends.
 */
#include "windows/NWindowControl.h"

NWindowControl::~NWindowControl() {
  FreeAllSlots(Slots);
}
