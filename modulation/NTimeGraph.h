#pragma once
// The time graph of a modulator's follower and envelope ("Meters"): three
// sources (level, value, waveform) that the block processing feeds while a
// graph asks for their data. The graph's drawing belongs to the editor; here
// it is the sources' receiving side and the graph's activity, so that the
// processing feeds only what somebody shows.
//
// Threads: attached and set up on the control thread; fed on the audio
// thread, where nothing allocates or throws.

#include <atomic>
#include <cstdint>

#include "text/NString.h"

// One source of a time graph.
class NTimeGraphSource {
public:
  virtual ~NTimeGraphSource() = default;
  // count values standing at offset samples into the block. Audio thread.
  virtual void FeedValues(int32_t offset, const float* values, int32_t count) noexcept = 0;
  // count samples of channelCount channels. Audio thread.
  virtual void FeedChannels(float* const* channels, int32_t count,
                            int32_t channelCount) noexcept = 0;

  std::atomic<bool> enabled{true};
};

class NTimeGraph {
public:
  enum Source : int32_t { kLevel = 0, kValue = 1, kWave = 2, kSourceCount = 3 };

  explicit NTimeGraph(const NString& name) : mName(name) {}
  NTimeGraph(const NTimeGraph&) = delete;
  NTimeGraph& operator=(const NTimeGraph&) = delete;

  // The graph draws what source receives (null detaches it); the source
  // outlives the attachment. Control thread.
  void Attach(Source which, NTimeGraphSource* source) noexcept {
    mSources[which].store(source, std::memory_order_release);
  }
  NTimeGraphSource* GetSource(Source which) const noexcept {
    return mSources[which].load(std::memory_order_acquire);
  }
  // Block length and rate of the fed values. Control thread.
  void Setup(int32_t blockLength, double sampleRate) noexcept {
    mBlockLength = blockLength;
    mSampleRate = sampleRate;
  }
  void Reset() noexcept { mFedSamples = 0; }
  // Counts the block the sources were fed for. Audio thread.
  void Process(int32_t samples) noexcept { mFedSamples += samples; }
  // A source is attached, enabled and the graph is fed for it.
  bool IsSourceActive(Source which) const noexcept {
    const NTimeGraphSource* source = GetSource(which);
    return source && source->enabled.load(std::memory_order_relaxed) &&
           mFed.load(std::memory_order_relaxed);
  }
  // The graph is shown.
  bool IsGraphActive() const noexcept { return mShown.load(std::memory_order_relaxed); }
  void SetShown(bool shown) noexcept { mShown.store(shown, std::memory_order_relaxed); }
  void SetFed(bool fed) noexcept { mFed.store(fed, std::memory_order_relaxed); }

  const NString& GetName() const { return mName; }
  int32_t GetChannelCount() const { return mChannelCount; }
  void SetChannelCount(int32_t count) { mChannelCount = count; }
  int32_t GetBlockLength() const { return mBlockLength; }
  double GetSampleRate() const { return mSampleRate; }
  int64_t GetFedSamples() const { return mFedSamples; }

private:
  NString mName;
  std::atomic<NTimeGraphSource*> mSources[kSourceCount] = {};
  std::atomic<bool> mShown{false};
  std::atomic<bool> mFed{false};
  int32_t mChannelCount = 1;
  int32_t mBlockLength = 1;
  double mSampleRate = 44100;
  int64_t mFedSamples = 0;
};
