#pragma once
// Buffers that grow in place up to a maximum fixed in advance: the whole
// range of address space is reserved once, and pages are committed or given
// back as the part in use changes. Used for long audio channels.
//
//   void* base = NVirtualMemoryBuffer::Reserve(maximum);   // null: refused
//   NVirtualMemoryBuffer::Resize(base, 0, needed);
//   ...
//   NVirtualMemoryBuffer::Release(base);

#include <cstdint>

class NVirtualMemoryBuffer {
public:
  // Reserves address space for size bytes (rounded up to whole pages) with
  // nothing usable yet; null for a size of 0 or less or when the system
  // refuses.
  static void* Reserve(int64_t size);
  // Commits or gives back pages so that exactly the pages covering newSize
  // bytes are usable; added pages read as zero. Sizes are bytes from base
  // and must stay within the reservation. Raises "Error reallocating virtual
  // memory: " and the system error text (code 0) when they do not or the
  // system fails; the pages usable before stay usable.
  static void Resize(void* base, int64_t oldSize, int64_t newSize);
  // Frees the whole reservation; nothing for null.
  static void Release(void* base);
};
