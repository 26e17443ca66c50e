#pragma once
// The followers that turn a block's meter reading into the value a meter
// parameter shows: it jumps up at once and falls back with the plug-in's
// falloff constants (a one-second time constant, or 40 dB a second). The
// value is limited to the parameter's range and written to its processing
// variable and its value, and the value-changed event is posted, at most one
// post pending per meter, so the editor redraws on the GUI thread.
//
// A NaN reading counts as no reading, and a block of n <= 0 samples lets
// nothing fall; the value written is never NaN. The shown value is written
// and read with relaxed atomic access (the editor reads it on the GUI thread).
//
// Audio thread, once per block and meter: nothing allocates or throws; the
// post takes no lock.

#include <cstdint>

class NAudioPluginBase;
class NParameterDouble;

// level: the block's linear peak level; the shown level falls by the factor
// e^-1 a second.
void UpdatePeakMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double level,
                     int32_t n) noexcept;
// decibels: the block's level in dB; the shown level falls by 40 dB a second.
void UpdateDecibelMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double decibels,
                        int32_t n) noexcept;
// gain: the block's smallest gain factor (1 = no reduction); the meter shows
// the gain in dB (floored at -200 dB), the reduction 1 - gain falling back
// toward none by the factor e^-1 a second.
void UpdateReductionMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double gain,
                          int32_t n) noexcept;

// The same falls over n > 0 samples with no reading, for the GUI's timer
// while the host processes no blocks: the meter drops as over silence and
// posts only when it moved. GUI thread (the falloff factor is computed here,
// not taken from the audio thread's cache).
void ReleasePeakMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, int32_t n) noexcept;
void ReleaseDecibelMeter(const NAudioPluginBase& plugin, NParameterDouble& meter,
                         int32_t n) noexcept;
void ReleaseReductionMeter(const NAudioPluginBase& plugin, NParameterDouble& meter,
                           int32_t n) noexcept;
