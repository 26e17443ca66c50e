#pragma once
// Counts the heap allocations the calling thread makes while a window is open:
// kernels must allocate nothing.

#include <cstdint>

class AllocationWindow {
public:
  AllocationWindow();
  ~AllocationWindow();
  AllocationWindow(const AllocationWindow&) = delete;
  AllocationWindow& operator=(const AllocationWindow&) = delete;

  int64_t Allocations() const;

private:
  int64_t mStart;
};
