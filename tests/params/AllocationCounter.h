#pragma once
// Counts every allocation through the global operator new (plain, array,
// aligned and nothrow forms) of the test program, so that a test can prove
// that a path allocates nothing.

#include <cstdint>

int64_t AllocationCount();
