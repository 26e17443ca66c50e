/*
 * Builds and tears down the record of one native window and assigns its touch slots. Of finds the
 * record through the control's data slots, where it is kept under kTag.
 */
#include "windows/NWin32WindowData.h"

#include <algorithm>

#include "windows/NWindowControl.h"

NWin32WindowData::NWin32WindowData(double scale, bool embedded) : Scale(scale), Embedded(embedded) {
  std::fill(std::begin(TouchPointers), std::end(TouchPointers), -1);
  // BackBuffer is declared after SoftwareDrawer, but in the constructor's body both members exist,
  // so the drawer can be given it.
  SoftwareDrawer = CreateSoftwareDrawer(BackBuffer);
  OpenGLDrawer = CreateOpenGLDrawer();
}

NWin32WindowData::~NWin32WindowData() {
  // A control that goes without destroying its window first takes the
  // window along, so no later message reaches the control that is gone.
  if (!Window || !IsWindow(Window)) return;
  // DestroyWindow sends messages before it returns, so the user data must be cleared first.
  SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
  DestroyWindow(Window);
}

NWin32WindowData* NWin32WindowData::Of(const NWindowControl* control) {
  if (!control) return nullptr;
  return static_cast<NWin32WindowData*>(FindSlotData(control->Slots, kTag));
}

int32_t NWin32WindowData::FindTouchPoint(int64_t pointer, bool allocate) {
  for (int32_t slot = 0; slot < kTouchSlots; ++slot)
    if (TouchPointers[slot] == pointer) return slot;
  if (!allocate) return -1;
  for (int32_t slot = 0; slot < kTouchSlots; ++slot)
    if (TouchPointers[slot] == -1) {
      TouchPointers[slot] = pointer;
      return slot;
    }
  // A sixteenth pointer finds all 15 slots taken: the earlier touches and their targets are
  // dropped.
  std::fill(std::begin(TouchPointers), std::end(TouchPointers), -1);
  std::fill(std::begin(TouchTargets), std::end(TouchTargets), nullptr);
  TouchPointers[0] = pointer;
  return 0;
}

int32_t NWin32WindowData::CountTouchPoints() const {
  return static_cast<int32_t>(std::count_if(std::begin(TouchPointers), std::end(TouchPointers),
                                            [](int64_t pointer) { return pointer != -1; }));
}
