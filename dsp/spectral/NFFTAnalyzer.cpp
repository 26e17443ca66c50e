#include "dsp/spectral/NFFTAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "platform/ipp/NIppVector.h"

int32_t OverlapLengthFor(double overlap, int32_t n) {
  const double d = std::trunc(overlap * n);
  return static_cast<int32_t>(std::clamp(d, 0.0, static_cast<double>(std::max(n - 1, 0))));
}

NFFTAnalyzer::NFFTAnalyzer() : window(kWindowHann, 0, 170) {}

NFFTAnalyzer::~NFFTAnalyzer() = default;

void NFFTAnalyzer::OnFrame(int32_t, float*) {}
void NFFTAnalyzer::OnWindowedFrame(int32_t, float*) {}
void NFFTAnalyzer::OnSpectrum(int32_t, float*) {}

void NFFTAnalyzer::Setup() {
  const int32_t n = frameLength;
  fft.SetSize(n); // first: a bad N raises before anything changes
  fillPosition = std::min(fillPosition, n);
  window.Set(n, kWindowHann, false);
  overlapLength = OverlapLengthFor(overlap, n);
  overlapFraction = n ? static_cast<double>(overlapLength) / n : 0.0;
  hopFraction = 1 - overlap;
  if (frame.Count() < n) frame.SetCount(n);
  if (spectrum.Count() < n) spectrum.SetCount(n);
  mSetupLength = n;
}

void NFFTAnalyzer::Reset() {
  if (mSetupLength == 0) return;
  fillPosition = 0;
  ippsZero_32f(frame.Items(), frame.Count());
  ippsZero_32f(spectrum.Items(), spectrum.Count());
}

void NFFTAnalyzer::Process(const float* input, int32_t count) {
  const int32_t n = mSetupLength;
  if (n == 0) return;
  while (count > 0) {
    const int32_t m = std::min(count, n - fillPosition);
    ippsCopy_32f(input, frame.Items() + fillPosition, m);
    fillPosition += m;
    if (fillPosition == n) AnalyseFrame();
    input += m;
    count -= m;
  }
}

void NFFTAnalyzer::AnalyseFrame() {
  const int32_t n = mSetupLength;
  OnFrame(n, frame.Items());
  ippsMul_32f(frame.Items(), window.Values(), spectrum.Items(), n);
  OnWindowedFrame(n, spectrum.Items());
  fft.Forward(spectrum.Items());
  OnSpectrum(n, spectrum.Items());
  ippsMove_32f(frame.Items() + n - overlapLength, frame.Items(), overlapLength);
  fillPosition = overlapLength;
}
