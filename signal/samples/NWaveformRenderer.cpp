/*
 * Paints a spectrogram by sharing out the time columns among worker tasks. RenderSpectrogram
 * creates the workers on the first call, hands each a contiguous column range, queues them and
 * blocks until all are idle. Each worker sizes its own transform, window, mapper and buffer, then
 * turns every column into 1024 levels and colours its pixels. Workers read the renderer's settings
 * without a lock and write disjoint pixels of one bitmap, so settings, samples and bitmap must not
 * change during a render.
 */
#include "signal/samples/NWaveformRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NThread.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "graphics/bitmap/NBitmap.h"
#include "platform/ipp/NIppVector.h"
#include "signal/samples/NAudioSamples.h"

namespace {

constexpr double kLowestFrequency = 20.0;
constexpr double kHighestFrequency = 20000.0;
// 20 / ln(10): natural logarithm to dB.
constexpr float kNepersToDecibels = 8.685889f;

uint32_t Byte(uint32_t colour, int32_t shift) {
  return (colour >> shift) & 0xFF;
}

// Spreads five colours over four steps of 0.2 each, so the last colour is reached at level 0.8.
// Level 0.3 gives s = 1.5, an even mix of colours 1 and 2.
uint32_t GradientColour(const uint32_t* gradient, float level) {
  if (!(level > 0.0f)) level = 0.0f; // NaN from broken samples draws as the floor
  const float s = std::clamp(level * 5.0f, 0.0f, 4.0f);
  const int32_t t = std::min(static_cast<int32_t>(s), 3);
  const int32_t x = static_cast<int32_t>(std::lround(255.0f * (s - t)));
  // The weights sum to 255 but the shift divides by 256, so the pure colours are returned directly
  // to stay exact.
  if (x == 255) return gradient[t + 1];
  if (x == 0) return gradient[t];
  uint32_t colour = 0;
  for (int32_t shift = 0; shift < 32; shift += 8)
    colour |= ((Byte(gradient[t + 1], shift) * x + Byte(gradient[t], shift) * (255 - x)) >> 8)
              << shift;
  return colour;
}

} // namespace

NWaveformRenderWorker::NWaveformRenderWorker(NWaveformRenderer& owner)
    : mOwner(owner), mWindow(kWindowHann, 0, 0.0) {}

NWaveformRenderWorker::~NWaveformRenderWorker() {
  mMapper.Free();
}

// Only std::bad_alloc is stopped here, and RenderSpectrogram is not told that columns were left
// out.
void NWaveformRenderWorker::Execute(NThreadPool&, NThreadPoolWorker&) {
  // A refused allocation leaves this worker's columns as they were.
  try {
    Run();
  } catch (const std::bad_alloc&) {
  }
}

// Runs at the start of each render, since the sample rate may differ from the last one. The work
// buffer only grows, to a power of two: 4096 + 1024 floats ask for 8192.
void NWaveformRenderWorker::Prepare(int32_t fftSize, double sampleRate) {
  mMapper.Setup(fftSize, NWaveformRenderer::kMapPoints, sampleRate, kLowestFrequency,
                kHighestFrequency);
  mWindow.Set(fftSize, kWindowHann, false);
  mFFT.SetSize(fftSize);
  const int32_t needed = fftSize + NWaveformRenderer::kMapPoints;
  if (mWork.Count() < needed)
    mWork.SetCount(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(needed))));
}

void NWaveformRenderWorker::Run() {
  const int32_t fftSize = NWaveformRenderer::FftSizeFor(Samples->SampleRate);
  Prepare(fftSize, Samples->SampleRate);
  const double floor = mOwner.LevelFloor;
  // Keeps the range at least 1 dB wide, because RenderColumn divides by ceiling - floor.
  const double ceiling = std::max(floor + 1.0, mOwner.LevelCeiling);
  const double lo = std::pow(10.0, floor / 20.0);
  const double hi = std::pow(10.0, ceiling / 20.0);
  const int32_t columns = mOwner.Vertical ? Bitmap->Height : Bitmap->Width;
  for (int32_t i = FirstColumn; i < EndColumn; ++i)
    RenderColumn(i, columns, fftSize, lo, hi, floor, ceiling);
}

// Takes one column from samples to pixels: window, transform, magnitudes, logarithmic frequency
// points, dB levels, colours. Prepare must have run for this fftSize.
void NWaveformRenderWorker::RenderColumn(int32_t column, int32_t columns, int32_t fftSize,
                                         double lo, double hi, double floor, double ceiling) {
  const int32_t frames = Samples->GetFrameCount();
  // These clamps need at least one frame, which RenderSpectrogram checks before it queues any
  // work.
  const int32_t last = std::clamp(mOwner.LastFrame, 0, frames - 1);
  const int32_t first = std::clamp(mOwner.FirstFrame, 0, last);
  // Puts the first column on first and the last column on last. Column 50 of 101 over frames
  // 0..1000 is centred on 500; a lone column takes first.
  const int64_t centre =
      first +
      (columns > 1 ? std::llrint(static_cast<double>(column) * (last - first) / (columns - 1)) : 0);
  float* frame = mWork.Items();
  float* levels = frame + fftSize;
  // Slots that fall before the first or after the last sample stay silent. With centre 0 and size
  // 4096, start is -2048 and the samples go in from slot 2048.
  ippsZero_32f(frame, fftSize);
  const int64_t start = centre - fftSize / 2;
  const int64_t from = std::max<int64_t>(start, 0);
  const int64_t to = std::min<int64_t>(centre + fftSize / 2 - 1, frames);
  if (to > from)
    ippsCopy_32f(Samples->GetChannel(0) + from, frame + (from - start),
                 static_cast<int32_t>(to - from));
  ippsMul_32f_I(mWindow.Values(), frame, fftSize);
  mFFT.Forward(frame);
  // Packed spectrum: [Re 0, Re N/2, Re 1, Im 1, ...]; bin 0 stays in place.
  float* magnitudes = mMapper.work.Items();
  magnitudes[0] = std::abs(frame[0]);
  for (int32_t k = 1; k < fftSize / 2; ++k)
    magnitudes[k] = std::hypot(frame[2 * k], frame[2 * k + 1]);
  // A full-scale sine reads 1: the window's coherent gain is half its sum.
  const double gain = mWindow.sum * 0.5;
  if (std::abs(gain - 1.0) >= 1e-10)
    ippsMulC_32f_I(static_cast<float>(1.0 / gain), magnitudes, fftSize / 2);
  mMapper.Map(magnitudes, levels, false, true);
  constexpr int32_t kPoints = NWaveformRenderer::kMapPoints;
  // Limits the levels to the shown range while they are still linear; the threshold after it keeps
  // the logarithm's input above zero even for a very low floor.
  gSimdKernels.VecClamp(levels, levels, kPoints, static_cast<float>(lo), static_cast<float>(hi));
  ippsThreshold_LT_32f_I(levels, kPoints, 1e-15f);
  ippsLn_32f_I(levels, kPoints);
  ippsMulC_32f_I(kNepersToDecibels, levels, kPoints);
  // Rescales dB so that the floor becomes 0 and the ceiling 1: with -90 and 0, a level of -45 dB
  // gives 0.5.
  gSimdKernels.VecAddMul(levels, levels, kPoints, static_cast<float>(-floor),
                         static_cast<float>(1.0 / (ceiling - floor)));
  NBitmap& bitmap = *Bitmap;
  const int32_t rows = mOwner.Vertical ? bitmap.Width : bitmap.Height;
  const double low = mOwner.FrequencyLow;
  const double high = mOwner.FrequencyHigh;
  for (int32_t j = 0; j < rows; ++j) {
    // FrequencyLow and FrequencyHigh are fractions of the logarithmic axis, not Hz. For 0..1 over
    // 2048 rows, row 3 gives u = 1.5, halfway between points 1 and 2. The upper clamp keeps k on
    // the last point.
    const double u = std::clamp(kPoints * (low + (high - low) * j / rows), 0.0, kPoints - 1.0);
    const int32_t k = static_cast<int32_t>(u);
    const float level = k + 1 < kPoints
                            ? static_cast<float>(levels[k] + (u - k) * (levels[k + 1] - levels[k]))
                            : levels[k];
    const int32_t x = mOwner.Vertical ? j : column;
    const int32_t y = mOwner.Vertical ? column : j;
    *bitmap.Pixel(x, bitmap.Height - 1 - y) = GradientColour(mOwner.Gradient, level);
  }
}

NWaveformRenderer::NWaveformRenderer() = default;

NWaveformRenderer::~NWaveformRenderer() = default;

// Picks the power of two nearest to the rate times 4096 / 48000; a tie takes the smaller one.
// 44100 gives 3763 and so 4096, while 32000 gives 2731 and so 2048. A rate that is not finite
// counts as 48000.
int32_t NWaveformRenderer::FftSizeFor(double sampleRate) {
  const double rate = std::isfinite(sampleRate) ? std::clamp(sampleRate, 1.0, 1e7) : 48000.0;
  const int64_t g = std::llround(rate * 0.08533333333333333);
  if (g < 3) return static_cast<int32_t>(std::max<int64_t>(g, 2));
  // Past 2^24 the transform would not fit the column work buffer sensibly.
  const int64_t b = std::bit_ceil(static_cast<uint64_t>(std::min<int64_t>(g, int64_t{1} << 24)));
  return static_cast<int32_t>(std::llabs(b - g) < std::llabs(b / 2 - g) ? b : b / 2);
}

void NWaveformRenderer::CreateWorkers() {
  NThreadPool& pool = GetFrameworkState().GetThreadPool();
  const int32_t hardware = GetHardwareThreadCount();
  // Only raise the shared pool to its default size, never lower it.
  if (pool.GetThreadCount() < NThreadPool::DefaultThreadCount(hardware)) pool.SetThreadCount(-1);
  // Eight hardware threads give seven workers. WorkerLimit is read only here, so changing it after
  // the first render has no effect.
  int32_t count = hardware < 3 ? 1 : hardware - 1;
  if (WorkerLimit > 0) count = std::min(count, WorkerLimit);
  while (mWorkers.Count() < count)
    mWorkers.Add(new NWaveformRenderWorker(*this));
}

void NWaveformRenderer::RenderSpectrogram(const NAudioSamples& samples, NBitmap& bitmap) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0) NException::Raise("Bitmap is not initialized.");
  if (samples.GetFrameCount() == 0 || samples.GetChannelCount() == 0) {
    bitmap.Fill(0x00000000);
    return;
  }
  if (mWorkers.Count() == 0) CreateWorkers();
  const int32_t columns = Vertical ? bitmap.Height : bitmap.Width;
  // No more workers than columns, so that no range is empty.
  const int32_t count = std::min(mWorkers.Count(), columns);
  NThreadPool& pool = GetFrameworkState().GetThreadPool();
  for (int32_t i = 0; i < count; ++i) {
    NWaveformRenderWorker& worker = *mWorkers[i];
    worker.Samples = &samples;
    worker.Bitmap = &bitmap;
    // Neighbouring ranges share their bound, which leaves no gap or overlap: 10 columns for 3
    // workers split into 0..3, 3..6 and 6..10, ends excluded.
    worker.FirstColumn = static_cast<int32_t>(int64_t{i} * columns / count);
    worker.EndColumn = static_cast<int32_t>(int64_t{i + 1} * columns / count);
    pool.AddTask(worker, NThreadPool::kNormalPriorityLevel, false);
  }
  // The workers hold bare pointers to the caller's samples and bitmap, so returning before they
  // are idle could leave them with dead objects.
  for (int32_t i = 0; i < count; ++i)
    mWorkers[i]->WaitUntilIdle();
}
