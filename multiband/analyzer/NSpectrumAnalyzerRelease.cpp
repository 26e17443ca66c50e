// The analyzer's fall to silence while no blocks arrive, on the GUI's tick.

#include <algorithm>
#include <cmath>

#include "core/threads/NTriedLock.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "platform/ipp/NIppVector.h"
#include "platform/os/NMillisecondClock.h"

namespace {

// The decaying peak falls one unit a second: from full scale to a bin with
// nothing measured (ln 1e-10) in about 23 s.
constexpr double kDecayingPeakSeconds = 24;
// The lowest resolution level analyses a sixteenth of the rate.
constexpr double kLowestLevelStretch = 16;

} // namespace

double NSpectrumAnalyzer::ReleaseSeconds(const NSpectrumAnalysisSet& set) {
  const NAnalysisSetup& setup = set.GetSetup();
  const double window = set.GetFFTSize() / std::max(set.GetAnalysisRate(), 1.0);
  double seconds = window * (setup.levels ? kLowestLevelStretch : 1) + setup.averageSeconds;
  if (setup.kinds[NSpectrumAverager::kDecayingPeak]) seconds += kDecayingPeakSeconds;
  return seconds;
}

void NSpectrumAnalyzer::ReleaseWhileIdle(uint32_t now) {
  const uint32_t blocks = mBlocksFed.load(std::memory_order_relaxed);
  if (blocks != mIdle.blocksSeen) {
    mIdle = {blocks, now, now, 0, false};
    return;
  }
  // Two of the longest blocks, at least 100 ms: a host's blocks come that
  // often while it processes.
  constexpr double kShortestPause = 100;
  if (mIdle.released || !IsFeeding() || ElapsedMilliseconds(now, mIdle.lastBlock) < kShortestPause)
    return;
  // The set and the feed's buffers are the audio thread's while it holds the
  // lock: a block takes a published set under it and lets the current one
  // go, for a set-up on another thread to free.
  const NTriedLock feed(mFeedLock);
  if (!feed.Held()) return;
  NSpectrumAnalysisSet* set = mSets.Current();
  if (!set) return;
  const double blockMs = 1000.0 * set->GetMaxBlock() / std::max(mRate, 1.0);
  if (ElapsedMilliseconds(now, mIdle.lastBlock) < std::max(kShortestPause, 2 * blockMs)) return;
  if (mIdle.silentSeconds >= ReleaseSeconds(*set)) {
    mIdle.released = true;
    return;
  }
  // A tick after a long pause feeds at most a second.
  const int32_t elapsed = std::clamp(ElapsedMilliseconds(now, mIdle.releasedTo), 0, 1000);
  const auto samples = static_cast<int32_t>(std::lround(elapsed * mRate / 1000));
  if (samples <= 0) return;
  // A graph whose display was busy takes the same silence at the next tick:
  // the release counts only silence every graph took.
  if (!FeedSilence(*set, samples)) return;
  mIdle.releasedTo = now;
  mIdle.silentSeconds += elapsed / 1000.0;
}

bool NSpectrumAnalyzer::FeedSilence(NSpectrumAnalysisSet& set, int32_t count) noexcept {
  float* silence = set.GetMonoBuffer();
  ippsZero_32f(silence, set.GetMaxBlock());
  // Source codes 3 to 5 feed the second graph too.
  const int32_t code = mSourceCode.load(std::memory_order_relaxed);
  const int32_t graphs = code >= 3 && code <= 5 ? 2 : 1;
  bool fed = true;
  for (int32_t graph = 0; graph < graphs; ++graph) {
    NSpectrumGraph& display = mGraphs[graph];
    const NTriedLock hold(display.GetLock());
    if (!hold.Held()) {
      fed = false;
      continue;
    }
    for (int32_t offset = 0; offset < count; offset += set.GetMaxBlock())
      set.Feed(graph, silence, std::min(count - offset, set.GetMaxBlock()), display);
  }
  return fed;
}
