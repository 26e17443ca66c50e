#pragma once
// A time-graph host with one registered source for the source tests, and
// helpers that feed constant blocks and read a source's ring.

#include <cstdint>
#include <vector>

#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"

namespace metertest {

// samplesPerPoint samples per history point at 48 kHz.
inline void SetSamplesPerPoint(NTimeGraph& host, int32_t samplesPerPoint) {
  host.secondsPerPixel = samplesPerPoint / 48000.0;
}

// The host owns the source; the fixture keeps a typed pointer to it.
template <class Source>
struct HostedSource {
  explicit HostedSource(int32_t channels = 2, int32_t samplesPerPoint = 1, bool isStatic = false,
                        int32_t maxBlock = 512)
      : host(NString("Meters")) {
    host.timeGraphStatic = isStatic;
    host.SetMaxBlockLength(maxBlock);
    SetSamplesPerPoint(host, samplesPerPoint);
    source = new Source;
    host.AddSource(source);
    host.Setup(channels, 48000);
  }

  // count samples of value on every channel, through ProcessBlock.
  void FeedConstant(float value, int32_t count) {
    std::vector<float> block(static_cast<size_t>(std::max(count, 0)), value);
    std::vector<const float*> channels(static_cast<size_t>(source->GetChannelCount()),
                                       block.data());
    source->ProcessBlock(channels.data(), count, source->GetChannelCount());
  }
  // One sample per value, each a point when a point is one sample.
  void FeedSequence(const std::vector<float>& values) {
    for (float v : values)
      FeedConstant(v, 1);
  }
  std::vector<float> Ring() {
    NAlignedFloatArray floats;
    int32_t position = 0;
    source->CopyHistory(floats, position);
    return std::vector<float>(floats.Items(), floats.Items() + floats.Count());
  }

  NTimeGraph host;
  Source* source = nullptr;
};

} // namespace metertest
