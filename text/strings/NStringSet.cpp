/*
 * Packs zero-terminated byte copies end to end into fixed-size chunks and opens another when the
 * last lacks room. Equal texts are not looked up, so each non-literal one added takes new space.
 */
#include "text/strings/NStringSet.h"

#include <cstdlib>
#include <new>

#include "core/containers/NException.h"
#include "text/strings/NTextCompare.h"

NStringSet::~NStringSet() {
  for (int32_t i = 0; i < mCount; ++i)
    std::free(mChunks[i]);
  std::free(mChunks);
}

const char* NStringSet::Add(const NString& text) {
  if (text.IsLiteral()) return text.LiteralBytes();
  const int32_t length = text.Length();
  if (length >= kChunkSize) NException::Raise("NStringSet failure");
  // With 8000 bytes used, 191 units and their terminator still fit; 192 open a new chunk. Before
  // the first chunk mUsed counts as full, so even an empty text opens one.
  if (length + mUsed + 1 > kChunkSize) OpenChunk();

  char* copy = mChunks[mCount - 1] + mUsed;
  const char16_t* units = text.Units();
  for (int32_t i = 0; i < length; ++i) {
    const uint16_t unit = units[i];
    copy[i] = static_cast<char>(unit < 256 ? unit : StripAccent(unit) & 0xFF);
  }
  copy[length] = 0;
  mUsed += length + 1;
  return copy;
}

void NStringSet::OpenChunk() {
  // Growing first means a failed growth leaves no chunk without an owner.
  if (mCount == mCapacity) GrowChunkArray();
  char* chunk = static_cast<char*>(std::malloc(kChunkSize));
  if (!chunk) throw std::bad_alloc();
  mChunks[mCount++] = chunk;
  mUsed = 0;
}

// To the next power of two above the chunk count. Only the array of chunk
// pointers moves; the chunks stay where they are.
void NStringSet::GrowChunkArray() {
  int32_t capacity = 1;
  // A count of 0 gives 1, 4 gives 8.
  while (capacity <= mCount)
    capacity <<= 1;
  void* grown = std::realloc(mChunks, sizeof(char*) * static_cast<size_t>(capacity));
  if (!grown) throw std::bad_alloc();
  mChunks = static_cast<char**>(grown);
  mCapacity = capacity;
}
