/*
 * Sizes and clears the buffers and channel states that detection works on, and releases them
 * again; mCapacity follows the block size, and Free sets it to 0 so that the block loops do no
 * work.
 */
#include "modulation/NLFODetector.h"

#include <algorithm>

NLFODetector::NLFODetector() {
  settings.SetDefaults();
  fastWindow.SetLength(1);
  slowWindow.SetLength(1);
}

NLFODetector::~NLFODetector() {
  Free();
}

void NLFODetector::Free() noexcept {
  for (Block* block : {&work, &delayLine, &analysis[0], &analysis[1]})
    block->Free();
  workFloor = 0.01;
  channels.clear();
  filterStates.clear();
  filtered.Free();
  filteredChannels.clear();
  mCapacity = 0;
}

void NLFODetector::Setup(int32_t channelCount, double rate, int32_t maxBlock, int32_t maxDelay) {
  channelCount = std::max(channelCount, 0);
  maxBlock = std::max(maxBlock, 1);
  sampleRate = rate;
  dynamics.NLevelDetector::ResetChannel(detectorChannel);
  sideChain.EnabledSideChain = true;
  sideChain.SetSampleRate(rate);
  filterStates.resize(static_cast<size_t>(channelCount));
  for (NSideChainFilter::ChannelState& state : filterStates) {
    sideChain.ResetChannel(state);
    sideChain.PrepareChannel(state);
  }
  for (Block* block : {&work, &analysis[0], &analysis[1]})
    block->SetCount(maxBlock);
  // The product is formed in 64 bits and capped at 2^30 to fit int32_t. The channel pointers are
  // taken afterwards, as resizing can move the storage; with maxBlock 512, channel 1 starts at
  // 512.
  filtered.SetCount(static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(maxBlock) * std::max(channelCount, 1), 1 << 30)));
  filteredChannels.resize(static_cast<size_t>(channelCount));
  for (int32_t c = 0; c < channelCount; ++c)
    filteredChannels[static_cast<size_t>(c)] =
        filtered.Items() + static_cast<int64_t>(c) * maxBlock;
  mCapacity = maxBlock;
  transients.Setup(rate);
  delay.Reserve(std::max(maxDelay, 1));
  // Clears levels left from before, which the delay would otherwise play out.
  std::fill(delay.Storage(), delay.Storage() + delay.StorageCount(), 0.0f);
}
