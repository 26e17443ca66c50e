/*
 * Gathers incoming samples until a frame of N is full, passes it through the raw, windowed and
 * spectrum hooks, then keeps its last d samples as the start of the next frame. Setup fixes N, d,
 * window and transform for Process, and fillPosition carries a partly filled frame from one block
 * to the next. The base hooks do nothing, so a subclass overrides those it needs.
 */
#include "dsp/spectral/NFFTAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ipp/NIppVector.h"

int32_t OverlapLengthFor(double overlap, int32_t n) {
  // An overlap of 0.875 with n = 1024 gives 896, a hop of 128. An overlap of 1 is cut from 1024 to
  // 1023: with no hop left, Process would refill nothing and loop forever.
  const double d = std::trunc(overlap * n);
  return static_cast<int32_t>(std::clamp(d, 0.0, static_cast<double>(std::max(n - 1, 0))));
}

NFFTAnalyzer::NFFTAnalyzer() : window(kWindowHann, 0, 170) {}

NFFTAnalyzer::~NFFTAnalyzer() = default;

void NFFTAnalyzer::OnFrame(int32_t, float*) {}
void NFFTAnalyzer::OnWindowedFrame(int32_t, float*) {}
void NFFTAnalyzer::OnSpectrum(int32_t, float*) {}

namespace {

using Samples = NArray<float, 0, NAlignedHeap>;

// At least count items, built beside `old` and holding its items.
Samples GrownTo(const Samples& old, int32_t count) {
  Samples next;
  next.SetCount(std::max(old.Count(), count));
  std::copy_n(old.Items(), old.Count(), next.Items());
  return next;
}

} // namespace

void NFFTAnalyzer::Setup() {
  const int32_t n = frameLength;
  NFFT::CheckSize(n); // a bad N raises before anything changes
  // Built beside the set in use, which stays whole when one of them raises.
  NFFT nextFFT;
  if (n != fft.size) nextFFT.SetSize(n);
  const bool newWindow = window.length != n || window.type != kWindowHann;
  NSignalWindow nextWindow(kWindowHann, 0, window.kaiserAttenuation);
  if (newWindow) nextWindow.Create(n, kWindowHann, false);
  // The buffers grow but never shrink here, so after a change to a smaller N their Count() exceeds
  // the frame length.
  const bool grow = frame.Count() < n;
  Samples nextFrame = grow ? GrownTo(frame, n) : Samples();
  Samples nextSpectrum = grow ? GrownTo(spectrum, n) : Samples();

  if (n != fft.size) fft.SwapTransforms(nextFFT);
  if (newWindow) window = std::move(nextWindow);
  if (grow) {
    frame = std::move(nextFrame);
    spectrum = std::move(nextSpectrum);
  }
  // The stream is not cleared here; the limit keeps n - fillPosition in Process from going
  // negative.
  fillPosition = std::min(fillPosition, n);
  overlapLength = OverlapLengthFor(overlap, n);
  overlapFraction = n ? static_cast<double>(overlapLength) / n : 0.0;
  hopFraction = 1 - overlap;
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
  // The hook gets the live buffer: what it writes reaches the spectrum and, through the overlap,
  // the next frame.
  OnFrame(n, frame.Items());
  ippsMul_32f(frame.Items(), window.Values(), spectrum.Items(), n);
  OnWindowedFrame(n, spectrum.Items());
  fft.Forward(spectrum.Items());
  OnSpectrum(n, spectrum.Items());
  // A move, not a copy, because source and target overlap once d exceeds N / 2.
  ippsMove_32f(frame.Items() + n - overlapLength, frame.Items(), overlapLength);
  fillPosition = overlapLength;
}
