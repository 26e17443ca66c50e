#pragma once
// The one variant of the 32.32 fixed-point position ramp, and the position
// arrays of the resampling kernels beyond their stack array. Built once, for
// the base instruction set, so every variant may call it.

#include <cstdint>

// Positions start, start + step, ... (adding with wrap-around) until one's
// successor passes limit; *usable counts those before it. Returns the position
// after the last one written.
int64_t VecRampFixed64(int64_t* positions, int32_t count, int64_t start, int64_t step,
                       int64_t limit, int32_t* usable);

// Fills count positions from start and step in samples (converted to 32.32 by
// truncation) through the table's slot, limited to sourceLength samples;
// returns how many are usable. Kernels call it rather than the slot, whose
// inline call each instruction-set build would emit.
int32_t FillFixedPositions(int64_t* positions, int32_t count, double start, double step,
                           int32_t sourceLength);

// count positions on the heap, released by ReleaseFixedPositions; raises
// std::bad_alloc when memory runs out.
int64_t* AcquireFixedPositions(int32_t count);
void ReleaseFixedPositions(int64_t* positions);
