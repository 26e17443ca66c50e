#pragma once
// The dispatch of a block of the wavetable oscillator to its modifier mode's
// kernel. Any thread, the audio thread included: it allocates, locks and
// throws nothing, and checks nothing (see the kernels' contract in
// NSimdKernelSignatures.h).

#include <cstdint>

struct NOscTable;

// Mode 0 reads the table at the phases (cubic when `cubic` is nonzero) and
// ignores the depth; modes 1 to 29 run their kernel (slot 7 + mode) with the
// arguments unchanged; any other mode, negative ones included, does nothing.
void OscModeSwitch(const NOscTable* table, int32_t mode, float* out, const float* phase,
                   const float* depth, int32_t depthShift, int32_t count, uint8_t cubic);

// The signal generator's block render: OscModeSwitch with the cubic choice as
// a flag. Sample i takes depths[i >> depthShift]: a shift of 0 for a depth
// per sample, 30 for one depth for the block.
void OscModeRender(const NOscTable* table, int32_t mode, float* out, const float* phases,
                   const float* depths, int32_t depthShift, int32_t count, bool cubic);
