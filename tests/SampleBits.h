#pragma once
// The bits of every sample of every channel, channel after channel, so that
// results compare bit for bit, NaNs and signed zeros included. `samples`
// limits each channel to its first samples.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

template <class Channels>
std::vector<uint32_t> SampleBits(const Channels& channels,
                                 size_t samples = std::numeric_limits<size_t>::max()) {
  std::vector<uint32_t> bits;
  for (const auto& channel : channels)
    for (size_t i = 0; i < channel.size() && i < samples; ++i)
      bits.push_back(std::bit_cast<uint32_t>(channel[i]));
  return bits;
}
