#pragma once
// The slope names of the side-chain equaliser's high-pass and low-pass
// filters: index 0 "Off", then 6, 12, 24, 36 ... 120 dB per octave.

#include <cstdint>

#include "text/strings/NString.h"

constexpr int32_t kEqualizerSlopeCount = 12;

// The index of a slope name, ignoring case, or -1. Any thread.
int32_t FindHighPassSlope(const NString& name);
int32_t FindLowPassSlope(const NString& name);
// The slope index a setting holds: its whole part within 0..11, 0 for NaN.
int32_t SlopeIndexOf(double value);
// The name of a slope index ("HP 24", "LP 24"); empty outside 0..11.
NString HighPassSlopeName(int32_t index);
NString LowPassSlopeName(int32_t index);
