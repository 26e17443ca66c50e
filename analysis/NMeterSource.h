#pragma once
// Meter sources: a signal of a module or modulator measured on the audio
// thread, with what meters and time graphs read of it. NMeterSource keeps the
// combined values of all channels and the history ring, one display value per
// time-graph point; NMeterSourceMulti adds a record per channel and measures
// peak amplitudes; NGainReductionSource measures gain factors (1 = no
// reduction) and keeps their reciprocals, so that the largest value is the
// most reduction and the same hold and maximum rules apply; its readouts turn
// them back into gains.
//
// A source belongs to the NTimeGraph it is registered with, and reads four
// numbers from it: samples per history point, the static flag, the decibel
// range of the graph and the static write position it hands back.
//
// Threads: Setup runs on the control thread (or under the owner's lock held
// exclusively) and sizes every buffer for the host's channels, its largest
// block and its samples per point. FeedChannel, ProcessBlock and the readouts
// run on the audio thread under the owner's lock taken by trying: they never
// allocate, wait or throw. SetHistoryLength and CopyHistory run on the GUI
// thread; Reset and SetWritePosition under the owner's lock.

#include <cstdint>
#include <memory>

#include "analysis/NMeterChannel.h"
#include "analysis/NTimeGraphSource.h"
#include "core/containers/NArray.h"

class NString;
class NTimeGraph;
struct NStoreContext;

class NMeterSource : public NTimeGraphSource {
public:
  enum BarMode : int32_t { kNoBars = 0, kOneBar = 1, kBarPerChannel = 2 };

  NMeterSource() = default;
  ~NMeterSource() override = default;
  NMeterSource(const NMeterSource&) = delete;
  NMeterSource& operator=(const NMeterSource&) = delete;

  // Sources without settings of their own store nothing in a meter's "Source".
  virtual bool HasSettings(const NStoreContext& context) const;
  virtual void StoreSettings(const NStoreContext& context);
  // Channels and rate: decay, two-second hold, buffers for the host's largest
  // block and samples per point. A history whose write position is above 0
  // is emptied. Control thread.
  virtual void Setup(int32_t channelCount, double sampleRate);
  virtual void Reset() noexcept;
  virtual void ClearHistory() noexcept;
  // Re-phases the ring so that the next point lands at position (at or
  // beyond the length empties it); the point being gathered restarts.
  virtual void SetWritePosition(int32_t position) noexcept;
  // One channel of a block, channels in increasing order; the last one
  // processes the block. samples may be null; a null last channel makes the
  // whole block silence. Audio thread.
  virtual void FeedChannel(int32_t channel, const float* samples, int32_t count) noexcept;
  // All channels at once; null pointers count as silence. Audio thread.
  virtual void ProcessBlock(const float* const* channels, int32_t count,
                            int32_t channelCount) noexcept;
  // Decibels of an amplitude or gain: "silence" / "-inf" below 1e-10.
  virtual NString& FormatValue(NString& text, double value, bool withUnit) const;
  // Resizes the ring (the neutral value fills new points): built on the GUI
  // thread, swapped under the owner's lock taken by trying. False when the
  // lock was busy; the next refresh tries again.
  virtual bool SetHistoryLength(int32_t length);
  virtual double ToMeterScale(double x) const noexcept;
  virtual double ToGraphScale(double x) const noexcept;
  virtual double GetLevel() const noexcept;
  virtual double GetPeak() const noexcept;
  virtual double GetDisplayPeak() const noexcept { return GetPeak(); }
  // The meter then offers its "Maximum value" menu entry.
  virtual bool OffersMaximum() const noexcept { return true; }
  virtual double GetMaximum() const noexcept;
  // floats takes the ring; position the write position (0 in static mode,
  // where the host takes the position instead). GUI thread, no lock.
  virtual void CopyHistory(NAlignedFloatArray& floats, int32_t& position);
  // Channel readouts; -1 where the source has no channel records.
  virtual double GetChannelLevel(int32_t channel) const noexcept;
  virtual double GetChannelPeak(int32_t channel) const noexcept;
  virtual double GetChannelDisplayPeak(int32_t channel) const noexcept {
    return GetChannelPeak(channel);
  }
  virtual double GetChannelMaximum(int32_t channel) const noexcept;
  // The combined value of a chunk of count samples.
  virtual void SetCombined(double value, int32_t count) noexcept;
  // Measures one chunk (the whole block without history, else one point's
  // worth). Nothing in the base. Audio thread.
  virtual void AnalyzeChunk(const float* const* channels, int32_t count,
                            int32_t channelCount) noexcept;
  // Appends the display value of the level to the ring. Audio thread.
  virtual void PushHistory() noexcept;
  // Sets up the rings for length points with the host's static flag and the
  // neutral value; the base has the one ring of the combined channel. Off
  // the audio thread, returns false when the owner's lock was busy.
  virtual bool ConfigureRings(int32_t length);
  // which 0: the ring of CopyHistory; the base has no other.
  virtual void GetHistory(int32_t which, NAlignedFloatArray& floats, int32_t& position);

  // NTimeGraphSource: a block of one channel, or of channelCount channels,
  // fed by owners that find their sources by kind.
  void FeedValues(int32_t offset, const float* values, int32_t count) noexcept override;
  void FeedChannels(float* const* channels, int32_t count, int32_t channelCount) noexcept override;

  // Points gathered over samplesPerPoint samples; sizes the gathering
  // buffers. Called by the host with the owner's lock held.
  void SetSamplesPerPoint(int32_t samplesPerPoint);

  NTimeGraph* GetHost() const noexcept { return mHost; }
  void SetHost(NTimeGraph* host) noexcept { mHost = host; }
  int32_t GetChannelCount() const noexcept { return mChannelCount; }
  double GetSampleRate() const noexcept { return mSampleRate; }
  const NMeterChannel& GetCombined() const noexcept { return mCombined; }
  int32_t GetFillPosition() const noexcept { return mFillPosition; }
  int32_t GetSamplesPerPoint() const noexcept { return mSamplesPerPoint; }

  int32_t barMode = kBarPerChannel;
  float neutral = 0; // the value of silence

protected:
  // The rings of first and second (when given) resized together: built
  // before, swapped under the owner's lock taken by trying, freed after it.
  bool ResizeRings(NMeterChannel& first, NMeterChannel* second, int32_t length);

  NTimeGraph* mHost = nullptr;
  int32_t mChannelCount = 0;
  double mSampleRate = 0;
  NMeterChannel mCombined;

private:
  // take samples of every channel appended to the point being gathered.
  void GatherChunk(int32_t take, int32_t channelCount) noexcept;
  // ProcessBlock under the host's own lock when the owner has none.
  void FeedUnderOwnLock(const float* const* channels, int32_t count, int32_t channelCount) noexcept;

  int32_t mBlockCapacity = 0;          // floats per channel of the copy buffers
  int32_t mSamplesPerPoint = 1;        // S; the gathering buffers hold S per channel
  int32_t mFillPosition = 0;           // samples gathered toward the next point
  NArray<const float*> mBlockPointers; // per channel, into the copy buffers
  NAlignedArray<float> mCopyBuffers;   // channels × block capacity
  NArray<const float*> mChunkPointers; // per channel
  NArray<const float*> mReading;       // per channel, positions in the block fed
  NAlignedArray<float> mGatherBuffers; // channels × S
};

// A record per channel; the block value is the peak amplitude.
class NMeterSourceMulti : public NMeterSource {
public:
  void Setup(int32_t channelCount, double sampleRate) override;
  void Reset() noexcept override;
  void ClearHistory() noexcept override;
  void SetWritePosition(int32_t position) noexcept override;
  double GetPeak() const noexcept override;
  double GetChannelLevel(int32_t channel) const noexcept override;
  double GetChannelPeak(int32_t channel) const noexcept override;
  double GetChannelMaximum(int32_t channel) const noexcept override;
  void AnalyzeChunk(const float* const* channels, int32_t count,
                    int32_t channelCount) noexcept override;

  // The value of one channel's chunk: the largest magnitude (neutral without
  // samples).
  virtual float ChannelBlockValue(int32_t channel, const float* samples, int32_t count) noexcept;
  // Puts a chunk's value into the channel's record.
  virtual void UpdateChannel(int32_t channel, double value, int32_t count) noexcept;

  int32_t GetChannelRecords() const noexcept { return mRecordCount; }
  const NMeterChannel& GetChannel(int32_t channel) const noexcept { return mRecords[channel]; }

protected:
  bool HasRecord(int32_t channel) const noexcept;
  NMeterChannel& Channel(int32_t channel) noexcept { return mRecords[channel]; }
  // The combined value of the chunk from the channels' values.
  virtual double CombineChannels(double a, double b) const noexcept;

private:
  std::unique_ptr<NMeterChannel[]> mRecords;
  int32_t mRecordCount = 0;
  int32_t mRecordCapacity = 0;
};

// Gains in, reduction out: 1 = none, 0.5 = 6 dB.
class NGainReductionSource : public NMeterSourceMulti {
public:
  NGainReductionSource();

  double ToMeterScale(double x) const noexcept override;
  double ToGraphScale(double x) const noexcept override;
  double GetLevel() const noexcept override;
  double GetPeak() const noexcept override;
  double GetMaximum() const noexcept override;
  double GetChannelLevel(int32_t channel) const noexcept override;
  double GetChannelPeak(int32_t channel) const noexcept override;
  double GetChannelMaximum(int32_t channel) const noexcept override;
  void SetCombined(double value, int32_t count) noexcept override;
  // The smallest gain of the chunk.
  float ChannelBlockValue(int32_t channel, const float* samples, int32_t count) noexcept override;
  void UpdateChannel(int32_t channel, double value, int32_t count) noexcept override;

protected:
  double CombineChannels(double a, double b) const noexcept override;
};
