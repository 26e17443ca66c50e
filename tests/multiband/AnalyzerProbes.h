#pragma once
// What a test attaches to a spectrum analyzer to see it work: a display that
// records its layers (an attached display lets the feed run) and a listener
// that counts the frames a graph analyses.

#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "multiband/analyzer/NSpectrumGraph.h"
#include "plugin/channels/NAnalyzerAttachment.h"

namespace analyzertest {

class RecordingGraph : public NAnalyzerGraph {
public:
  void AddLayer(NAnalyzerSource& source) override { layers.push_back(&source); }
  void EnableValueReadout(ReadoutFormatter formatter) override { (void)formatter; }
  void SetLogFrequencyAxis(double min, double max) override { (void)min, (void)max; }
  NString FormatValue(double value) const override { return NString::FromDouble(value, 2); }
  void Refresh() override { ++refreshes; }
  std::vector<NAnalyzerSource*> layers;
  int32_t refreshes = 0;
};

// Counts the level-0 frames a graph's listeners hear of.
class FrameCounter : public NSpectrumGraphListener {
public:
  void OnGraphDestroyed(NSpectrumGraph& graph) override { (void)graph; }
  void OnGraphUpdated(NSpectrumGraph& graph) noexcept override {
    (void)graph;
    frames.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int32_t> frames{0};
};

inline std::vector<float> Sine(double frequency, int32_t count, double rate, double amplitude = 1) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    x[size_t(i)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
  return x;
}

} // namespace analyzertest
