#pragma once
// One phase-synchronisation record: oscillators and modulators of the
// plug-ins that share a record take the phase and rate of the round's
// leader. A round is one audio block; the block driver starts each round.
//
// The audio threads of the instances that share a record use it without a
// lock: every field is a relaxed atomic, read and written whole, and a reader
// may see the previous round's values.

#include <array>
#include <atomic>
#include <cstdint>

class NPhaseSyncState {
public:
  // A leader published its values in the current round.
  std::atomic<uint8_t> leaderTaken{0};
  // Incremented by every call.
  std::atomic<int32_t> callCounter{0};
  // The counter value at which the current leader published.
  std::atomic<int32_t> leaderMark{0};
  // Phase (0..1) at the start of the block.
  std::atomic<double> phase{0};
  // The phase at the end of the block: fractional part of phase + length x rate.
  std::atomic<double> nextPhase{0};
  // Phase increment per sample.
  std::atomic<double> rate{0};

  // Leads, or follows the leader: phase and rate in and out, length in
  // samples. True for a follower whose rate differed from the record's.
  // Audio thread.
  bool Sync(double& phase, double& rate, int32_t blockLength) noexcept;
  // The next round: the phase moves on to the next phase, the rate and the
  // counter start from 0, and a leader whose mark the counter never reached
  // gives up the lead. Audio thread.
  void StartRound() noexcept;

private:
  // Phase and next phase from a phase, the record's rate and the length.
  void PublishPhase(double phase, int32_t blockLength) noexcept;
};

static_assert(std::atomic<double>::is_always_lock_free);

// The records of a plug-in tree, chosen by slot.
using NPhaseSyncRecords = std::array<NPhaseSyncState, 4>;
