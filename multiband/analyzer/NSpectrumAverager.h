#pragma once
// The averaging units of the spectrum analyzer: each turns the stream of
// analysis frames into one spectrum to draw. A frame is M = FFT size / 2
// floats, the bins' power or its natural logarithm (floored at ln 1e-10).
// The analyzer makes one unit per averaging kind and resolution level and
// calls every operation under its own lock; AddFrame and GetResult run on the
// audio thread and the GUI thread and allocate, lock and throw nothing.

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"

class NSpectrumAverager {
public:
  // ln(1e-10): a bin with nothing measured.
  static constexpr float kNothing = -23.025850296020508f;
  // ln(1e-4): a frame whose largest bin stays below this is silent.
  static constexpr float kSilenceGate = -9.210340372f;
  // The level a peak starts from and returns to on a reset.
  static constexpr float kPeakFloor = -400.0f;

  // The averaging kinds, in the analyzer's order.
  enum Kind : int32_t { kMovingAverage = 0, kGatedAverage = 1, kDecayingPeak = 2, kPeakHold = 3 };
  static constexpr int32_t kKinds = 4;

  // The unit of a kind, empty until its first Setup; null outside 0 to 3.
  static std::unique_ptr<NSpectrumAverager> Create(int32_t kind);

  virtual ~NSpectrumAverager() = default;
  // frameCount: the frames averaged over (moving average; at least one);
  // frameRate: analysis frames per second. Keeps the contents when the bin
  // count (and the moving average's frame count) stays. Off the audio
  // thread; raises std::bad_alloc and then keeps the unit as it was.
  virtual void Setup(int32_t frameCount, int32_t fftSize, double frameRate) = 0;
  virtual void Reset() = 0;
  // frame: GetBinCount() values.
  virtual void AddFrame(const float* frame) = 0;
  // result: GetBinCount() values.
  virtual void GetResult(float* result) const = 0;

  // 0 until the first Setup.
  virtual int32_t GetBinCount() const = 0;

protected:
  static int32_t BinsOf(int32_t fftSize) { return fftSize > 0 ? fftSize / 2 : 0; }
};

// The mean of the last n frames, kept as a running sum over a ring.
class NSpectrumMovingAverage final : public NSpectrumAverager {
public:
  void Setup(int32_t frameCount, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void AddFrame(const float* frame) override;
  void GetResult(float* result) const override;
  int32_t GetBinCount() const override { return mSum.Count(); }

private:
  NAlignedArray<float> mSum;
  int32_t mFilled = 0;
  int32_t mPosition = 0;
  int32_t mLength = 0;
  NArray<NAlignedArray<float>> mRing;
};

// The mean of every frame that is not silent since the last reset.
class NSpectrumGatedAverage final : public NSpectrumAverager {
public:
  void Setup(int32_t frameCount, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void AddFrame(const float* frame) override;
  void GetResult(float* result) const override;
  int32_t GetBinCount() const override { return mSum.Count(); }

private:
  NAlignedArray<float> mSum;
  int32_t mCount = 0;
};

// The largest value per bin, falling by one unit of the scale per second.
class NSpectrumDecayingPeak final : public NSpectrumAverager {
public:
  void Setup(int32_t frameCount, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void AddFrame(const float* frame) override;
  void GetResult(float* result) const override;
  int32_t GetBinCount() const override { return mPeak.Count(); }

private:
  NAlignedArray<float> mPeak;
  float mDecay = 0; // added to every bin per frame
};

// The largest value per bin since the last reset.
class NSpectrumPeakHold final : public NSpectrumAverager {
public:
  void Setup(int32_t frameCount, int32_t fftSize, double frameRate) override;
  void Reset() override;
  void AddFrame(const float* frame) override;
  void GetResult(float* result) const override;
  int32_t GetBinCount() const override { return mPeak.Count(); }

private:
  NAlignedArray<float> mPeak;
};
