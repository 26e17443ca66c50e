#pragma once
// The advanced parameters of an LFO shape group: every parameter object the
// group can declare, built at once whatever the options (those the options
// exclude stay undeclared), and the three point sets of the generator's
// curves. The group makes the block while its generator is assignable.

#include <cstdint>

#include "modulation/groups/NCustomShapeParameters.h"
#include "params/sets/NGeneratorParameter.h"
#include "signal/generator/NSignalGenerator.h"

class NLFOShapeParameterBlock {
public:
  static constexpr int32_t kSteps = kGeneratorSteps;
  static constexpr int32_t kShapeHarmonics = kGeneratorAddedHarmonics;
  // The spectrum's harmonics that have parameters.
  static constexpr int32_t kHarmonics = 64;

  NLFOShapeParameterBlock();
  NLFOShapeParameterBlock(const NLFOShapeParameterBlock&) = delete;
  NLFOShapeParameterBlock& operator=(const NLFOShapeParameterBlock&) = delete;

  NGeneratorParameter stepValues[kSteps];
  NGeneratorStepShapeParameter stepShapes[kSteps];
  NGeneratorParameter phase;
  NGeneratorParameter skew;
  NGeneratorParameter fullSkew;
  NGeneratorParameter halve;
  NGeneratorSwitchParameter invert;
  NGeneratorParameter customSample;
  NGeneratorCustomShapeParameters customShape;
  NGeneratorCustomShapeParameters transform;
  NGeneratorCustomShapeParameters amplitudeTransform;
  NGeneratorParameter shapeHarmonicLevels[kShapeHarmonics];
  NGeneratorParameter shapeHarmonicPhases[kShapeHarmonics];
  NGeneratorParameter scale;
  NGeneratorParameter offset;
  NGeneratorHarmonicParameter harmonicity{0.0, 1.0};
  NGeneratorHarmonicParameter slope{0.0, 1.0};
  NGeneratorHarmonicParameter fullness{0.0, 1.0};
  NGeneratorHarmonicParameter fundamentalMinimum{0.0, 1.0};
  NGeneratorHarmonicParameter sampleRatio{0.0, 1.0};
  NGeneratorHarmonicParameter sharpen{0.0, 1.0};
  NGeneratorHarmonicParameter noise{0.0, 1.0};
  NGeneratorHarmonicParameter clean{0.0, 1.0};
  NGeneratorHarmonicParameter compress{0.0, 1.0};
  NGeneratorHarmonicParameter harmonize{0.0, 1.0};
  NGeneratorFloatParameter levels[kHarmonics];
  NGeneratorFloatParameter phases[kHarmonics];

  // The item table of the step shapes (the generator's step shape names).
  const char* const* stepShapeNames = nullptr;
};
