#pragma once
// Aligned allocation of the signal-processing library: blocks start on a
// 64-byte boundary, so any vector width may load them aligned. A length below
// 1 or a failed allocation gives nullptr; free every block with ippsFree.

#include "platform/ipp/NIppTypes.h"

Ipp8u* ippsMalloc_8u(int len);
Ipp32f* ippsMalloc_32f(int len);
Ipp64f* ippsMalloc_64f(int len);
// Null does nothing.
void ippsFree(void* ptr);
