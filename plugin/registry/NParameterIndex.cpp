#include "plugin/registry/NParameterIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Lays the entries out bucket by bucket, each bucket in the order less
// gives: a counting pass gives the starts, then every bucket is sorted.
template <class Entry, class BucketOf, class Less>
void LayOut(std::vector<Entry>& entries, std::vector<uint32_t>& starts, int32_t buckets,
            BucketOf bucketOf, Less less) {
  starts.assign(static_cast<size_t>(buckets) + 1, 0);
  for (const Entry& entry : entries)
    ++starts[bucketOf(entry) + 1];
  for (int32_t b = 0; b < buckets; ++b)
    starts[static_cast<size_t>(b) + 1] += starts[static_cast<size_t>(b)];
  std::vector<Entry> placed(entries.size());
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  for (const Entry& entry : entries)
    placed[next[bucketOf(entry)]++] = entry;
  for (int32_t b = 0; b < buckets; ++b)
    std::sort(placed.begin() + starts[static_cast<size_t>(b)],
              placed.begin() + starts[static_cast<size_t>(b) + 1], less);
  entries.swap(placed);
}

} // namespace

int32_t ParameterIndexBucketCount(int32_t count) {
  if (count <= 2) return count < 0 ? 0 : count;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

namespace {

// The word with its bytes 'A'..'Z' turned to 'a'..'z', all at once: the low
// seven bits of each byte are compared with both ends of the range by adding
// constants that carry into the byte's top bit and never beyond it.
uint64_t FoldUpperCase(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  const uint64_t low = word & ~kTops;
  const uint64_t fromA = low + (0x80 - 'A') * kOnes;
  const uint64_t pastZ = low + (0x7F - 'Z') * kOnes;
  const uint64_t upper = (fromA ^ pastZ) & ~word & kTops;
  return word | (upper >> 2);
}

uint64_t MixWord(uint64_t h, uint64_t word) {
  h = (h ^ FoldUpperCase(word)) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

} // namespace

uint32_t NParameterNameIndex::Hash(const char* name, int32_t length) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(length);
  int32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, name + i, 8);
    h = MixWord(h, word);
  }
  if (i < length) {
    uint64_t tail = 0;
    std::memcpy(&tail, name + i, static_cast<size_t>(length - i));
    h = MixWord(h, tail);
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h >> 32);
}

void NParameterNameIndex::Build(const char* const* names, int32_t count) {
  Clear();
  if (count <= 0) return;
  mBucketCount = ParameterIndexBucketCount(count);
  mMask = static_cast<uint32_t>(mBucketCount - 1);
  mEntries.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    mEntries.push_back({names[i], Hash(names[i], static_cast<int32_t>(std::strlen(names[i]))), i});
  LayOut(
      mEntries, mStarts, mBucketCount, [&](const Entry& e) { return e.hash & mMask; },
      [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
}

// Buckets hold a few entries: the stored hashes spare nearly every text
// comparison.
int32_t NParameterNameIndex::Find(const char* name, uint32_t hash) const {
  if (mEntries.empty()) return -1;
  const uint32_t bucket = hash & mMask;
  for (uint32_t i = mStarts[bucket]; i < mStarts[bucket + 1]; ++i) {
    const Entry& entry = mEntries[i];
    if (entry.hash == hash && std::strcmp(entry.name, name) == 0) return entry.index;
  }
  return -1;
}

void NParameterNameIndex::Clear() {
  std::vector<Entry>().swap(mEntries);
  std::vector<uint32_t>().swap(mStarts);
  mMask = 0;
  mBucketCount = 0;
}

void NParameterObjectIndex::Build(NParameterBase* const* parameters, int32_t count) {
  Clear();
  if (count <= 0) return;
  const size_t slots = std::bit_ceil(2 * static_cast<size_t>(count));
  mSlots.assign(slots, Slot{0, -1});
  mMask = static_cast<uint32_t>(slots - 1);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t address = reinterpret_cast<uintptr_t>(parameters[i]);
    uint32_t s = BucketHash(address) & mMask;
    while (mSlots[s].index >= 0)
      s = (s + 1) & mMask;
    mSlots[s] = Slot{address, i};
  }
}

void NParameterObjectIndex::Clear() {
  std::vector<Slot>().swap(mSlots);
  mMask = 0;
}
