#pragma once
// Interned 8-bit copies of texts at fixed addresses: every pointer Add returns
// stays valid, unmoved, until the set is destroyed.
//
// Takes no lock; the owner serialises additions.

#include <cstdint>

#include "text/strings/NString.h"

class NStringSet {
public:
  static constexpr int32_t kChunkSize = 8192; // bytes per chunk, terminators included

  NStringSet() = default;
  NStringSet(const NStringSet&) = delete;
  NStringSet& operator=(const NStringSet&) = delete;
  ~NStringSet();

  // A zero-terminated 8-bit copy of text, or an 8-bit literal's own bytes.
  // Units from 256 up are stored as their base letter, else as their low
  // byte. Raises "NStringSet failure" for texts of kChunkSize units or more.
  const char* Add(const NString& text);

private:
  // Appends a fresh chunk and makes it the one texts are packed into.
  void OpenChunk();
  void GrowChunkArray();

  char** mChunks = nullptr;
  int32_t mCapacity = 0;      // chunk pointers mChunks can hold
  int32_t mCount = 0;         // chunks allocated
  int32_t mUsed = kChunkSize; // bytes taken in the last chunk; full when there is none
};
