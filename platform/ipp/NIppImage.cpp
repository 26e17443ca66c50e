/*
 * Copies and fills pixel regions row by row, after each step has been checked against the row
 * length, so a rejected call leaves the destination as it was.
 */
#include "platform/ipp/NIppImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

IppStatus CheckRegion(int step, IppiSize size) {
  if (size.width < 1 || size.height < 1) return ippStsSizeErr;
  // The step of a single row is never used, so even 0 passes there. The 64-bit product keeps a
  // huge width from overflowing.
  if (size.height > 1 && std::llabs(step) < int64_t{size.width} * 4) return ippStsStepErr;
  return ippStsNoErr;
}

} // namespace

IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                          IppiSize roiSize) {
  if (!pSrc || !pDst) return ippStsNullPtrErr;
  if (IppStatus status = CheckRegion(srcStep, roiSize); status != ippStsNoErr) return status;
  if (IppStatus status = CheckRegion(dstStep, roiSize); status != ippStsNoErr) return status;
  const size_t rowBytes = size_t(roiSize.width) * 4;
  for (int y = 0; y < roiSize.height; ++y)
    std::memmove(pDst + int64_t{y} * dstStep, pSrc + int64_t{y} * srcStep, rowBytes);
  return ippStsNoErr;
}

IppStatus ippiSet_8u_C4R(const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!value || !pDst) return ippStsNullPtrErr;
  if (IppStatus status = CheckRegion(dstStep, roiSize); status != ippStsNoErr) return status;
  // Copying the four bytes whole keeps value[0] at the lowest address of each pixel, whatever the
  // byte order of the processor.
  uint32_t pattern;
  std::memcpy(&pattern, value, 4);
  // The C library's wide-character fill stores 32-bit patterns as fast as
  // memset stores bytes; rows that are not 4-byte aligned take the loop.
  static_assert(sizeof(wchar_t) == 4);
  wchar_t wide;
  std::memcpy(&wide, &pattern, 4);
  for (int y = 0; y < roiSize.height; ++y) {
    Ipp8u* row = pDst + int64_t{y} * dstStep;
    // With a step such as 6, aligned and unaligned rows can alternate, so each row is tested.
    if (reinterpret_cast<uintptr_t>(row) % alignof(wchar_t) == 0) {
      std::wmemset(reinterpret_cast<wchar_t*>(row), wide, size_t(roiSize.width));
      continue;
    }
    for (int x = 0; x < roiSize.width; ++x)
      std::memcpy(row + 4 * x, &pattern, 4);
  }
  return ippStsNoErr;
}
