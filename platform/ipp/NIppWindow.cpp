#include "platform/ipp/NIppWindow.h"

#include <cmath>
#include <numbers>

namespace {

template <typename Window>
IppStatus MultiplyByWindow(Ipp32f* data, int len, Window window) {
  if (!data) return ippStsNullPtrErr;
  if (len < 3) return ippStsSizeErr;
  const double last = len - 1;
  for (int n = 0; n < len; ++n)
    data[n] = static_cast<Ipp32f>(data[n] * window(n / last));
  return ippStsNoErr;
}

} // namespace

IppStatus ippsWinHann_32f_I(Ipp32f* pSrcDst, int len) {
  return MultiplyByWindow(
      pSrcDst, len, [](double x) { return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * x); });
}

IppStatus ippsWinBlackman_32f_I(Ipp32f* pSrcDst, int len, Ipp32f alpha) {
  const double a = alpha;
  return MultiplyByWindow(pSrcDst, len, [a](double x) {
    return (a + 1.0) / 2.0 - 0.5 * std::cos(2.0 * std::numbers::pi * x) -
           (a / 2.0) * std::cos(4.0 * std::numbers::pi * x);
  });
}

IppStatus ippsWinBartlett_32f_I(Ipp32f* pSrcDst, int len) {
  return MultiplyByWindow(pSrcDst, len,
                          [](double x) { return x <= 0.5 ? 2.0 * x : 2.0 - 2.0 * x; });
}
