#pragma once
// The pitch follower's arithmetic: the analysis frame length for an FFT
// size exponent at a sample rate, the shift of a frequency by octaves,
// semitones and cents, the note numbers of the auto-tune, and the two forms
// of a frequency between Min frequency and Max frequency (log10 Hz): linear
// 0..1 for the follower's pitch modulation, logarithmic -1..1 for the
// "Pitch" mode. Pure functions; any thread.

#include <cstdint>

namespace NLFOPitchMapping {

// log10 of 20 Hz and 20000 Hz, the range when the set one is empty.
inline constexpr double kDefaultMinimum = 1.3010299956639813;
inline constexpr double kDefaultMaximum = 4.301029995663981;

// The power of two (or its half) nearest round(2^exponent * rate / 48000);
// a tie takes the half.
int32_t FrameLength(int32_t exponent, double sampleRate) noexcept;
// frequency * 2^(octaves + semitones / 12 + cents / 1200).
double Shift(double frequency, int32_t octaves, int32_t semitones, double cents) noexcept;
// The fractional MIDI note of a frequency (69 = 440 Hz), and back.
double NoteOf(double frequency) noexcept;
double FrequencyOf(double note) noexcept;
// Replaces lo and hi by the default range when hi is not above lo.
void FixRange(double& lo, double& hi) noexcept;
double LinearForm(double frequency, double lo, double hi) noexcept;
double LogForm(double frequency, double lo, double hi) noexcept;

} // namespace NLFOPitchMapping
