#pragma once
// The value types of the GUI description that hold numbers: "int" (also
// "int32"), "int64", "int16", "float", "double", "stepdouble", "percents",
// "signalgeneratorshape", "frequency", "frequencylog", "frequencylinear",
// "volume", "panorama", "pitch" and "timems". Each creator makes the value
// with its own variable, its type's range and default, lets it read the rest
// of the element (ReadSettings) and hands it to the caller.

// The creator table holds them from the start.

#include <cstdint>

#include "gui/descriptions/NGuiDescriptionType.h"

inline constexpr int32_t kNumericValueTypeCount = 15;
extern const NValueTypeCreator kNumericValueCreators[kNumericValueTypeCount];
