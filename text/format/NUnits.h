#pragma once
// Display texts of audio quantities. Each function takes a number in the
// framework's internal unit (ratio, linear gain, hertz, seconds, cycles) and
// prints it the same way wherever it is shown; numbers always use '.' as the
// decimal point, whatever the process locale. None of them raises.

#include <cstdint>

#include "text/strings/NString.h"

// 0.5 gives "50.0%", 0.001 gives "0.10%"; the signed form puts '+' before a
// positive value.
NString FormatPercent(double ratio);
NString FormatPercentSigned(double ratio);

// A linear gain in decibels: 0.5 gives "-6.02 dB"; gains below 1e-10 (and NaN)
// give "silence". The number alone gives "-inf" for them.
NString FormatDecibels(double gain);
NString FormatDecibelNumber(double gain);

// 440 gives "440.0 Hz", 12345 gives "12.3 kHz".
NString FormatFrequency(double hertz);
// The leading number of the text, times 1000 when "kHz" appears anywhere in it
// (ASCII case ignored).
double ParseFrequency(const NString& text);

// A duration always shown in milliseconds: 0.25 gives "250 ms".
NString FormatTime(double seconds);
// Grid labels of time axes: 2000 gives "2 s", 1500 gives "1,5", or "1500ms"
// when milliseconds are preferred. A negative time prints as its magnitude
// after a '-'.
NString FormatMilliseconds(int64_t milliseconds, bool preferMilliseconds);

// A stereo position from -1 (left) to 1 (right): "center", "50% right".
NString FormatPanorama(double position);
// A fraction of a cycle: 0.25 gives "90° (25.0%)".
NString FormatPhase(double cycles);

// A MIDI note number: 60 gives "C4", 0 gives "C-1". Numbers below 0 continue
// the scale downwards (-1 gives "B-2").
NString FormatNoteName(int32_t note);
// The nearest equal-tempered note (A4 = 440 Hz); the empty text for 0 Hz and
// below or for notes more than 100 octaves under C-1.
NString FrequencyToNoteName(double hertz);
// The deviation from the nearest note: "+12 cents", "-5 cents", "0 cents".
NString FormatCents(double hertz);
// 445 gives "A4 (+20 cents)".
NString FormatNoteWithCents(double hertz);
