#pragma once
// The settings record of an ADSR envelope: the edited block that parameters
// and editors write, the active block that processing reads, the dirty flag
// and the envelope's change events.
//
// Threads: the audio thread reads the active block through ReadActive and
// writes single settings of it (applied host changes); whole-block commits
// come from host, state or GUI threads while audio runs. A commit makes the
// sequence odd while it copies, so a reader never takes half a copy: it keeps
// its last whole one instead. Settings are read and written as relaxed
// atomics; the dirty flag is atomic.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/events/NEvent.h"
#include "params/parameters/NParameterBase.h"

class NADSRParameters;

class NADSRSettings {
public:
  enum Setting : int32_t {
    kDelay,
    kAttack,
    kHold,
    kDecay,
    kRelease,
    kTremoloFadeIn,
    kSustain,
    kSmoothing,
    kHoldLevel,
    kTremolo,
    kAttackShape,
    kDecayShape,
    kReleaseShape,
    kTremoloRate,
    kSettingCount
  };
  // Events 0 to 13 belong to the setting of the same index; 14 receives every
  // relayed parameter change.
  static constexpr int32_t kRelayEvent = 14;
  static constexpr int32_t kEventCount = 16;

  using Block = double[kSettingCount];

  NADSRSettings();
  NADSRSettings(const NADSRSettings&) = delete;
  NADSRSettings& operator=(const NADSRSettings&) = delete;

  double& Edited(int32_t setting) { return mEdited[setting]; }
  double& Active(int32_t setting) { return mActive[setting]; }
  NEvent<NParameterEventData>& Event(int32_t index) { return mEvents[index]; }

  // Copies the whole edited block over the active block. Any thread but the
  // audio thread; commits wait for each other.
  void CommitEdited();
  // One setting of the active block. Audio thread.
  void WriteActive(int32_t setting, double value) noexcept;
  // copy takes the active block when no commit is under way or overtook the
  // read; otherwise copy stays and the answer is false. Audio thread.
  bool ReadActive(Block& copy) const noexcept;

  void MarkDirty() noexcept { mDirty.store(1, std::memory_order_release); }
  // The dirty flag, cleared. Audio thread.
  bool TakeDirty() noexcept { return mDirty.exchange(0, std::memory_order_acq_rel) != 0; }
  bool IsDirty() const noexcept { return mDirty.load(std::memory_order_acquire) != 0; }

  NADSRParameters* GetGroup() const { return mGroup; }
  void SetGroup(NADSRParameters* group) { mGroup = group; }

private:
  alignas(8) Block mEdited = {};
  alignas(8) Block mActive = {};
  std::atomic<uint8_t> mDirty{0};
  // Even while the active block is whole.
  std::atomic<uint32_t> mSequence{0};
  std::mutex mCommitting;
  NADSRParameters* mGroup = nullptr;
  NEvent<NParameterEventData> mEvents[kEventCount];
};
