#pragma once
// The one variant of the 32.32 fixed-point position ramp, and the chunked
// ramp of the resampling kernels. Built once, for the base instruction set,
// so every variant may call it.

#include <cstdint>

// Positions start, start + step, ... (adding with wrap-around) until one's
// successor passes limit; *usable counts those before it. Returns the position
// after the last one written.
int64_t VecRampFixed64(int64_t* positions, int32_t count, int64_t start, int64_t step,
                       int64_t limit, int32_t* usable);

// A 32.32 position ramp limited to a source length, filled a chunk at a time
// by FillFixedPositions; trivial, so kernels emit no code of it.
struct NFixedRamp {
  int64_t next; // the next position to write
  int64_t step;
  int64_t limit; // the source length in 32.32
};

// The ramp of start and step in samples (converted to 32.32 by truncation),
// limited to sourceLength samples.
NFixedRamp StartFixedRamp(double start, double step, int32_t sourceLength);

// Fills the ramp's next count positions through the table's slot and moves it
// on; returns how many are usable (fewer than count: the ramp has ended).
// Kernels call it rather than the slot, whose inline call each
// instruction-set build would emit.
int32_t FillFixedPositions(int64_t* positions, int32_t count, NFixedRamp& ramp);
