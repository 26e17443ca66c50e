/*
 * Wraps the IPP real FFT so that transforms of one size share a plan while each owns its work
 * buffer. SetSize builds a complete new transform in a local object and swaps it in, taking the
 * plan from a table indexed by order. AcquirePlan and ReleasePlan count the users under one lock;
 * Forward and Inverse touch neither the table nor the lock.
 */
#include "dsp/spectral/NFFT.h"

#include <bit>
#include <mutex>
#include <new>
#include <utility>

#include "core/containers/NException.h"
#include "platform/ipp/NIppFFT.h"
#include "platform/ipp/NIppMemory.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Counts halvings: 2048 gives 11, and 1 gives 0.
int32_t OrderOf(int32_t n) {
  int32_t order = 0;
  for (; n >= 2; n /= 2)
    ++order;
  return order;
}

// The inverse is planned unscaled; Inverse applies 1/N by normalizeInverse.
constexpr int kPlanFlag = IPP_FFT_NODIV_BY_ANY;

// One order's plan and the transforms that use it.
struct SharedPlan {
  IppsFFTSpec_R_32f* specification = nullptr;
  Ipp8u* memory = nullptr;
  // Zero marks an empty slot whose plan has to be made.
  int32_t users = 0;
};

// Orders 0 to 30: every positive int32 power of two. Trivially destructible,
// so transforms destroyed at exit still find it.
constinit SharedPlan gPlans[31] = {};
// Held while a plan is made, so two threads asking for the same new order cannot both build it.
constinit std::mutex gPlanLock;

// The plan of the order, made when no transform uses it yet.
const IppsFFTSpec_R_32f* AcquirePlan(int32_t order) {
  std::lock_guard<std::mutex> guard(gPlanLock);
  SharedPlan& plan = gPlans[order];
  if (plan.users == 0) {
    int specSize = 0;
    int initSize = 0;
    int workSize = 0;
    if (ippsFFTGetSize_R_32f(order, kPlanFlag, ippAlgHintAccurate, &specSize, &initSize,
                             &workSize) != ippStsNoErr)
      throw std::bad_alloc(); // beyond the largest order
    Ipp8u* memory = ippsMalloc_8u(specSize);
    Ipp8u* initBuffer = ippsMalloc_8u(initSize);
    IppsFFTSpec_R_32f* specification = nullptr;
    const IppStatus status = memory && initBuffer
                                 ? ippsFFTInit_R_32f(&specification, order, kPlanFlag,
                                                     ippAlgHintAccurate, memory, initBuffer)
                                 : ippStsNullPtrErr;
    // The init buffer serves only the initialisation, so it goes on success and failure alike.
    ippsFree(initBuffer);
    if (status != ippStsNoErr) {
      ippsFree(memory);
      throw std::bad_alloc();
    }
    plan.specification = specification;
    plan.memory = memory;
  }
  // Counted only once the plan exists; a throw above leaves the slot empty for a later attempt.
  ++plan.users;
  return plan.specification;
}

void ReleasePlan(int32_t order) noexcept {
  std::lock_guard<std::mutex> guard(gPlanLock);
  SharedPlan& plan = gPlans[order];
  if (--plan.users > 0) return;
  ippsFFTRelease_R_32f(plan.specification);
  ippsFree(plan.memory);
  plan = SharedPlan{};
}

} // namespace

NFFT::NFFT(const NFFT& other) : normalizeInverse(other.normalizeInverse), scale(other.scale) {
  SetSize(other.size);
}

NFFT& NFFT::operator=(const NFFT& other) {
  if (this == &other) return *this;
  // The one step that can throw comes first, so a failure leaves the scaling settings unchanged
  // too.
  SetSize(other.size);
  normalizeInverse = other.normalizeInverse;
  scale = other.scale;
  return *this;
}

NFFT::~NFFT() {
  Release();
}

// Nulling both pointers makes a second call harmless; size and order are left for the caller to
// reset.
void NFFT::Release() noexcept {
  if (mSpecification) ReleasePlan(mPlanOrder);
  ippsFree(mWorkBuffer);
  mSpecification = nullptr;
  mWorkBuffer = nullptr;
}

void NFFT::CheckSize(int32_t n) {
  // 6 has two bits set and is refused; n < 2 catches 1 and negative values.
  if (n != 0 && (n < 2 || !std::has_single_bit(static_cast<uint32_t>(n))))
    NException::Raise("Invalid FFT size.", 2);
}

void NFFT::SwapTransforms(NFFT& other) noexcept {
  std::swap(size, other.size);
  std::swap(order, other.order);
  std::swap(mWorkBuffer, other.mWorkBuffer);
  std::swap(mSpecification, other.mSpecification);
  std::swap(mPlanOrder, other.mPlanOrder);
}

void NFFT::SetSize(int32_t n) {
  if (n == size) return;
  CheckSize(n);
  if (n == 0) {
    Release();
    size = 0;
    order = 0;
    return;
  }
  // The new transform is complete before the old one goes.
  NFFT next;
  next.order = OrderOf(n);
  int specSize = 0;
  int initSize = 0;
  int workSize = 0;
  if (ippsFFTGetSize_R_32f(next.order, kPlanFlag, ippAlgHintAccurate, &specSize, &initSize,
                           &workSize) != ippStsNoErr)
    throw std::bad_alloc(); // beyond the largest order
  next.mWorkBuffer = ippsMalloc_8u(workSize);
  if (!next.mWorkBuffer) throw std::bad_alloc();
  next.mSpecification = AcquirePlan(next.order);
  // order is a public field, so the slot to release is remembered separately.
  next.mPlanOrder = next.order;
  next.size = n;
  // next now holds the old transform and releases it on leaving. If a step above throws, next
  // frees just what it had obtained.
  SwapTransforms(next);
}

void NFFT::Forward(float* data) const {
  if (mSpecification) ippsFFTFwd_RToPerm_32f_I(data, mSpecification, mWorkBuffer);
}

void NFFT::Inverse(float* data) const {
  if (!mSpecification) return;
  ippsFFTInv_PermToR_32f_I(data, mSpecification, mWorkBuffer);
  // Forward followed by the unscaled inverse returns N times the input, so 1024 points need a
  // factor of 1/1024.
  if (normalizeInverse) ippsMulC_32f_I(1.0f / static_cast<float>(size), data, size);
}

void MultiplyPackedSpectrum(float* x, const float* h, int32_t n) {
  // The first two floats are separate real values, DC and Nyquist, not one complex pair.
  x[0] *= h[0];
  x[1] *= h[1];
  for (int32_t k = 2; k < n; k += 2) {
    // Both parts are computed before x is overwritten, as each needs the old pair: (1 + 2i)(3 +
    // 4i) gives -5 + 10i.
    const float re = x[k] * h[k] - x[k + 1] * h[k + 1];
    const float im = x[k] * h[k + 1] + x[k + 1] * h[k];
    x[k] = re;
    x[k + 1] = im;
  }
}
