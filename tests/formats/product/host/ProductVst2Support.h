#pragma once
// The product as a VST2 host makes it, through the library's entry, with the
// host's steps to start and restart it and to run blocks of the test signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "FakeVstHost.h"
#include "ProductHostSupport.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "formats/vst2/NVST2Dispatch.h"
#include "plugin/object/NAudioPlugin.h"

namespace producthost {

// One instance through the library's VST2 entry; closed at the end.
struct Vst2Product {
  Vst2Product() : effect(NVST2CreateEffect(FakeVstHost::Callback())) {}
  ~Vst2Product() {
    if (effect) Dispatch(effClose);
  }
  Vst2Product(const Vst2Product&) = delete;
  Vst2Product& operator=(const Vst2Product&) = delete;

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  NAudioPlugin& Plugin() {
    return *static_cast<NAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
  }
  // Rate, block size and resume, as hosts start an instance.
  void Start(float rate = static_cast<float>(kRate), int32_t block = kMaxBlock) {
    Dispatch(effOpen);
    Restart(rate, block);
  }
  void Restart(float rate = static_cast<float>(kRate), int32_t block = kMaxBlock) {
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(effSetBlockSize, 0, block);
    Dispatch(effMainsChanged, 0, 1);
  }
  // The left output of total samples of the test signal (from sample
  // start) in blocks of the lengths, round and round.
  std::vector<float> Render(int32_t total, const std::vector<int32_t>& lengths, int64_t start = 0) {
    std::vector<float> left;
    std::vector<float> in[2], out[2];
    for (size_t k = 0; static_cast<int32_t>(left.size()) < total; ++k) {
      const int32_t n =
          std::min(lengths[k % lengths.size()], total - static_cast<int32_t>(left.size()));
      float* inputs[2];
      float* outputs[2];
      for (int32_t c = 0; c < 2; ++c) {
        in[c].resize(static_cast<size_t>(n));
        out[c].assign(static_cast<size_t>(n), 0.0f);
        for (int32_t i = 0; i < n; ++i)
          in[c][i] = Signal(c, start + static_cast<int64_t>(left.size()) + i);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
      }
      effect->processReplacing(effect, inputs, outputs, n);
      left.insert(left.end(), out[0].begin(), out[0].end());
    }
    return left;
  }
  // The offset at which a unit impulse on both inputs peaks at the output.
  int32_t MeasuredDelay() {
    std::vector<float> in(kMaxBlock, 0.0f), left(kMaxBlock), right(kMaxBlock), all;
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    in[0] = 1.0f;
    for (int32_t done = 0; done < effect->initialDelay + 8192; done += kMaxBlock) {
      effect->processReplacing(effect, inputs, outputs, kMaxBlock);
      in[0] = 0.0f;
      all.insert(all.end(), left.begin(), left.end());
    }
    return PeakOffset(all);
  }

  FakeVstHost host;
  AEffect* effect = nullptr;
};

} // namespace producthost
