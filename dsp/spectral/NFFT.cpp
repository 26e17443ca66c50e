#include "dsp/spectral/NFFT.h"

#include <bit>
#include <new>

#include "core/NException.h"
#include "platform/ipp/NIppFFT.h"
#include "platform/ipp/NIppMemory.h"
#include "platform/ipp/NIppVector.h"

namespace {

int32_t OrderOf(int32_t n) {
  int32_t order = 0;
  for (; n >= 2; n /= 2)
    ++order;
  return order;
}

} // namespace

NFFT::NFFT(const NFFT& other) : normalizeInverse(other.normalizeInverse), scale(other.scale) {
  SetSize(other.size);
}

NFFT& NFFT::operator=(const NFFT& other) {
  if (this == &other) return *this;
  SetSize(other.size);
  normalizeInverse = other.normalizeInverse;
  scale = other.scale;
  return *this;
}

NFFT::~NFFT() {
  Release();
}

void NFFT::Release() {
  ippsFFTRelease_R_32f(mSpecification);
  ippsFree(mSpecificationMemory);
  ippsFree(mWorkBuffer);
  mSpecification = nullptr;
  mSpecificationMemory = nullptr;
  mWorkBuffer = nullptr;
  mWorkSize = 0;
}

void NFFT::CheckSize(int32_t n) {
  if (n != 0 && (n < 2 || !std::has_single_bit(static_cast<uint32_t>(n))))
    NException::Raise("Invalid FFT size.", 2);
}

void NFFT::SetSize(int32_t n) {
  if (n == size) return;
  CheckSize(n);
  Release();
  size = 0;
  order = OrderOf(n);
  if (n == 0) return;
  // The inverse is planned unscaled; Inverse applies 1/N by normalizeInverse.
  int specSize = 0;
  int initSize = 0;
  int workSize = 0;
  if (ippsFFTGetSize_R_32f(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintAccurate, &specSize, &initSize,
                           &workSize) != ippStsNoErr)
    throw std::bad_alloc(); // beyond the largest order
  mSpecificationMemory = ippsMalloc_8u(specSize);
  Ipp8u* initBuffer = ippsMalloc_8u(initSize);
  mWorkBuffer = ippsMalloc_8u(workSize);
  const bool allocated = mSpecificationMemory && initBuffer && mWorkBuffer;
  const IppStatus status =
      allocated ? ippsFFTInit_R_32f(&mSpecification, order, IPP_FFT_NODIV_BY_ANY,
                                    ippAlgHintAccurate, mSpecificationMemory, initBuffer)
                : ippStsNullPtrErr;
  ippsFree(initBuffer);
  if (status != ippStsNoErr) {
    mSpecification = nullptr;
    Release();
    throw std::bad_alloc();
  }
  mWorkSize = workSize;
  size = n;
}

void NFFT::Forward(float* data) const {
  if (mSpecification) ippsFFTFwd_RToPerm_32f_I(data, mSpecification, mWorkBuffer);
}

void NFFT::Inverse(float* data) const {
  if (!mSpecification) return;
  ippsFFTInv_PermToR_32f_I(data, mSpecification, mWorkBuffer);
  if (normalizeInverse) ippsMulC_32f_I(1.0f / static_cast<float>(size), data, size);
}
