#pragma once
// The audio benches run their blocks as a host's audio entry does: with
// flush-to-zero and denormals-are-zero on the calling thread.

#include "platform/ipp/NIppDenormal.h"

inline void FlushDenormals() {
  ippSetFlushToZero(1, nullptr);
  ippSetDenormAreZeros(1);
}
