/*
 * Makes the callers that share a record agree on one phase and rate per block: Sync publishes the
 * caller's values as leader or overwrites them with the record's, and StartRound carries the phase
 * into the next block. Callers should keep their order between rounds, since a leader is known
 * only by its position.
 */
#include "plugin/state/NPhaseSyncState.h"

#include <cmath>

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// Rates closer than this are the same rate.
constexpr double kTolerance = 1e-10;

} // namespace

bool NPhaseSyncState::Sync(double& phaseInOut, double& rateInOut, int32_t blockLength) noexcept {
  const int32_t counter = callCounter.load(kRelaxed);
  bool free;
  // A leader that led at call 2 meets counter 2 again next round and may lead anew; calls 0 and 1
  // still find the lead taken.
  if (counter == leaderMark.load(kRelaxed)) {
    leaderMark.store(0, kRelaxed);
    leaderTaken.store(0, kRelaxed);
    free = true;
  } else {
    free = leaderTaken.load(kRelaxed) == 0;
  }
  const bool differs = std::abs(rate.load(kRelaxed) - rateInOut) >= kTolerance;
  bool followedDiffering = false;
  if (differs && free) {
    leaderTaken.store(1, kRelaxed);
    leaderMark.store(counter, kRelaxed);
    // Stored first, because PublishPhase reads the rate from the record.
    rate.store(rateInOut, kRelaxed);
    PublishPhase(phaseInOut, blockLength);
  } else {
    rateInOut = rate.load(kRelaxed);
    if (counter != 0)
      phaseInOut = phase.load(kRelaxed);
    else
      PublishPhase(phaseInOut, blockLength);
    followedDiffering = differs;
  }
  callCounter.store(counter + 1, kRelaxed);
  return followedDiffering;
}

void NPhaseSyncState::StartRound() noexcept {
  if (callCounter.load(kRelaxed) < leaderMark.load(kRelaxed)) leaderTaken.store(0, kRelaxed);
  phase.store(nextPhase.load(kRelaxed), kRelaxed);
  rate.store(0, kRelaxed);
  callCounter.store(0, kRelaxed);
}

void NPhaseSyncState::PublishPhase(double start, int32_t blockLength) noexcept {
  phase.store(start, kRelaxed);
  const double end = start + blockLength * rate.load(kRelaxed);
  // Start 0.9 with 512 samples at 0.001 ends at 1.412 and wraps to 0.412; floor also brings a
  // negative end into range, -0.25 to 0.75.
  nextPhase.store(end - std::floor(end), kRelaxed);
}
