#pragma once
// Image primitives of the signal-processing library over 4-channel 8-bit
// pixels (one 32-bit picture element each), row by row. Steps are the byte
// distances from one row to the next and may be negative, so that a region
// can be walked from its last row up. Null pointers give ippStsNullPtrErr, a
// width or height below 1 ippStsSizeErr and a step whose magnitude is
// shorter than a row (on more than one row) ippStsStepErr; nothing is written
// then. Any thread; nothing allocates, locks or throws.

#include "platform/ipp/NIppTypes.h"

// Copies each row as memmove does, the rows in the order of the steps: a
// copy within one image downwards passes its last rows and negative steps.
IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                          IppiSize roiSize);
// Every pixel of the region becomes the four bytes of value.
IppStatus ippiSet_8u_C4R(const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize);
