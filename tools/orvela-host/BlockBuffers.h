#pragma once
// One block's channel arrays for a started plug-in: Inputs() and Outputs()
// channels of the block size, zeroed, made before the first block so that
// processing allocates nothing.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "HostedPlugin.h"

class BlockBuffers {
public:
  BlockBuffers(HostedPlugin& plugin, int32_t block)
      : mIn(static_cast<size_t>(plugin.Inputs()) * block, 0.0f),
        mOut(static_cast<size_t>(std::max(plugin.Outputs(), 1)) * block, 0.0f) {
    for (int32_t c = 0; c < plugin.Inputs(); ++c)
      mInputs.push_back(mIn.data() + static_cast<size_t>(c) * block);
    for (int32_t c = 0; c < plugin.Outputs(); ++c)
      mOutputs.push_back(mOut.data() + static_cast<size_t>(c) * block);
  }

  float** Inputs() { return mInputs.data(); }
  float** Outputs() { return mOutputs.data(); }
  int32_t InputCount() const { return static_cast<int32_t>(mInputs.size()); }
  int32_t OutputCount() const { return static_cast<int32_t>(mOutputs.size()); }

  // Channel c of the block's input from the source's frames [at, at + n):
  // its channel c (the last when it has fewer), silence past its end.
  void FillInput(int32_t c, const std::vector<std::vector<float>>& source, size_t at, int32_t n) {
    const std::vector<float>& channel = source[std::min<size_t>(c, source.size() - 1)];
    for (int32_t i = 0; i < n; ++i)
      mInputs[c][i] = at + i < channel.size() ? channel[at + i] : 0.0f;
  }

  void SilenceInputs() { std::fill(mIn.begin(), mIn.end(), 0.0f); }

private:
  std::vector<float> mIn;
  std::vector<float> mOut;
  std::vector<float*> mInputs;
  std::vector<float*> mOutputs;
};
