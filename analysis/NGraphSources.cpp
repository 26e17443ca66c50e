/*
 * Turns modulator signals into what a time graph draws. The two level-style sources replace the
 * plain per-channel update with a decaying, peak-holding one, while the signal source keeps a
 * second ring beside the inherited level ring. For a signal, AnalyzeChunk finds the extremes,
 * AddMinMax turns them into a level and a peak, and PushHistory writes one point to both rings.
 * Reset, clearing, re-phasing and resizing therefore act on both, so that equal indices describe
 * the same stretch of time.
 */
#include "analysis/NGraphSources.h"

#include <algorithm>
#include <cmath>

#include "analysis/NTimeGraph.h"
#include "platform/ipp/NIppVector.h"

// NLevelGraphSource

double NLevelGraphSource::ToGraphScale(double x) const noexcept {
  // 20 log10(x) / 80 + 1: 0 dB at 1, -80 dB at 0.
  return std::log(std::max(x, 1e-20)) * 0.10857362047581297 + 1;
}

void NLevelGraphSource::UpdateChannel(int32_t channel, double value, int32_t count) noexcept {
  if (HasRecord(channel)) Channel(channel).Accumulate(value, value, count);
}

// NLinearGraphSource

void NLinearGraphSource::UpdateChannel(int32_t channel, double value, int32_t count) noexcept {
  if (HasRecord(channel)) Channel(channel).Accumulate(value, value, count);
}

// NSignalGraphSource

void NSignalGraphSource::Setup(int32_t channelCount, double sampleRate) {
  NGraphSource::Setup(channelCount, sampleRate);
  // The peak ring follows the level ring, point for point.
  if (mPeakRing.GetWritePosition() > 0) mPeakRing.EmptyHistory();
}

double NSignalGraphSource::GetSmoothing(int32_t which) const noexcept {
  return which == 0 ? 1 - mCombined.decay : mCombined.decay;
}

void NSignalGraphSource::Reset() noexcept {
  NGraphSource::Reset();
  mHeld = neutral;
  mPeakSquared = 0;
}

void NSignalGraphSource::ClearHistory() noexcept {
  NGraphSource::ClearHistory();
  mPeakRing.ClearHistory(neutral);
}

void NSignalGraphSource::SetWritePosition(int32_t position) noexcept {
  NGraphSource::SetWritePosition(position);
  mPeakRing.Rephase(position);
}

// Both rings go through one ResizeRings call, so they change length under one lock or, when it is
// busy, not at all.
bool NSignalGraphSource::ConfigureRings(int32_t length) {
  return ResizeRings(mCombined, &mPeakRing, length);
}

double NSignalGraphSource::GetPeak() const noexcept {
  return std::sqrt(mPeakSquared);
}

void NSignalGraphSource::GetHistory(int32_t which, NAlignedFloatArray& floats, int32_t& position) {
  if (which == 0) {
    CopyHistory(floats, position);
    return;
  }
  position = mPeakRing.CopyHistory(floats);
  if (mHost && mHost->IsStatic()) {
    mHost->SetStaticWritePosition(position);
    position = 0;
  }
}

// The base pushes the level and this adds the peak on the same graph scale; pushing one without
// the other would shift the band's edges against each other.
void NSignalGraphSource::PushHistory() noexcept {
  NGraphSource::PushHistory();
  mPeakRing.PushHistory(static_cast<float>(ToGraphScale(GetPeak())));
}

// Stored squared because the inherited GetLevel takes the root.
void NSignalGraphSource::SetLevel(double magnitude) noexcept {
  mCombined.level = magnitude * magnitude;
}

void NSignalGraphSource::SetPeak(double magnitude) noexcept {
  mPeakSquared = magnitude * magnitude;
}

// NSignalGraphSourceMinMax

void NSignalGraphSourceMinMax::AnalyzeChunk(const float* const* channels, int32_t count,
                                            int32_t channelCount) noexcept {
  float smallest = 0, largest = 0;
  bool measured = false;
  for (int32_t i = 0; channels && count > 0 && i < channelCount; ++i) {
    if (!channels[i]) continue;
    float low = 0, high = 0;
    ippsMin_32f(channels[i], count, &low);
    ippsMax_32f(channels[i], count, &high);
    // The first channel present seeds both bounds. Starting from 0 instead would pull a chunk
    // lying between 0.2 and 0.5 down to a minimum of 0.
    smallest = measured ? std::min(smallest, low) : low;
    largest = measured ? std::max(largest, high) : high;
    measured = true;
  }
  // A NaN or infinite chunk is not measured.
  if (!std::isfinite(smallest) || !std::isfinite(largest)) smallest = largest = 0;
  AddMinMax(smallest, largest, count);
}

void NSignalGraphSourceMinMax::AddMinMax(double minimum, double maximum, int32_t count) noexcept {
  (void)count;
  // A chunk that touches or crosses zero has 0 as its smallest magnitude: -0.2 to 0.5 gives level
  // 0 and peak 0.5. One wholly below zero swaps roles: -0.8 to -0.3 gives level 0.3 and peak 0.8.
  if (maximum >= 0) {
    SetLevel(std::max(minimum, 0.0));
    SetPeak(std::max(maximum, -minimum));
  } else {
    SetLevel(-maximum);
    SetPeak(-minimum);
  }
}
