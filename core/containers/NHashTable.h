#pragma once
// The framework's hash tables: a table of buckets, each a small array of
// entries kept in ascending key order. A table gets 32 buckets on its first
// insertion and never rehashes them, so a look-up is one hash and a binary
// search. Members differ only in the key (hash and order) and in what the
// table does with a value it drops.
//
// The tables take no lock; each owner guards its own.

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/containers/NArray.h"
#include "core/containers/NArraySort.h"
#include "core/memory/NRelocatable.h"

// Ownership policies: Release(value) runs when an entry is removed or the
// table cleared without keeping its values.

// Values the table does not own; texts and plain values go with their entry.
struct NNotOwned {
  template <class Value>
  static void Release(Value&) {}
};

// Objects the table owns, deleted through their virtual destructor.
struct NOwnedObjects {
  template <class T>
  static void Release(T* object) {
    delete object;
  }
};

// Integer keys in ascending numeric order.
template <class Int>
struct NIntegerKeyOrder {
  using Key = Int;
  static int32_t Compare(Int a, Int b) { return a < b ? -1 : a > b ? 1 : 0; }
};

// Addresses: only the low 32 bits k count, spread as k ^ (k >> 7).
struct NAddressKey : NIntegerKeyOrder<int64_t> {
  static uint32_t Hash(int64_t key) {
    const auto k = static_cast<uint32_t>(key);
    return k ^ (k >> 7);
  }
};

// UTF-16 code units: the unit itself picks the bucket.
struct NCodeUnitKey : NIntegerKeyOrder<uint16_t> {
  static uint32_t Hash(uint16_t key) { return key; }
};

// The shared table. KeyTraits gives Key, Hash(key) and Compare(a, b) (sign of
// a against b); Ownership gives Release(value). Equal keys may coexist, in no
// defined order among themselves.
// One entry of a bucket; relocatable when its key and its value are.
template <class Key, class Value>
struct NHashEntry {
  Key key;
  Value value;
};

template <class Key, class Value>
struct NIsRelocatable<NHashEntry<Key, Value>>
    : std::bool_constant<kIsRelocatable<Key> && kIsRelocatable<Value>> {};

template <class KeyTraits, class Value, class Ownership>
class NHashTableBase {
public:
  using Key = typename KeyTraits::Key;
  using Entry = NHashEntry<Key, Value>;
  using Bucket = NSmallArray<Entry, 4>;
  static constexpr int32_t kBucketCount = 32; // set up by the first insertion

  NHashTableBase() = default;
  NHashTableBase(const NHashTableBase&) = delete;
  NHashTableBase& operator=(const NHashTableBase&) = delete;
  ~NHashTableBase() { Clear(false, true); }

  int32_t Count() const { return mEntryCount; }
  int32_t BucketCount() const { return mBucketCount; }
  int32_t Mask() const { return mMask; }
  // Bucket slots allocated; at least the bucket count.
  int32_t TableCapacity() const { return mCapacity; }
  const Bucket& BucketAt(int32_t index) const { return mBuckets[index]; }

  // Adds a copy of key with value, even when an equal key is present.
  void Insert(const Key& key, Value value) {
    if (mBucketCount == 0) SetUpBuckets();
    InsertSorted(BucketFor(key), Entry{key, std::move(value)});
    ++mEntryCount;
  }

  // The stored value of an entry with an equal key, or null.
  Value* Find(const Key& key) {
    return const_cast<Value*>(static_cast<const NHashTableBase*>(this)->Find(key));
  }
  const Value* Find(const Key& key) const {
    if (mBucketCount == 0) return nullptr;
    const Bucket& bucket = BucketFor(key);
    const int32_t index = Search(bucket, key);
    return index >= 0 ? &bucket[index].value : nullptr;
  }

  // The pointer stored under an equal key, or null.
  Value Get(const Key& key) const requires std::is_pointer_v<Value> {
    const Value* value = Find(key);
    return value ? *value : nullptr;
  }

  // Removes one entry with an equal key, releasing its value unless keepValue
  // is set; the bucket shrinks to the canonical capacity of its new count.
  void Remove(const Key& key, bool keepValue = false) {
    if (mBucketCount == 0) return;
    Bucket& bucket = BucketFor(key);
    const int32_t index = Search(bucket, key);
    if (index < 0) return;
    Value value = std::move(bucket[index].value);
    --mEntryCount;
    bucket.RemoveAt(index, false, true);
    if (!keepValue) Ownership::Release(value);
  }

  // Empties every bucket (releasing the values unless keepValues is set) and
  // frees their blocks; freeTable also frees the bucket table. The next
  // insertion sets up 32 buckets again.
  void Clear(bool keepValues = false, bool freeTable = true) {
    for (int32_t b = 0; b < mBucketCount; ++b)
      EmptyBucket(mBuckets[b], keepValues);
    if (freeTable) ResizeTable(0);
    mBucketCount = mMask = mEntryCount = 0;
  }

protected:
  // Sets the bucket count to n (rounded up to a power of two; n <= 0 drops
  // every bucket). Shrinking releases the values of the dropped buckets and
  // the table slots beyond n; growing moves each entry whose bucket changes
  // under the new mask, so that every entry stays where look-ups search.
  void SetBucketCount(int32_t n) {
    n = RoundedBucketCount(n);
    if (n < mBucketCount) {
      for (int32_t b = n; b < mBucketCount; ++b) {
        mEntryCount -= mBuckets[b].Count();
        EmptyBucket(mBuckets[b], false);
      }
      ResizeTable(n);
      SetBucketsInUse(n);
    } else if (n > mBucketCount) {
      if (n > mCapacity) ResizeTable(n);
      const int32_t oldCount = mBucketCount;
      SetBucketsInUse(n);
      Redistribute(oldCount);
    }
  }

private:
  static int32_t RoundedBucketCount(int32_t n) {
    if (n <= 0) return 0;
    if (n > (int32_t{1} << 30)) throw std::bad_alloc();
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
  }

  void SetBucketsInUse(int32_t n) {
    mBucketCount = n;
    mMask = n > 0 ? n - 1 : 0;
  }

  void SetUpBuckets() {
    if (mCapacity < kBucketCount) ResizeTable(kBucketCount);
    SetBucketsInUse(kBucketCount);
  }

  // Reallocates the table to exactly capacity slots. Buckets move by their
  // move constructor, which points a bucket with inline entries at its own
  // inline area; the slots dropped by a smaller capacity are already empty.
  void ResizeTable(int32_t capacity) {
    std::unique_ptr<Bucket[]> table;
    if (capacity > 0) {
      table = std::make_unique<Bucket[]>(static_cast<size_t>(capacity));
      for (int32_t b = 0; b < std::min(capacity, mCapacity); ++b)
        table[b] = std::move(mBuckets[b]);
    }
    mBuckets = std::move(table);
    mCapacity = capacity;
  }

  Bucket& BucketFor(const Key& key) {
    return mBuckets[KeyTraits::Hash(key) & static_cast<uint32_t>(mMask)];
  }
  const Bucket& BucketFor(const Key& key) const {
    return mBuckets[KeyTraits::Hash(key) & static_cast<uint32_t>(mMask)];
  }

  // Up to 7 entries: before the first entry not below the key. More: after
  // the last entry when it is not above the key, else by binary search.
  static void InsertSorted(Bucket& bucket, Entry entry) {
    const int32_t index = NSortedInsertPosition(bucket.Count(), [&bucket, &entry](int32_t i) {
      return KeyTraits::Compare(bucket[i].key, entry.key);
    });
    bucket.Insert(index, std::move(entry));
  }

  // Binary search probing the lower middle; the index of an entry with an
  // equal key, or -1.
  static int32_t Search(const Bucket& bucket, const Key& key) {
    int32_t lo = 0, hi = bucket.Count() - 1;
    while (lo < hi) {
      const int32_t middle = lo + (hi - lo) / 2;
      const int32_t sign = KeyTraits::Compare(bucket[middle].key, key);
      if (sign == 0) return middle;
      if (sign < 0)
        lo = middle + 1;
      else
        hi = middle - 1;
    }
    return lo == hi && KeyTraits::Compare(bucket[lo].key, key) == 0 ? lo : -1;
  }

  static void EmptyBucket(Bucket& bucket, bool keepValues) {
    if (!keepValues)
      for (int32_t i = 0; i < bucket.Count(); ++i)
        Ownership::Release(bucket[i].value);
    bucket.Clear(false, true);
  }

  // After growing from oldCount buckets, an entry of bucket b belongs to a
  // bucket congruent to b modulo oldCount: b itself or one of the new ones.
  void Redistribute(int32_t oldCount) {
    for (int32_t b = 0; b < oldCount; ++b) {
      Bucket& bucket = mBuckets[b];
      for (int32_t i = bucket.Count() - 1; i >= 0; --i) {
        Bucket& target = BucketFor(bucket[i].key);
        if (&target == &bucket) continue;
        InsertSorted(target, bucket[i]);
        bucket.RemoveAt(i, false, true);
      }
    }
  }

  std::unique_ptr<Bucket[]> mBuckets; // null until the first insertion
  int32_t mCapacity = 0;              // bucket slots allocated
  int32_t mBucketCount = 0;           // buckets in use: 0, 32 or a set power of two
  int32_t mMask = 0;                  // bucket count - 1 while buckets exist
  int32_t mEntryCount = 0;
};

// Objects keyed by an address (caches of built-in data). Owned objects are
// deleted on removal and clear unless kept.
template <class T, class Ownership = NOwnedObjects>
class NHashTable : private NHashTableBase<NAddressKey, T*, Ownership> {
  using Base = NHashTableBase<NAddressKey, T*, Ownership>;

public:
  using Base::BucketAt;
  using Base::BucketCount;
  using Base::Clear;
  using Base::Count;
  using Base::Mask;
  using Base::SetBucketCount;
  using Base::TableCapacity;
  using typename Base::Bucket;

  void Insert(const void* address, T* object) { Base::Insert(KeyOf(address), object); }
  T* Get(const void* address) const { return Base::Get(KeyOf(address)); }
  void Remove(const void* address, bool keepObject = false) {
    Base::Remove(KeyOf(address), keepObject);
  }

private:
  static int64_t KeyOf(const void* address) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(address));
  }
};

// Reverse table of a code page: UTF-16 unit to byte.
class NCodeUnitTable : private NHashTableBase<NCodeUnitKey, uint8_t, NNotOwned> {
  using Base = NHashTableBase<NCodeUnitKey, uint8_t, NNotOwned>;

public:
  using Base::Clear;
  using Base::Count;

  void Insert(uint16_t unit, uint8_t byte);
  // The byte stored for unit (any one of several), or null.
  const uint8_t* Find(uint16_t unit) const;
};
