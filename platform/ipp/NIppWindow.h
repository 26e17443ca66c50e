#pragma once
// Window multipliers of the signal-processing library: each multiplies the
// len values in place by a symmetric window of that length (evaluated in
// double, n = 0 .. len - 1). A length below 3 gives ippStsSizeErr and leaves
// the data as it was.

#include "platform/ipp/NIppTypes.h"

// 0.5 - 0.5 cos(2 pi n / (len - 1)).
IppStatus ippsWinHann_32f_I(Ipp32f* pSrcDst, int len);
// (alpha + 1) / 2 - 0.5 cos(2 pi n / (len - 1)) - (alpha / 2) cos(4 pi n / (len - 1));
// alpha = -0.16 is the classic Blackman window.
IppStatus ippsWinBlackman_32f_I(Ipp32f* pSrcDst, int len, Ipp32f alpha);
// The triangle 2n / (len - 1) up to the middle, 2 - 2n / (len - 1) after it.
IppStatus ippsWinBartlett_32f_I(Ipp32f* pSrcDst, int len);
