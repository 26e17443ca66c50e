#pragma once
// Turns a stored name back into an enumerated value: the index of the keyword
// that equals a text, ignoring case and accents, or -1.
//
//   static const char* const kFontNames[] = {"normal", "bold", "italic"};
//   static KeywordSwitch kFonts(kFontNames);
//   int32_t font = kFonts.Find(name); // "Bold" gives 1
//
// A switch is a static object next to its reader, keywords in the order of the
// values they stand for; the keywords are distinct ignoring case, and neither
// they nor their array are copied, so both must outlive the switch. The lookup
// table is built by the first Find; lookups from any thread are safe, the
// first ones included.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "text/strings/NString.h"

// The work of every KeywordSwitch, whatever its keyword count.
namespace NKeywordTable {

// The bucket (0 to count - 1) of a text hashed over its first prefixLength units.
uint32_t Bucket(const NString& text, int32_t prefixLength, int32_t count);
// Chooses the prefix length and fills slots (keyword index per slot) and
// chain (next slot to try, count at the end) for count keywords.
int32_t Build(const char* const* keywords, int32_t count, int32_t* slots, int32_t* chain);
int32_t Find(const NString& text, const char* const* keywords, int32_t count, int32_t prefixLength,
             const int32_t* slots, const int32_t* chain);

} // namespace NKeywordTable

template <int32_t N>
class KeywordSwitch {
  static_assert(N >= 1, "a keyword switch needs a keyword");

public:
  constexpr explicit KeywordSwitch(const char* const (&keywords)[N]) : mKeywords(keywords) {}
  // The keywords are kept by address, so a temporary list would dangle.
  KeywordSwitch(const char* const (&&keywords)[N]) = delete;
  KeywordSwitch(const KeywordSwitch&) = delete;
  KeywordSwitch& operator=(const KeywordSwitch&) = delete;

  // The index (0 to N - 1) of the keyword equal to the text, or -1. Any thread.
  int32_t Find(const NString& text) const {
    EnsureBuilt();
    return NKeywordTable::Find(text, mKeywords, N, mPrefixLength, mSlots, mChain);
  }

  // The built table, for inspection.
  bool IsBuilt() const { return mBuilt.load(std::memory_order_acquire) != 0; }
  int32_t PrefixLength() const { return mPrefixLength; }
  // The keyword index stored in a slot (0 to N - 1), and the slot tried after it.
  int32_t SlotKeyword(int32_t slot) const { return mSlots[slot]; }
  int32_t NextSlot(int32_t slot) const { return mChain[slot]; }

private:
  void EnsureBuilt() const {
    // Threads making the first lookup together wait for the one build; the
    // flag is set only once the tables are complete.
    if (!IsBuilt()) std::call_once(mOnce, [this] { Build(); });
  }
  void Build() const {
    mPrefixLength = NKeywordTable::Build(mKeywords, N, mSlots, mChain);
    mBuilt.store(1, std::memory_order_release);
  }

  const char* const* mKeywords;
  // A cache filled by the first lookup.
  mutable int32_t mSlots[N] = {};
  mutable int32_t mChain[N] = {};
  mutable int32_t mPrefixLength = 1;
  mutable std::atomic<uint8_t> mBuilt{0};
  mutable std::once_flag mOnce;
};
