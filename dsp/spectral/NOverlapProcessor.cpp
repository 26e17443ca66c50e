/*
 * Streams blocks of samples through a frame-by-frame spectral process and overlap-adds the
 * results. Setup derives a Layout and the Storage to match; Process buffers input and, on each
 * full frame, runs AnalyseFrame, ProcessFrame, SynthesiseFrame (given outputs) and ShiftFrames in
 * that order. After a Process call readPosition equals fillPosition - overlapLength, which ties
 * output to input; Reset starts that relation. Processing reads mLayout, so edits to the public
 * channels, stride, inputs or outputs wait for the next Setup.
 */
#include "dsp/spectral/NOverlapProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/spectral/NFFTAnalyzer.h"
#include "platform/ipp/NIppVector.h"

NOverlapProcessor::NOverlapProcessor() : window(kWindowHann, 0, 170) {}

NOverlapProcessor::~NOverlapProcessor() = default;

void NOverlapProcessor::ProcessFrame(float* const*, float* const*, int32_t) {}

namespace {

using Samples = NArray<float, 0, NAlignedHeap>;

// count zeros holding the first items of old, as a resize in place keeps them.
Samples Resized(const Samples& old, int32_t count) {
  Samples next;
  next.SetCount(count);
  std::copy_n(old.Items(), std::min(old.Count(), count), next.Items());
  return next;
}

// Slot group * stride + channel points at slice group * channels + channel of
// base; the slots of the stride beyond the channels stay null.
NArray<float*> PointerTable(float* base, int32_t groups, int32_t channels, int32_t stride,
                            int32_t sliceLength) {
  NArray<float*> table;
  table.SetCount(groups * stride);
  // The table is spaced by stride but the data is packed by channels: with 2 channels and a stride
  // of 4, channel 1 of group 1 has slot 5 and slice 3.
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < channels; ++c)
      table[g * stride + c] = base + (g * channels + c) * sliceLength;
  return table;
}

} // namespace

void NOverlapProcessor::Setup() {
  NFFT::CheckSize(frameLength); // a bad N raises before anything changes
  const Layout next = NextLayout();
  const int32_t n = next.n;
  const bool newWindow = n != 0 && window.length != n;
  // A new N or d makes the stream positions meaningless. With both unchanged the stream runs on,
  // so adding a channel to a single input keeps the history of the channels already there.
  const bool reset = n != 0 && (newWindow || next.overlapLength != overlapLength);
  // Built beside the set in use, which stays whole when one of them raises.
  NFFT nextTransform;
  if (n != transform.size) nextTransform.SetSize(n);
  NSignalWindow nextWindow(kWindowHann, 0, window.kaiserAttenuation);
  if (newWindow) nextWindow.Create(n, kWindowHann, true);
  Storage nextStorage = BuildStorage(next, mStorage);

  if (n != transform.size) transform.SwapTransforms(nextTransform);
  if (newWindow) window = std::move(nextWindow);
  mStorage = std::move(nextStorage);
  mLayout = next;
  if (n != 0) {
    overlapLength = next.overlapLength;
    overlapFraction = static_cast<double>(next.overlapLength) / n;
    hopFraction = 1 - overlap;
  }
  stride = next.stride;
  // Process works out its own scale and SynthesiseFrame applies it.
  transform.normalizeInverse = false;
  if (reset) Reset();
}

// The layout the public configuration asks for.
NOverlapProcessor::Layout NOverlapProcessor::NextLayout() const {
  Layout l{frameLength, overlapLength, channels, stride, inputs, outputs};
  if (l.n != 0) l.overlapLength = OverlapLengthFor(overlap, l.n);
  // With at most one input and one output the group index is 0 and the stride never enters an
  // address. Otherwise it must be at least channels, or the slots of neighbouring groups would
  // collide.
  if (inputs <= 1 && outputs <= 1) l.stride = channels;
  l.stride = std::max(l.stride, channels);
  return l;
}

NOverlapProcessor::Storage NOverlapProcessor::BuildStorage(const Layout& l, const Storage& old) {
  Storage s;
  s.frames = Resized(old.frames, l.channels * l.inputs * l.n);
  s.inputSpectra = Resized(old.inputSpectra, l.channels * l.inputs * l.n);
  // Twice N, because a frame of N samples is added at offset hop, and hop can be as large as N.
  s.accumulators = Resized(old.accumulators, l.channels * l.outputs * 2 * l.n);
  s.outputSpectra = Resized(old.outputSpectra, l.channels * l.outputs * l.n);
  s.frameTable = PointerTable(s.frames.Items(), l.inputs, l.channels, l.stride, l.n);
  s.inputSpectrumTable = PointerTable(s.inputSpectra.Items(), l.inputs, l.channels, l.stride, l.n);
  s.accumulatorTable =
      PointerTable(s.accumulators.Items(), l.outputs, l.channels, l.stride, 2 * l.n);
  s.outputSpectrumTable =
      PointerTable(s.outputSpectra.Items(), l.outputs, l.channels, l.stride, l.n);
  return s;
}

void NOverlapProcessor::Reset() {
  if (mLayout.n == 0) return;
  // A changed overlap takes effect here without a Setup, since the buffer sizes depend on N and
  // not on d.
  overlapLength = OverlapLengthFor(overlap, mLayout.n);
  mLayout.overlapLength = overlapLength;
  // The first d samples count as filled with zeros, so the first frame completes after one hop of
  // input.
  fillPosition = overlapLength;
  readPosition = 0;
  ippsZero_32f(mStorage.frames.Items(), mStorage.frames.Count());
  ippsZero_32f(mStorage.accumulators.Items(), mStorage.accumulators.Count());
}

// Input and output blocks must not share memory, as output can run ahead of input: with a hop of
// 256 and 200 new samples already buffered, a block of 300 reads 56 samples, then writes 256.
void NOverlapProcessor::Process(const float* const* in, float* const* out, int32_t count) {
  const Layout& l = mLayout;
  if (count <= 0) return;
  if (l.n == 0) return WriteSilence(out, count);
  // The unscaled inverse multiplies by N, so this gives hop / c overall.
  const float c = windowOutput ? window.sumSquares : window.sum;
  // Set for each block because windowOutput is public and decides whether the window acts once or
  // twice, and so which sum applies.
  transform.scale = c > 0 ? static_cast<float>(l.Hop() / (static_cast<double>(l.n) * c)) : 1.0f;
  int32_t owed = count;
  int32_t inOffset = 0;
  int32_t outOffset = 0;
  while (count > 0) {
    const int32_t m = std::min(count, l.n - fillPosition);
    ReadInputs(in, inOffset, m);
    fillPosition += m;
    // Here m was the whole rest of the block, so no input is lost by leaving the loop.
    if (fillPosition < l.n) break;
    AnalyseFrame();
    ProcessFrame(mStorage.inputSpectrumTable.Items(), mStorage.outputSpectrumTable.Items(), l.n);
    const int32_t k = std::min(l.Hop(), owed);
    if (out) SynthesiseFrame(out, outOffset, k);
    // With a hop of 256 and blocks of 100, two calls leave readPosition at 200. The third
    // completes the frame with 56 samples and copies 100; the shift then gives 200 + 100 - 256 =
    // 44, matching the 44 samples that open the next frame.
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
      ippsCopy_32f(in[g * l.stride + c] + offset,
                   mStorage.frameTable[g * l.stride + c] + fillPosition, m);
}

void NOverlapProcessor::AnalyseFrame() {
  const Layout& l = mLayout;
  for (int32_t g = 0; g < l.inputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      const int32_t i = g * l.stride + c;
      // The product goes to the spectrum buffer because the unwindowed frame is still needed for
      // the overlap.
      ippsMul_32f(mStorage.frameTable[i], window.Values(), mStorage.inputSpectrumTable[i], l.n);
      transform.Forward(mStorage.inputSpectrumTable[i]);
    }
}

void NOverlapProcessor::SynthesiseFrame(float* const* out, int32_t offset, int32_t k) {
  const Layout& l = mLayout;
  const int32_t hop = l.Hop();
  for (int32_t g = 0; g < l.outputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      const int32_t i = g * l.stride + c;
      float* spectrum = mStorage.outputSpectrumTable[i];
      float* accumulator = mStorage.accumulatorTable[i];
      transform.Inverse(spectrum);
      // Floats next to 1 lie about 6e-8 away, so among finite scales just an exact 1 skips the
      // multiplication.
      if (std::fabs(transform.scale - 1.0f) >= 1e-10f)
        ippsMulC_32f_I(transform.scale, spectrum, l.n);
      if (windowOutput) ippsMul_32f_I(window.Values(), spectrum, l.n);
      // The first new sample of a frame has index d and lands at hop + d = N, which is where the
      // fixed delay of N samples comes from.
      ippsAdd_32f_I(spectrum, accumulator + hop, l.n);
      ippsCopy_32f(accumulator + readPosition, out[i] + offset, k);
      // Moves the 2N - hop samples that remain, then clears the tail for the next frame: with N =
      // 1024 and a hop of 128, 1920 are moved and 128 zeroed.
      ippsMove_32f(accumulator + hop, accumulator, l.n + l.overlapLength);
      ippsZero_32f(accumulator + 2 * l.n - hop, hop);
    }
}

void NOverlapProcessor::ShiftFrames() {
  const Layout& l = mLayout;
  for (int32_t g = 0; g < l.inputs; ++g)
    for (int32_t c = 0; c < l.channels; ++c) {
      float* frame = mStorage.frameTable[g * l.stride + c];
      ippsMove_32f(frame + l.n - l.overlapLength, frame, l.overlapLength);
    }
  fillPosition = l.overlapLength;
}

void NOverlapProcessor::CopyOwed(float* const* out, int32_t offset, int32_t owed) {
  const Layout& l = mLayout;
  if (out)
    for (int32_t g = 0; g < l.outputs; ++g)
      for (int32_t c = 0; c < l.channels; ++c)
        ippsCopy_32f(mStorage.accumulatorTable[g * l.stride + c] + readPosition,
                     out[g * l.stride + c] + offset, owed);
  // Advances even without outputs, so the read position stays in step with fillPosition.
  readPosition += owed;
}

void NOverlapProcessor::WriteSilence(float* const* out, int32_t count) {
  if (!out) return;
  for (int32_t g = 0; g < mLayout.outputs; ++g)
    for (int32_t c = 0; c < mLayout.channels; ++c)
      ippsZero_32f(out[g * mLayout.stride + c], count);
}
