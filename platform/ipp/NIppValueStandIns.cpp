/*
 * Each public call passes a one-line lambda to a shared loop, which checks the arguments first and
 * then overwrites the array element by element.
 */
#include "platform/ipp/NIppValueStandIns.h"

#include <cmath>

namespace {

// The pointer is tested first, so null data with length 0 reports ippStsNullPtrErr.
IppStatus CheckArguments(const void* data, int length) {
  if (data == nullptr) return ippStsNullPtrErr;
  if (length <= 0) return ippStsSizeErr;
  return ippStsNoErr;
}

// Overflow does not change the status: squaring 1e30f stores infinity and still returns
// ippStsNoErr.
template <class T, class Operation>
IppStatus InPlace(T* data, int length, Operation operation) {
  const IppStatus status = CheckArguments(data, length);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < length; ++i)
    data[i] = operation(data[i]);
  return ippStsNoErr;
}

} // namespace

IppStatus ippsSqr_64f_I(double* sourceDestination, int length) {
  return InPlace(sourceDestination, length, [](double x) { return x * x; });
}

IppStatus ippsSqr_32f_I(float* sourceDestination, int length) {
  return InPlace(sourceDestination, length, [](float x) { return x * x; });
}

IppStatus ippsExp_64f_I(double* sourceDestination, int length) {
  return InPlace(sourceDestination, length, [](double x) { return std::exp(x); });
}

IppStatus ippsExp_32f_I(float* sourceDestination, int length) {
  return InPlace(sourceDestination, length, [](float x) { return std::exp(x); });
}
