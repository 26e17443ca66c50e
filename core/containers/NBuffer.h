#pragma once
// A plain byte block: a pointer, a size and whether the block is owned or only
// borrowed. Owned bytes come from the general heap (malloc, realloc, free);
// borrowed bytes belong to somebody else and are never freed or moved here.

#include <cstdint>

class NBuffer {
public:
  NBuffer() = default;
  // Deep copy: the result owns a copy of other's bytes, even when other borrows.
  NBuffer(const NBuffer& other);
  NBuffer& operator=(const NBuffer& other);
  // Takes other's block as it is (owned or borrowed); other is left empty.
  NBuffer(NBuffer&& other) noexcept;
  NBuffer& operator=(NBuffer&& other) noexcept;
  ~NBuffer() { Clear(); }

  // Frees owned bytes or forgets borrowed ones; leaves an empty owned buffer.
  void Clear();
  // Frees owned bytes, then borrows size bytes at data.
  void Attach(void* data, int64_t size);
  // Sets the size, keeping the bytes up to the smaller size. The bytes of a
  // borrowed buffer are copied into an owned block rather than reallocated.
  // Raises std::bad_alloc when the heap refuses or size is negative.
  void Resize(int64_t size);

  // The block is shallow: a const buffer still hands out writable bytes.
  uint8_t* GetData() const { return mData; }
  int64_t GetSize() const { return mSize; }
  bool IsBorrowed() const { return mBorrowed; }

private:
  uint8_t* mData = nullptr; // null for an empty owned buffer
  int64_t mSize = 0;
  bool mBorrowed = false;
};
