/*
 * Keeps the band list at the requested count, lays out default bands and reports edits to the
 * graph. SetBandCount only stores a number, so the list follows at the next UpdateBands. That call
 * resizes, places, refreshes the applied copies and rebinds, each step relying on the one before.
 * ReportEdit stays apart from this path and touches just the atomics and the event.
 */
#include "dsp/equalizer/NEqualizer.h"

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"

namespace {

constexpr auto kPeak = static_cast<int32_t>(EqualizerBandType::Peak);
constexpr auto kLowShelf = static_cast<int32_t>(EqualizerBandType::LowShelf);
constexpr auto kHighShelf = static_cast<int32_t>(EqualizerBandType::HighShelf);
// The width of the three-band layout (Q 0.569).
constexpr double kThreeBandWidth = 0.9;

void PlaceBand(EqBand& band, double x, double y, int32_t type) {
  band.x = x;
  band.y = y;
  band.type = type;
  band.width = kThreeBandWidth;
  band.enabled = false;
}

} // namespace

NEqualizer::NEqualizer() {
  mBands.xMin = kLogFrequencyMin;
  mBands.xMax = kLogFrequencyMax;
  mBands.yMin = kGainMin;
  mBands.yMax = kGainMax;
}

void NEqualizer::UpdateBands(bool force) {
  // Compared before resizing, so an unchanged count without force keeps the bands' current
  // settings.
  if (force || mBands.Count() != mBandCount) {
    ResizeBands();
    if (mBandCount == 3)
      PlaceThreeBands();
    else
      PlaceDefaultBands();
  }
  // Must follow the placement, or the applied copies would keep the x, y and width from before it.
  RefreshAppliedCopies();
  if (mBinding) mBinding->BindBands();
}

void NEqualizer::RefreshAppliedCopies() {
  for (int32_t i = 0; i < mBands.Count(); ++i)
    mBands[i].RefreshAppliedCopy();
}

void NEqualizer::ResizeBands() {
  while (mBands.Count() < mBandCount) {
    const int32_t index = mBands.Count();
    EqBand& band = *mBands.bands.Add(new EqBand);
    band.owner = this;
    // Bands beyond the bitmap slots paint without a cache.
    band.bitmap = index < kBitmapCount ? mBitmaps[index] : nullptr;
  }
  mBands.bands.Truncate(mBandCount);
}

// 200 Hz, the geometric middle and 10 kHz; the other fields stay.
void NEqualizer::PlaceThreeBands() {
  constexpr double low = 2.3010299956639813;
  PlaceBand(mBands[0], low, -3, kLowShelf);
  // Half the sum of the logs of 200 and 10000: about 3.15, or 1414 Hz.
  PlaceBand(mBands[1], low / 2 + 2, 3, kPeak);
  PlaceBand(mBands[2], 4, -3, kHighShelf);
}

// Evenly spaced in log frequency strictly inside the axis; only the middle
// band is on.
void NEqualizer::PlaceDefaultBands() {
  const int32_t count = mBands.Count();
  for (int32_t j = 0; j < count; ++j) {
    EqBand& band = mBands[j];
    // Five bands step by 3 / 6 = 0.5, from 1.80 (63 Hz) to 3.80 (6.3 kHz).
    band.x = kLogFrequencyMin + (j + 1) * (kLogFrequencyMax - kLogFrequencyMin) / (count + 1);
    band.y = 0;
    band.width = EqBand::kDefaultWidth;
    band.type = kPeak;
    band.order = 0;
    // An even count picks the upper middle: index 2 of four.
    band.enabled = j == count / 2;
    band.harmonicsDepth = 0;
    band.harmonicsMaxCount = 16;
    band.harmonicsSemitones = 12;
    for (bool& item : band.harmonics)
      item = true;
    band.harmonicsLinear = false;
    band.L = true;
    band.R = true;
    band.mute = false;
  }
  // Without bands, count - 1 would index -1. A single band gets both assignments below and ends as
  // a high shelf.
  if (count == 0) return;
  mBands[0].type = kLowShelf;
  mBands[count - 1].type = kHighShelf;
}

void NEqualizer::ReportEdit(void* sender) noexcept {
  // Marked before the suspension check, so NotifyGraph still sees edits made while suspended.
  mChanged.store(true, std::memory_order_relaxed);
  if (UpdatesSuspended()) return;
  NEqualizerUpdateData record;
  record.source = sender;
  record.equalizer = this;
  try {
    mUpdateEvent.PostCoalesced(NEventQueue::ProcessQueue(), record);
  } catch (...) {
    LogSystemExceptionOfEntry("NEqualizer::ReportEdit"); // the graph waits for the next edit
  }
}
