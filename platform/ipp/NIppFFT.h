#pragma once
// The real FFT of the signal-processing library, on FFTW's single-precision
// plans. A transform of order k (N = 2^k, k >= 1) is set up in caller-owned
// memory: ippsFFTGetSize_R_32f gives the byte sizes of the transform record, of
// the buffer its initialisation needs and of the work buffer every call needs;
// ippsFFTInit_R_32f builds the transform record in the first; ippsFFTRelease_R_32f
// gives back its plans before the caller frees that memory.
//
// Spectra are packed as N floats: [Re 0, Re N/2, Re 1, Im 1, ..., Re N/2-1,
// Im N/2-1]. The forward transform is e^-j and unscaled; the inverse divides by
// N when the transform record was made with IPP_FFT_DIV_INV_BY_N.
//
// Init and Release plan under one process-wide lock (FFTW's planner is not
// thread-safe); the transforms take no lock and allocate nothing, so any number
// of threads may run them, each with its own work buffer.

#include "platform/ipp/NIppTypes.h"

struct IppsFFTSpec_R_32f;

// Scaling flags.
constexpr int IPP_FFT_DIV_INV_BY_N = 2;
constexpr int IPP_FFT_NODIV_BY_ANY = 8;

// An order below 1 or above 27 gives ippStsFftOrderErr, any other flag
// ippStsFftFlagErr. The hint is accepted and ignored.
IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm hint, int* pSpecSize,
                               int* pSpecBufferSize, int* pBufferSize);
// pSpec holds the transform record's size; pSpecBuffer the init buffer size (may be
// null when that size is 0). ippStsFftPlanErr when FFTW makes no plan.
IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** ppFFTSpec, int order, int flag,
                            IppHintAlgorithm hint, Ipp8u* pSpec, Ipp8u* pSpecBuffer);
// Destroys the transform record's plans; null does nothing.
void ippsFFTRelease_R_32f(IppsFFTSpec_R_32f* pFFTSpec);

// In place, N floats; pBuffer holds the work buffer size. The buffer needs no
// alignment: one whose alignment differs from the plan's goes through the
// work buffer.
IppStatus ippsFFTFwd_RToPerm_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                   Ipp8u* pBuffer);
IppStatus ippsFFTInv_PermToR_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                   Ipp8u* pBuffer);
