#pragma once
// One source of a time graph, as the owners that feed it by kind see it.
//
// Threads: attached and enabled on the control thread; fed on the audio
// thread, where nothing allocates or throws.

#include <atomic>
#include <cstdint>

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
