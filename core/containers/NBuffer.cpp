#include "core/containers/NBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

NBuffer::NBuffer(const NBuffer& other) {
  Resize(other.mSize);
  if (mSize > 0) std::memcpy(mData, other.mData, static_cast<size_t>(mSize));
}

NBuffer& NBuffer::operator=(const NBuffer& other) {
  if (this != &other) *this = NBuffer(other);
  return *this;
}

NBuffer::NBuffer(NBuffer&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mBorrowed(std::exchange(other.mBorrowed, false)) {}

NBuffer& NBuffer::operator=(NBuffer&& other) noexcept {
  if (this != &other) {
    Clear();
    mData = std::exchange(other.mData, nullptr);
    mSize = std::exchange(other.mSize, 0);
    mBorrowed = std::exchange(other.mBorrowed, false);
  }
  return *this;
}

void NBuffer::Clear() {
  if (!mBorrowed) std::free(mData);
  mData = nullptr;
  mSize = 0;
  mBorrowed = false;
}

void NBuffer::Attach(void* data, int64_t size) {
  Clear();
  mData = static_cast<uint8_t*>(data);
  mSize = size;
  mBorrowed = true;
}

void NBuffer::Resize(int64_t size) {
  if (size < 0) throw std::bad_alloc();
  if (mBorrowed) {
    NBuffer owned;
    owned.Resize(size);
    const int64_t keep = size < mSize ? size : mSize;
    if (keep > 0) std::memcpy(owned.mData, mData, static_cast<size_t>(keep));
    *this = std::move(owned);
    return;
  }
  if (size == 0) {
    Clear();
    return;
  }
  void* grown = std::realloc(mData, static_cast<size_t>(size));
  if (!grown) throw std::bad_alloc();
  mData = static_cast<uint8_t*>(grown);
  mSize = size;
}
