#pragma once
// The per-sample value blocks of the gain, panorama, width and mix stages.
// The plug-in owns them so that the audio thread allocates nothing: set-up
// sizes them for the largest block, and only a longer block grows them, once.

#include <cstdint>
#include <vector>

class NStageBuffers {
public:
  static constexpr int32_t kBlocks = 3;

  // Every block holds at least samples floats. Set-up; throws std::bad_alloc.
  void Reserve(int32_t samples);
  // True when every block holds samples floats, growing them for a block
  // longer than any before; false when that fails. Audio thread.
  bool Fit(int32_t samples) noexcept;
  float* Get(int32_t index) { return mBlocks[index].data(); }
  int32_t GetCapacity() const { return static_cast<int32_t>(mBlocks[0].size()); }

private:
  std::vector<float> mBlocks[kBlocks];
};
