#pragma once
// One lasting copy of each short attribute key, shared by every attribute of
// every document, so that an attribute node holds a pointer in place of a
// whole key. A document names its attributes with few distinct keys, so the
// store stays small; its size is bounded, and a key it cannot take is held by
// its attribute alone. Stored keys are never freed or changed, and any thread
// may look them up.

#include <atomic>
#include <cstdint>

#include "io/xml/NXmlKey.h"

class NXmlKeyStore {
public:
  // Keys the store takes at most, whatever the documents loaded meanwhile.
  static constexpr int32_t kCapacity = 16384;

  // The stored key spelled exactly as key (the same units, case included),
  // stored now when it is new, or key itself when it is a stored key. Null
  // when the store cannot take it: a name longer than a short text holds
  // inline, a borrowed name with bytes from 0x80 up (whose hash is that of
  // its bytes), a full store or no memory for the store. Any thread; never
  // raises.
  static const NXmlKey* Find(const NXmlKey& key);
  // True when key is one of the store's own keys. Any thread.
  static bool Holds(const NXmlKey* key) {
    // Relaxed: whoever holds a stored key got it after the store was made.
    const uintptr_t first = sKeys.load(std::memory_order_relaxed);
    return first != 0 && reinterpret_cast<uintptr_t>(key) - first < sizeof(NXmlKey) * kCapacity;
  }

private:
  // Where the store's keys lie once it is made; 0 until then.
  static std::atomic<uintptr_t> sKeys;
};
