#pragma once
// The spectrogram of channel 0 of an NAudioSamples: a time-frequency picture
// over a logarithmic 20 Hz to 20 kHz axis, computed column by column by
// worker tasks on the framework's shared thread pool while the caller waits.

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "core/threads/NThreadPool.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"
#include "dsp/spectral/NSpectrumMapper.h"

class NAudioSamples;
class NBitmap;
class NWaveformRenderer;

// Renders the columns [FirstColumn, EndColumn) of one spectrogram.
class NWaveformRenderWorker : public NTask {
public:
  explicit NWaveformRenderWorker(NWaveformRenderer& owner);
  ~NWaveformRenderWorker() override;

  // On a pool thread.
  void Execute(NThreadPool& pool, NThreadPoolWorker& worker) override;
  void Run();

  const NAudioSamples* Samples = nullptr;
  NBitmap* Bitmap = nullptr;
  int32_t FirstColumn = 0;
  int32_t EndColumn = 0;

private:
  void Prepare(int32_t fftSize, double sampleRate);
  void RenderColumn(int32_t column, int32_t columns, int32_t fftSize, double lo, double hi,
                    double floor, double ceiling);

  NWaveformRenderer& mOwner;
  NFFT mFFT;
  NSignalWindow mWindow;
  NSpectrumMapper mMapper;
  // N + 1024 floats: the frame, then the mapped points.
  NArray<float, 0, NAlignedHeap> mWork;
};

class NWaveformRenderer {
public:
  // Points of the logarithmic frequency axis of each column.
  static constexpr int32_t kMapPoints = 1024;

  NWaveformRenderer();
  ~NWaveformRenderer();

  // On the GUI thread: fills the whole bitmap and returns once every worker
  // has finished. Raises "Bitmap is not initialized." for an empty bitmap.
  void RenderSpectrogram(const NAudioSamples& samples, NBitmap& bitmap);

  // The FFT size for a sample rate: 4096 at 44.1 and 48 kHz.
  static int32_t FftSizeFor(double sampleRate);

  bool Vertical = false;
  int32_t FirstFrame = 0;
  int32_t LastFrame = 2147483647;
  double FrequencyLow = 0.0;
  double FrequencyHigh = 1.0;
  double LevelFloor = -90.0;
  double LevelCeiling = 0.0;
  // 0xAARRGGBB from the lowest level to the highest.
  uint32_t Gradient[5] = {0x00000000, 0xFF143C78, 0xFFBE6E00, 0xFFFFBE00, 0xFFFFFFFF};
  // Workers made on the first render; 0 takes the hardware threads less one.
  int32_t WorkerLimit = 0;

private:
  friend class NWaveformRenderWorker;
  void CreateWorkers();

  NPointerArray<NWaveformRenderWorker> mWorkers;
};
