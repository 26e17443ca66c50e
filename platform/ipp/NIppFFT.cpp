#include "platform/ipp/NIppFFT.h"

#include <fftw3.h>

#include <cstdint>
#include <cstring>
#include <mutex>

struct IppsFFTSpec_R_32f {
  fftwf_plan forward;
  fftwf_plan inverse;
  int size;
  int flag;
  int realAlignment; // fftwf_alignment_of the real array the plans were made on
};

namespace {

constexpr int kMaxOrder = 27;
constexpr uintptr_t kAlignment = 64;

// One lock round every plan and destroy; the library's own planner lock is
// switched on first, since a host may share the library with other code.
std::mutex& PlannerLock() {
  static std::mutex lock;
  static std::once_flag threadSafe;
  std::call_once(threadSafe, [] { fftwf_make_planner_thread_safe(); });
  return lock;
}

template <class T>
T* Aligned(void* p) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<T*>((address + kAlignment - 1) & ~(kAlignment - 1));
}

int ComplexFloats(int n) {
  return n + 2;
} // n/2 + 1 complex values

// A store and a later load whose addresses agree in their low 12 bits look
// alike to the core until the full addresses are compared, and the load
// waits: a transform whose half spectrum sits just below the caller's frame
// within a page ran 2.5 times slower. The half spectrum therefore has two
// places half a page apart in the work buffer, and each transform takes the
// one far from the frame.
constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kNearPage = 512; // distances this close count as near
constexpr uintptr_t kSecondPlace = kPage / 2;

int WorkBytes(int n) {
  return static_cast<int>((ComplexFloats(n) + n) * sizeof(float) + 2 * kAlignment + kSecondPlace);
}

// The work buffer: the complex half spectrum, then a real frame, each aligned;
// both start kSecondPlace bytes later when the first place is near `frame`.
fftwf_complex* WorkComplex(Ipp8u* buffer, const float* frame) {
  fftwf_complex* first = Aligned<fftwf_complex>(buffer);
  const uintptr_t distance =
      (reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(first)) % kPage;
  const bool near = distance < kNearPage || distance > kPage - kNearPage;
  return near ? reinterpret_cast<fftwf_complex*>(reinterpret_cast<Ipp8u*>(first) + kSecondPlace)
              : first;
}
float* WorkReal(fftwf_complex* half, int n) {
  return Aligned<float>(reinterpret_cast<float*>(half) + ComplexFloats(n));
}

// Bins 1 .. N/2 - 1 lie in the same order in both layouts: one copy.
void PackSpectrum(const fftwf_complex* half, float* packed, int n) {
  packed[0] = half[0][0];
  packed[1] = half[n / 2][0];
  std::memcpy(packed + 2, half + 1, sizeof(float) * (n - 2));
}

void UnpackSpectrum(const float* packed, fftwf_complex* half, int n) {
  half[0][0] = packed[0];
  half[0][1] = 0;
  half[n / 2][0] = packed[1];
  half[n / 2][1] = 0;
  std::memcpy(half + 1, packed + 2, sizeof(float) * (n - 2));
}

} // namespace

IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm, int* pSpecSize,
                               int* pSpecBufferSize, int* pBufferSize) {
  if (!pSpecSize || !pSpecBufferSize || !pBufferSize) return ippStsNullPtrErr;
  if (order < 1 || order > kMaxOrder) return ippStsFftOrderErr;
  if (flag != IPP_FFT_DIV_INV_BY_N && flag != IPP_FFT_NODIV_BY_ANY) return ippStsFftFlagErr;
  const int n = 1 << order;
  *pSpecSize = static_cast<int>(sizeof(IppsFFTSpec_R_32f) + kAlignment);
  *pSpecBufferSize = WorkBytes(n); // the arrays the plans are made on
  *pBufferSize = WorkBytes(n);
  return ippStsNoErr;
}

IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** ppFFTSpec, int order, int flag, IppHintAlgorithm,
                            Ipp8u* pSpec, Ipp8u* pSpecBuffer) {
  if (!ppFFTSpec || !pSpec || !pSpecBuffer) return ippStsNullPtrErr;
  if (order < 1 || order > kMaxOrder) return ippStsFftOrderErr;
  if (flag != IPP_FFT_DIV_INV_BY_N && flag != IPP_FFT_NODIV_BY_ANY) return ippStsFftFlagErr;
  const int n = 1 << order;
  fftwf_complex* half = Aligned<fftwf_complex>(pSpecBuffer);
  float* real = WorkReal(half, n);
  IppsFFTSpec_R_32f* spec = Aligned<IppsFFTSpec_R_32f>(pSpec);
  {
    std::lock_guard<std::mutex> guard(PlannerLock());
    // Estimated plans: measuring takes far too long for a set-up call.
    spec->forward = fftwf_plan_dft_r2c_1d(n, real, half, FFTW_ESTIMATE);
    spec->inverse = fftwf_plan_dft_c2r_1d(n, half, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    if (!spec->forward || !spec->inverse) {
      if (spec->forward) fftwf_destroy_plan(spec->forward);
      if (spec->inverse) fftwf_destroy_plan(spec->inverse);
      return ippStsFftPlanErr;
    }
  }
  spec->size = n;
  spec->flag = flag;
  spec->realAlignment = fftwf_alignment_of(real);
  *ppFFTSpec = spec;
  return ippStsNoErr;
}

void ippsFFTRelease_R_32f(IppsFFTSpec_R_32f* pFFTSpec) {
  if (!pFFTSpec) return;
  std::lock_guard<std::mutex> guard(PlannerLock());
  fftwf_destroy_plan(pFFTSpec->forward);
  fftwf_destroy_plan(pFFTSpec->inverse);
  pFFTSpec->forward = nullptr;
  pFFTSpec->inverse = nullptr;
}

IppStatus ippsFFTFwd_RToPerm_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                   Ipp8u* pBuffer) {
  if (!pSrcDst || !pFFTSpec || !pBuffer) return ippStsNullPtrErr;
  const int n = pFFTSpec->size;
  fftwf_complex* half = WorkComplex(pBuffer, pSrcDst);
  float* in = pSrcDst;
  if (fftwf_alignment_of(pSrcDst) != pFFTSpec->realAlignment) {
    in = WorkReal(half, n);
    std::memcpy(in, pSrcDst, sizeof(float) * n);
  }
  fftwf_execute_dft_r2c(pFFTSpec->forward, in, half);
  PackSpectrum(half, pSrcDst, n);
  return ippStsNoErr;
}

IppStatus ippsFFTInv_PermToR_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                   Ipp8u* pBuffer) {
  if (!pSrcDst || !pFFTSpec || !pBuffer) return ippStsNullPtrErr;
  const int n = pFFTSpec->size;
  fftwf_complex* half = WorkComplex(pBuffer, pSrcDst);
  UnpackSpectrum(pSrcDst, half, n);
  const bool direct = fftwf_alignment_of(pSrcDst) == pFFTSpec->realAlignment;
  float* out = direct ? pSrcDst : WorkReal(half, n);
  fftwf_execute_dft_c2r(pFFTSpec->inverse, half, out);
  const float gain = pFFTSpec->flag == IPP_FFT_DIV_INV_BY_N ? 1.0f / static_cast<float>(n) : 1.0f;
  if (direct && gain == 1.0f) return ippStsNoErr;
  for (int i = 0; i < n; ++i)
    pSrcDst[i] = out[i] * gain;
  return ippStsNoErr;
}
