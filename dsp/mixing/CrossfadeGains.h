#pragma once
// The two gains of a crossfade at position x (0 .. 1) for eight curve shapes:
// 0 "Squared", 1 "Linear", 2 "Constant power", 3 "Transition", 4 "Fade",
// 5 "Fade smooth", 6 "Cut", 7 "Cut smooth". The rising gain is 1 at x = 1, the
// falling gain 1 at x = 0. A type outside 0 .. 7 writes nothing. Any thread.

#include <cstdint>

void CrossfadeGains(const int32_t* type, double x, float* rising, float* falling);
