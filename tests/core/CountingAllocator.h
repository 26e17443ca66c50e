#pragma once
// Every form of operator new in this test program is replaced by one that
// counts its calls per thread, so a test can show that a path allocates
// nothing (the audio thread's rule).

#include <cstdint>

namespace counting {

// Calls of any operator new (aligned and nothrow forms included) made on the
// calling thread since it started.
int64_t AllocationsOnThisThread();

} // namespace counting
