#include "dsp/spectral/NOverlapProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/spectral/NFFTAnalyzer.h"
#include "platform/ipp/NIppVector.h"

NOverlapProcessor::NOverlapProcessor() : window(kWindowHann, 0, 170) {}

NOverlapProcessor::~NOverlapProcessor() = default;

void NOverlapProcessor::ProcessFrame(float* const*, float* const*, int32_t) {}

void NOverlapProcessor::Setup() {
  transform.SetSize(frameLength); // first: a bad N raises before anything changes
  bool reset = false;
  if (frameLength != 0) {
    const int32_t d = OverlapLengthFor(overlap, frameLength);
    reset = window.length != frameLength || d != overlapLength;
    if (window.length != frameLength) window.Set(frameLength, kWindowHann, true);
    overlapLength = d;
    overlapFraction = static_cast<double>(d) / frameLength;
    hopFraction = 1 - overlap;
  }
  if (inputs <= 1 && outputs <= 1) stride = channels;
  stride = std::max(stride, channels);
  transform.normalizeInverse = false;
  mLayout = {frameLength, overlapLength, channels, stride, inputs, outputs};
  SizeStorage();
  if (reset) Reset();
}

void NOverlapProcessor::SizeStorage() {
  const Layout& l = mLayout;
  mFrames.SetCount(l.channels * l.inputs * l.n);
  mInputSpectra.SetCount(l.channels * l.inputs * l.n);
  mAccumulators.SetCount(l.channels * l.outputs * 2 * l.n);
  mOutputSpectra.SetCount(l.channels * l.outputs * l.n);
  PointTable(mFrameTable, mFrames.Items(), l.inputs, l.n);
  PointTable(mInputSpectrumTable, mInputSpectra.Items(), l.inputs, l.n);
  PointTable(mAccumulatorTable, mAccumulators.Items(), l.outputs, 2 * l.n);
  PointTable(mOutputSpectrumTable, mOutputSpectra.Items(), l.outputs, l.n);
}

void NOverlapProcessor::PointTable(NArray<float*>& table, float* base, int32_t groups,
                                   int32_t sliceLength) {
  const Layout& l = mLayout;
  table.SetCount(groups * l.stride);
  std::fill_n(table.Items(), table.Count(), nullptr);
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < l.channels; ++c)
      table[g * l.stride + c] = base + (g * l.channels + c) * sliceLength;
}

void NOverlapProcessor::Reset() {
  if (mLayout.n == 0) return;
  overlapLength = OverlapLengthFor(overlap, mLayout.n);
  mLayout.overlapLength = overlapLength;
  fillPosition = overlapLength;
  readPosition = 0;
  ippsZero_32f(mFrames.Items(), mFrames.Count());
  ippsZero_32f(mAccumulators.Items(), mAccumulators.Count());
}

void NOverlapProcessor::Process(const float* const* in, float* const* out, int32_t count) {
  const Layout& l = mLayout;
  if (count <= 0) return;
  if (l.n == 0) return WriteSilence(out, count);
  // The unscaled inverse multiplies by N, so this gives hop / c overall.
  const float c = windowOutput ? window.sumSquares : window.sum;
  transform.scale = c > 0 ? static_cast<float>(l.Hop() / (static_cast<double>(l.n) * c)) : 1.0f;
  int32_t owed = count;
  int32_t inOffset = 0;
  int32_t outOffset = 0;
  while (count > 0) {
    const int32_t m = std::min(count, l.n - fillPosition);
    ReadInputs(in, inOffset, m);
    fillPosition += m;
    if (fillPosition < l.n) break;
    AnalyseFrame();
    ProcessFrame(mInputSpectrumTable.Items(), mOutputSpectrumTable.Items(), l.n);
    const int32_t k = std::min(l.Hop(), owed);
    if (out) SynthesiseFrame(out, outOffset, k);
    readPosition += k - l.Hop();
    outOffset += k;
    owed -= k;
    ShiftFrames();
    inOffset += m;
    count -= m;
  }
  if (owed > 0) CopyOwed(out, outOffset, owed);
}

void NOverlapProcessor::ReadInputs(const float* const* in, int32_t offset, int32_t m) {
  const Layout& l = mLayout;
  for (int32_t g = 0; g < l.inputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c)
      ippsCopy_32f(in[g * l.stride + c] + offset, mFrameTable[g * l.stride + c] + fillPosition, m);
}

void NOverlapProcessor::AnalyseFrame() {
  const Layout& l = mLayout;
  for (int32_t g = 0; g < l.inputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      const int32_t i = g * l.stride + c;
      ippsMul_32f(mFrameTable[i], window.Values(), mInputSpectrumTable[i], l.n);
      transform.Forward(mInputSpectrumTable[i]);
    }
}

void NOverlapProcessor::SynthesiseFrame(float* const* out, int32_t offset, int32_t k) {
  const Layout& l = mLayout;
  const int32_t hop = l.Hop();
  for (int32_t g = 0; g < l.outputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      const int32_t i = g * l.stride + c;
      float* spectrum = mOutputSpectrumTable[i];
      float* accumulator = mAccumulatorTable[i];
      transform.Inverse(spectrum);
      if (std::fabs(transform.scale - 1.0f) >= 1e-10f)
        ippsMulC_32f_I(transform.scale, spectrum, l.n);
      if (windowOutput) ippsMul_32f_I(window.Values(), spectrum, l.n);
      ippsAdd_32f_I(spectrum, accumulator + hop, l.n);
      ippsCopy_32f(accumulator + readPosition, out[i] + offset, k);
      ippsMove_32f(accumulator + hop, accumulator, l.n + l.overlapLength);
      ippsZero_32f(accumulator + 2 * l.n - hop, hop);
    }
}

void NOverlapProcessor::ShiftFrames() {
  const Layout& l = mLayout;
  for (int32_t g = 0; g < l.inputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      float* frame = mFrameTable[g * l.stride + c];
      ippsMove_32f(frame + l.n - l.overlapLength, frame, l.overlapLength);
    }
  fillPosition = l.overlapLength;
}

void NOverlapProcessor::CopyOwed(float* const* out, int32_t offset, int32_t owed) {
  const Layout& l = mLayout;
  if (out)
    for (int32_t g = 0; g < l.outputs; ++g)
      for (int32_t c = 0; c < l.channels; ++c)
        ippsCopy_32f(mAccumulatorTable[g * l.stride + c] + readPosition,
                     out[g * l.stride + c] + offset, owed);
  readPosition += owed;
}

void NOverlapProcessor::WriteSilence(float* const* out, int32_t count) {
  if (!out) return;
  for (int32_t g = 0; g < mLayout.outputs; ++g)
    for (int32_t c = 0; c < mLayout.channels; ++c)
      ippsZero_32f(out[g * mLayout.stride + c], count);
}
