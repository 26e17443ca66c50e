#pragma once
// What the plug-in core sees of the product definition it owns: the engine
// lock and the flag that measuring engines exist. The product's definition
// object derives from it; the plug-in deletes it with itself.
//
// Threads: the GUI thread takes the engine lock to replace an engine; the
// audio thread only tries it and skips the block's feed when it is busy.

#include <atomic>

#include "core/NCriticalSection.h"

// An analyzer or tuner engine the editor creates into the definition's
// tables; the table deletes it through this destructor.
class NMeasuringEngine {
public:
  virtual ~NMeasuringEngine() = default;
};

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

private:
  std::atomic<bool> mEnginesPresent{false};
  NCriticalSection mEngineLock;
};
