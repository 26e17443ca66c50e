#pragma once
// The feed of a tuner display: its two analysers (the single-note tuner's
// and the polyphonic tuner's) and the switches that say which of them take
// the display's audio. The tuner control embeds it; the product's display
// slot owns it.
//
// Threads: the switches are set on the GUI thread; Feed runs on the audio
// thread and only tries each analyser's lock (a busy one skips the block
// for that analyser).

#include <atomic>
#include <cstdint>

#include "dsp/spectral/NTunerAnalyzer.h"

class NTunerFeed {
public:
  NTunerFeed() = default;
  virtual ~NTunerFeed() = default;
  NTunerFeed(const NTunerFeed&) = delete;
  NTunerFeed& operator=(const NTunerFeed&) = delete;

  NTunerAnalyzer& GetFirstAnalyzer() { return mFirst; }
  NTunerAnalyzer& GetSecondAnalyzer() { return mSecond; }

  // The tuner on; off, neither analyser takes samples.
  void SetTunerOn(bool on) { mTunerOn.store(on, std::memory_order_relaxed); }
  // The polyphonic tuner on: the second analyser takes them too.
  void SetPolyTunerOn(bool on) { mPolyTunerOn.store(on, std::memory_order_relaxed); }
  // The display's own switch that feeds the second analyser as well.
  void SetSecondAnalyzerFed(bool on) { mSecondFed.store(on, std::memory_order_relaxed); }

  // Sizes the analysis for the plug-in's rate (Hz) once the editor is built.
  // GUI thread. Base: nothing.
  virtual void SetSampleRate(double rate) { (void)rate; }

  // One block of the display's first channel. Allocates nothing.
  void Feed(const float* samples, int32_t count) noexcept;

private:
  // Declared in this order so that the second goes first.
  NTunerAnalyzer mFirst;
  NTunerAnalyzer mSecond;
  std::atomic<bool> mTunerOn{false};
  std::atomic<bool> mPolyTunerOn{false};
  std::atomic<bool> mSecondFed{false};
};
