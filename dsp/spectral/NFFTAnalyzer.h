#pragma once
// The analysis-only short-time transform: cuts a sample stream into frames of
// N samples overlapping by d = trunc(o N), windows each with a Hann window,
// transforms it and hands it to three hooks (raw frame, windowed frame,
// packed spectrum). Owners set frameLength and overlap, then call Setup (set-up
// time: it builds the new transform, window and buffers beside the ones in use
// and takes them only when all exist, so one that raises leaves the last set-up
// whole) and Reset; Process then runs on that set-up and allocates nothing. One
// thread feeds an analyzer at a time.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

class NFFTAnalyzer {
public:
  NFFTAnalyzer();
  virtual ~NFFTAnalyzer();

  virtual void Setup();
  // Clears the stream: the next frame holds N new samples.
  virtual void Reset();
  virtual void OnFrame(int32_t n, float* frame);
  virtual void OnWindowedFrame(int32_t n, float* frame);
  virtual void OnSpectrum(int32_t n, float* spectrum);

  // Feeds count samples; count <= 0 or no set-up frame length does nothing.
  void Process(const float* input, int32_t count);

  int32_t frameLength = 0;    // N, as the owner sets it
  double overlap = 0.875;     // o
  double overlapFraction = 0; // d / N
  double hopFraction = 0;     // 1 - o
  int32_t overlapLength = 0;  // d
  NArray<float, 0, NAlignedHeap> frame;
  NArray<float, 0, NAlignedHeap> spectrum;
  int32_t fillPosition = 0;
  NSignalWindow window;
  NFFT fft;

private:
  void AnalyseFrame();

  int32_t mSetupLength = 0; // the N of the last Setup, which Process runs on
};

// d = trunc(o N) limited to 0 .. N - 1.
int32_t OverlapLengthFor(double overlap, int32_t n);
