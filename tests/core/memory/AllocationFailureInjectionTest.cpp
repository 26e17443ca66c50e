// The test heap's failure injection reaches every way the framework takes a
// block: the malloc family, each form of operator new, and the plain and
// aligned heaps of the arrays and the signal-processing library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "AllocationCounter.h"
#include "core/containers/NArray.h"
#include "platform/ipp/NIppMemory.h"

namespace {

// Kept where the optimiser cannot prove a block unused and drop the request.
void* volatile gKept = nullptr;

struct Route {
  const char* name;
  // Takes one block; true when the request failed (null or std::bad_alloc).
  std::function<bool()> failed;
  std::function<void(void*)> release;
};

template <class Take>
bool Refused(Take take) {
  try {
    gKept = take();
  } catch (const std::bad_alloc&) {
    return true;
  }
  return gKept == nullptr;
}

void ReleaseFree(void* block) {
  std::free(block);
}

TEST(AllocationFailureInjection, EveryRouteToTheHeapFailsWhenArmed) {
  constexpr std::align_val_t kAlign{64};
  const Route routes[] = {
      {"malloc", [] { return Refused([] { return std::malloc(40); }); }, ReleaseFree},
      {"calloc", [] { return Refused([] { return std::calloc(5, 8); }); }, ReleaseFree},
      {"realloc", [] { return Refused([] { return std::realloc(nullptr, 40); }); }, ReleaseFree},
      {"aligned_alloc", [] { return Refused([] { return std::aligned_alloc(64, 128); }); },
       ReleaseFree},
      {"posix_memalign",
       [] {
         void* block = nullptr;
         const int result = posix_memalign(&block, 64, 128);
         gKept = block;
         return result != 0;
       },
       ReleaseFree},
      {"operator new", [] { return Refused([] { return ::operator new(40); }); },
       [](void* block) { ::operator delete(block); }},
      {"operator new[]", [] { return Refused([] { return ::operator new[](40); }); },
       [](void* block) { ::operator delete[](block); }},
      {"nothrow operator new",
       [] { return Refused([] { return ::operator new(40, std::nothrow); }); },
       [](void* block) { ::operator delete(block); }},
      {"aligned operator new", [=] { return Refused([=] { return ::operator new(40, kAlign); }); },
       [=](void* block) { ::operator delete(block, kAlign); }},
      {"aligned operator new[]",
       [=] { return Refused([=] { return ::operator new[](40, kAlign); }); },
       [=](void* block) { ::operator delete[](block, kAlign); }},
      {"aligned nothrow operator new",
       [=] { return Refused([=] { return ::operator new(40, kAlign, std::nothrow); }); },
       [=](void* block) { ::operator delete(block, kAlign); }},
      {"new expression", [] { return Refused([] { return new int[10]; }); },
       [](void* block) { delete[] static_cast<int*>(block); }},
      {"plain heap", [] { return Refused([] { return NPlainHeap::Allocate(40); }); },
       NPlainHeap::Free},
      {"aligned heap", [] { return Refused([] { return NAlignedHeap::Allocate(40); }); },
       NAlignedHeap::Free},
      {"signal-processing heap", [] { return Refused([] { return ippsMalloc_32f(10); }); },
       ippsFree},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    gKept = nullptr;
    allocationtest::FailAllocation(1);
    const bool failed = route.failed();
    const bool happened = allocationtest::AllocationFailureHappened();
    allocationtest::FailAllocation(0);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(happened);
    if (gKept != nullptr) route.release(gKept);

    // Unarmed, the same route counts its block and succeeds.
    gKept = nullptr;
    const int64_t taken = allocationtest::AllocationsDuring([&] { EXPECT_FALSE(route.failed()); });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(taken, 1);
    }
    route.release(gKept);
  }
}

} // namespace
