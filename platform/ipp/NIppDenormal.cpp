/*
 * Both setters read the calling thread's MXCSR, change a single bit and write the whole register
 * back, so the rounding mode and the other control bits keep their values.
 */
#include "platform/ipp/NIppDenormal.h"

#include <xmmintrin.h>

namespace {

constexpr unsigned int kFlushToZeroBit = 1u << 15;
constexpr unsigned int kDenormalsAreZeroBit = 1u << 6;

void SetControlBit(unsigned int bit, bool on) {
  const unsigned int mxcsr = _mm_getcsr();
  _mm_setcsr(on ? (mxcsr | bit) : (mxcsr & ~bit));
}

} // namespace

IppStatus ippSetFlushToZero(int value, unsigned int* pUMask) {
  SetControlBit(kFlushToZeroBit, value != 0);
  if (pUMask) *pUMask = 0;
  return ippStsNoErr;
}

IppStatus ippSetDenormAreZeros(int value) {
  SetControlBit(kDenormalsAreZeroBit, value != 0);
  return ippStsNoErr;
}
