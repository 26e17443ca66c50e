#pragma once
// The buffers the module benchmarks process: Inputs channels of sine input
// and two of output, length samples each, with the pointer arrays a host
// passes. Input channel c holds amplitude(c) * sin(step * i * (c + 1) + c).

#include <cmath>
#include <cstdint>
#include <vector>

template <int32_t Inputs>
struct BenchModuleBuffers {
  template <class Amplitude>
  BenchModuleBuffers(int32_t length, Amplitude amplitude, double step = 0.01) {
    for (int32_t c = 0; c < Inputs; ++c) {
      in[c].resize(static_cast<size_t>(length));
      for (int32_t i = 0; i < length; ++i)
        in[c][i] = static_cast<float>(amplitude(c) * std::sin(step * i * (c + 1) + c));
      inputs[c] = in[c].data();
    }
    for (int32_t c = 0; c < 2; ++c) {
      out[c].resize(static_cast<size_t>(length));
      outputs[c] = out[c].data();
    }
  }
  std::vector<float> in[Inputs], out[2];
  float* inputs[Inputs];
  float* outputs[2];
};
