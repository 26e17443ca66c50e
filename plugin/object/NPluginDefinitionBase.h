#pragma once
// What the plug-in core sees of the product definition it owns: the engine
// lock, the flag that the editor's displays (analyzers and tuners) exist and
// the feed of a display slot. The product's definition object derives from
// it; the plug-in deletes it with itself.
//
// Threads: the GUI thread takes the engine lock to replace a display; the
// audio thread only tries it and skips the block's feed when it is busy.

#include <atomic>
#include <cstdint>

#include "core/threads/NCriticalSection.h"
#include "core/threads/NScopedLock.h"

class NPluginDefinitionBase {
public:
  NPluginDefinitionBase() = default;
  virtual ~NPluginDefinitionBase() = default;
  NPluginDefinitionBase(const NPluginDefinitionBase&) = delete;
  NPluginDefinitionBase& operator=(const NPluginDefinitionBase&) = delete;

  NCriticalSection& GetEngineLock() { return mEngineLock; }
  // Any thread.
  bool AreEnginesPresent() const { return mEnginesPresent.load(std::memory_order_acquire); }
  // GUI thread, once the editor builder made an engine.
  void SetEnginesPresent(bool present) {
    mEnginesPresent.store(present, std::memory_order_release);
  }

  // Hands slot's captured block (count samples of channelCount channels) to
  // the displays registered for the slot; false when it has none. Audio
  // thread, under the engine lock; allocates nothing.
  virtual bool FeedDisplaySlot(int32_t slot, float** channels, int32_t count,
                               int32_t channelCount) noexcept {
    (void)slot, (void)channels, (void)count, (void)channelCount;
    return false;
  }

  // Asks the displays of every slot to redraw from what the feeds gave
  // them. GUI thread, under the engine lock.
  virtual void RefreshDisplays() {}

  // Sets every slot's display engines up for rate (Hz) and blocks of up to
  // maxBlock samples: each analyzer anew, each tuner reset at the rate.
  // Under the engine lock, which the audio thread's feed only tries; on the
  // set-up path or the GUI thread.
  void SetupEngines(double rate, int32_t maxBlock) {
    const NScopedLock lock(mEngineLock, true, true);
    SetupDisplayEngines(rate, maxBlock);
  }

  // Deletes the display engines of every slot (each slot's analyzer, then
  // its tuner) and empties the slots. GUI thread, under the engine lock.
  virtual void DeleteDisplayEngines() {}

protected:
  // SetupEngines' work, under the engine lock. Base: no engines.
  virtual void SetupDisplayEngines(double rate, int32_t maxBlock) { (void)rate, (void)maxBlock; }

private:
  std::atomic<bool> mEnginesPresent{false};
  NCriticalSection mEngineLock;
};
