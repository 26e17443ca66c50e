#pragma once
// The transient measure of one frequency bin: how much its running mean over
// a window of W frames rises from one frame to the next, scaled to 0..1 and
// held with an exponential release. Configured at set-up; Process allocates
// nothing.

#include <cstdint>
#include <vector>

class NTransientDetector {
public:
  NTransientDetector();

  // windowTime and releaseTime in seconds, frameRate in frames per second.
  // A new window length clears the ring and its sum; the held value stays.
  void Configure(double windowTime, double releaseTime, double frameRate);
  // Clears the ring, its sum and the held value.
  void Reset();
  // The measure in 0..1 after this frame's value x.
  float Process(float x);

  double windowTime = 0.01;   // L, seconds
  double frameRateFactor = 0; // h = frame rate / 44100
  double normaliser = 0;      // P(L)
  int32_t windowLength = 1;   // W, frames
  std::vector<float> ring;
  int32_t ringIndex = 0;
  double sum = 0;
  double inverseLength = 1; // 1 / W
  double releaseTime = 0;   // seconds
  double release = 0;       // r, per frame
  double held = 0;          // v
};
