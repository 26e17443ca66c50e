#pragma once
// Denormal handling of the calling thread's SSE unit: flush-to-zero (results
// too small for a normal number become zero) and denormals-are-zero (denormal
// inputs read as zero). Each call changes only its own bit of this thread's
// MXCSR.

#include "platform/ipp/NIppTypes.h"

// value non-zero sets flush-to-zero, zero clears it. pUMask, when not null,
// receives 0: the stand-in masks no exceptions of its own.
IppStatus ippSetFlushToZero(int value, unsigned int* pUMask);
IppStatus ippSetDenormAreZeros(int value);
