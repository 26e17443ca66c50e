#pragma once
// Value texts of the range modes of meters and time graphs, shown beside a
// cursor or in a value caption. Graph owners keep them as plain function
// pointers; the context is the owner's and none of these reads it.

#include "text/strings/NString.h"

using NValueFormatter = NString& (*)(NString& text, void* context, double value);

// A ratio in percent: 0.5 gives "50.0%".
NString& FormatPercentValue(NString& text, void* context, double value);
// A position on the square-root level axis, as the decibels of its square:
// 0.5 gives the text of a gain of 0.25, 0 "silence".
NString& FormatRootGainValue(NString& text, void* context, double value);
// Decibels with the sign and two decimals: "+3.00 dB".
NString& FormatDecibelValue(NString& text, void* context, double value);
// Loudness units with two decimals: "-18.00 LU".
NString& FormatLoudnessValue(NString& text, void* context, double value);
