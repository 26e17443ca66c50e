#include "io/xml/NXmlKeyStore.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "core/threads/NCriticalSection.h"
#include "core/threads/NScopedLock.h"

std::atomic<uintptr_t> NXmlKeyStore::sKeys{0};

namespace {

// Open addressing on the keys' hashes, never more than half full, so every
// probe ends at an empty slot. A slot, once filled, never changes: look-ups
// read the slots without the lock, and only adding a key takes it.
constexpr uint32_t kSlots = 2 * NXmlKeyStore::kCapacity;

struct Store {
  Store()
      : keys(static_cast<NXmlKey*>(::operator new(sizeof(NXmlKey) * NXmlKeyStore::kCapacity))) {}

  NXmlKey* const keys; // the first `count` are constructed
  std::atomic<const NXmlKey*> slots[kSlots] = {};
  int32_t count = 0; // under lock
  NCriticalSection lock;
};

// Made at the first look-up that needs it and never destroyed, so documents
// of static storage may use their keys at exit. A failed allocation leaves
// it unmade, to be tried again by the next look-up.
Store* TheStore() {
  static Store* const store = new Store;
  return store;
}

Store* StoreOrNull() {
  try {
    return TheStore();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool IsStorable(const NXmlKey& key) {
  const NShortString& name = key.GetName();
  if (name.Length() > NShortString::kInlineLimit) return false;
  if (!name.IsLiteral()) return true;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.UnitAt(i) >= 0x80) return false;
  return true;
}

bool Spells(const NXmlKey& stored, const NXmlKey& key) {
  return stored.GetHash() == key.GetHash() && stored.GetName() == key.GetName();
}

// The slot holding key's copy, or the empty slot where it would go.
std::atomic<const NXmlKey*>& SlotOf(Store& store, const NXmlKey& key, const NXmlKey*& found) {
  for (uint32_t i = key.GetHash() % kSlots;; i = (i + 1) % kSlots) {
    found = store.slots[i].load(std::memory_order_acquire);
    if (found == nullptr || Spells(*found, key)) return store.slots[i];
  }
}

// A copy of key whose name is inline, so that it borrows nothing; a short
// name takes no memory.
NXmlKey OwnCopy(const NXmlKey& key) {
  NShortString name = key.GetName();
  name.MakeWritable();
  NXmlKey copy;
  copy.SetName(name);
  return copy;
}

} // namespace

const NXmlKey* NXmlKeyStore::Find(const NXmlKey& key) {
  if (Holds(&key)) return &key;
  if (!IsStorable(key)) return nullptr;
  Store* store = StoreOrNull();
  if (store == nullptr) return nullptr;
  // Published before the first stored key is handed out, by whichever
  // thread comes first; every thread writes the same value.
  if (sKeys.load(std::memory_order_relaxed) == 0)
    sKeys.store(reinterpret_cast<uintptr_t>(store->keys), std::memory_order_relaxed);
  const NXmlKey* found;
  SlotOf(*store, key, found);
  if (found != nullptr) return found;
  NScopedLock hold(store->lock, true, true);
  std::atomic<const NXmlKey*>& slot = SlotOf(*store, key, found);
  if (found != nullptr) return found; // another thread added it meanwhile
  if (store->count == kCapacity) return nullptr;
  found = new (store->keys + store->count) NXmlKey(OwnCopy(key)); // inline: takes no memory
  ++store->count;
  slot.store(found, std::memory_order_release);
  return found;
}
