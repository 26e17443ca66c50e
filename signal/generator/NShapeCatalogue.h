#pragma once
// The process-wide catalogue of the signal generators: 16 named periodic
// shapes of one 8192-point cycle each, and 37 named step curves of 1024
// points, the shape of one step of a step sequence. Built once, by the first
// caller of BuildShapeCatalogue on any thread (the others wait for it), and
// only read afterwards.

#include <cstdint>

#include "text/strings/NString.h"

inline constexpr int32_t kShapeCount = 16;
inline constexpr int32_t kShapeLength = 8192;
inline constexpr int32_t kStepCurveCount = 37;
inline constexpr int32_t kStepCurveLength = 1024;

// The positions the editors offer as quick choices; "Sine" is the default.
inline constexpr int32_t kShapeTriangle = 1;
inline constexpr int32_t kShapeSine = 5;
inline constexpr int32_t kShapeRectangle = 11;
inline constexpr int32_t kShapeSaw = 13;

struct NShapeCatalogue {
  float Shapes[kShapeCount][kShapeLength];
  float StepCurves[kStepCurveCount][kStepCurveLength];
  const char* ShapeNames[kShapeCount];
  const char* StepCurveNames[kStepCurveCount];
};

// The complete catalogue, built on the first call. Raises nothing; after the
// first call it costs one atomic load.
const NShapeCatalogue& BuildShapeCatalogue();

// The name of the shape at a position from 0 to 15 (clamped; NaN reads as 0),
// or the mix of the two shapes around it: "Sine", "Mess", "70% Sine, 30%
// Harmonics". The share of the upper shape is rounded to whole percents, so
// 2.004 names shape 2 alone and 5.996 shape 6.
NString GetShapeMorphText(double position);
