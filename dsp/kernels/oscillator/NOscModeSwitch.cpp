/*
 * Turns a mode number into one indirect call for a whole block, so the choice is not repeated per
 * sample. OscModeRender forwards to OscModeSwitch, which calls a plain reader or the slot picked
 * by a constant list of member pointers. The slot is looked up in gSimdKernels on each call, so
 * its current content runs.
 */
#include "dsp/kernels/oscillator/NOscModeSwitch.h"

#include "dsp/kernels/table/NSimdKernelTable.h"

namespace {

using ModeSlot = NKernelSlot<OscModeFn> NSimdKernelTable::*;

// The kernel slot of modes 1 to 29, in order.
constexpr ModeSlot kModeSlots[] = {
    &NSimdKernelTable::OscMode01, &NSimdKernelTable::OscMode02, &NSimdKernelTable::OscMode03,
    &NSimdKernelTable::OscMode04, &NSimdKernelTable::OscMode05, &NSimdKernelTable::OscMode06,
    &NSimdKernelTable::OscMode07, &NSimdKernelTable::OscMode08, &NSimdKernelTable::OscMode09,
    &NSimdKernelTable::OscMode10, &NSimdKernelTable::OscMode11, &NSimdKernelTable::OscMode12,
    &NSimdKernelTable::OscMode13, &NSimdKernelTable::OscMode14, &NSimdKernelTable::OscMode15,
    &NSimdKernelTable::OscMode16, &NSimdKernelTable::OscMode17, &NSimdKernelTable::OscMode18,
    &NSimdKernelTable::OscMode19, &NSimdKernelTable::OscMode20, &NSimdKernelTable::OscMode21,
    &NSimdKernelTable::OscMode22, &NSimdKernelTable::OscMode23, &NSimdKernelTable::OscMode24,
    &NSimdKernelTable::OscMode25, &NSimdKernelTable::OscMode26, &NSimdKernelTable::OscMode27,
    &NSimdKernelTable::OscMode28, &NSimdKernelTable::OscMode29};
// Taken from the list, so the accepted range follows its length.
constexpr uint32_t kModeCount = sizeof(kModeSlots) / sizeof(kModeSlots[0]);

} // namespace

// List position decides the kernel: mode 7 takes entry 6, so inserting an entry midway renumbers
// the modes after it.
void OscModeSwitch(const NOscTable* table, int32_t mode, float* out, const float* phase,
                   const float* depth, int32_t depthShift, int32_t count, uint8_t cubic) {
  // A negative mode wraps high (-1 becomes 4294967295), so the one upper bound rejects it and out
  // stays untouched.
  const uint32_t m = static_cast<uint32_t>(mode);
  // Handled first because 0 would pass the bound below and make m - 1 wrap.
  if (m == 0) {
    if (cubic)
      gSimdKernels.OscWavetableReadCubic(table, out, phase, count);
    else
      gSimdKernels.OscWavetableRead(table, out, phase, count);
  } else if (m <= kModeCount) {
    (gSimdKernels.*kModeSlots[m - 1])(table, out, phase, depth, depthShift, count, cubic);
  }
}

void OscModeRender(const NOscTable* table, int32_t mode, float* out, const float* phases,
                   const float* depths, int32_t depthShift, int32_t count, bool cubic) {
  OscModeSwitch(table, mode, out, phases, depths, depthShift, count, cubic ? 1 : 0);
}
