#pragma once
// Seeds from the system's random source, for generators whose output must not
// be predictable from the time.
#include <cstdint>

// 64 bits from getrandom; waits until the source has been initialised once
// after boot. Any thread.
uint64_t ReadSystemRandom64();
