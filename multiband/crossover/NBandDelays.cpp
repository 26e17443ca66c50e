/*
 * Keeps one delay line per band and channel in a flat array, with the band lengths beside it.
 * Reserve does the allocating, SetLengths then works within that reserve, and TakeOver hands
 * running lines from one set to another of equal shape.
 */
#include "multiband/crossover/NBandDelays.h"

#include <algorithm>
#include <utility>

void NBandDelays::Reserve(int32_t bands, int32_t channels, int32_t longest) {
  mBands = std::clamp(bands, 0, kMaxBands);
  mChannels = std::max(channels, 0);
  mReserved = std::max(longest, 0);
  mLines = std::make_unique<NDelayLine[]>(static_cast<size_t>(mBands * mChannels));
  for (int32_t i = 0; i < mBands * mChannels; ++i) {
    mLines[i].Reserve(mReserved);
    mLines[i].SetLength(0);
  }
  std::fill(std::begin(mLengths), std::end(mLengths), 0);
  mActive = false;
}

bool NBandDelays::SetLengths(const int32_t* lengths, int32_t bands) noexcept {
  const int32_t n = std::min(bands, mBands);
  // All lengths are checked before the first is applied, so a refusal leaves no band half changed.
  for (int32_t i = 0; i < n; ++i)
    if (lengths[i] < 0 || lengths[i] > mReserved) return false;
  const bool waking = !mActive;
  for (int32_t i = 0; i < n; ++i) {
    // A waking set applies even unchanged lengths; a running one leaves such lines alone.
    if (mLengths[i] == lengths[i] && !waking) continue;
    mLengths[i] = lengths[i];
    for (int32_t c = 0; c < mChannels; ++c)
      Line(i, c).SetLength(lengths[i]);
  }
  if (waking) Clear();
  mActive = true;
  return true;
}

void NBandDelays::Clear() noexcept {
  for (int32_t i = 0; i < mBands * mChannels; ++i)
    std::fill_n(mLines[i].Storage(), mLines[i].StorageCount(), 0.0f);
}

bool NBandDelays::TakeOver(NBandDelays& other) noexcept {
  if (other.mBands != mBands || other.mChannels != mChannels || other.mReserved != mReserved)
    return false;
  // A swap allocates nothing and leaves the other set owning this one's former lines.
  std::swap(mLines, other.mLines);
  std::swap(mLengths, other.mLengths);
  std::swap(mActive, other.mActive);
  return true;
}
