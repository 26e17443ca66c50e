#pragma once
// The parameter and value classes of the modulators, the envelope group and
// the signal generator's settings: shapes of a generator, frequencies,
// phases in degrees and levels in decibels.

#include <cstdint>

#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterReportOwner.h"
#include "params/values/NValueDouble.h"
#include "text/strings/NString.h"

// A position among a signal generator's 16 shapes (0 to 15; a fraction blends
// two neighbours) in steps of 0.01, shown as the generator's blend text.
class NLFOShapeParameterBase : public NParameterDoubleT<NValueDouble> {
public:
  NLFOShapeParameterBase();

  // To the nearest 0.01, then limited to 0..15.
  void Validate() override;
  // Without a generator, the plain number.
  NString GetDisplayText(double position) const override;

  // The owner sets the generator before the parameter receives changes.
  void SetReportOwner(NGeneratorReportOwner* generator) { mGenerator = generator; }

protected:
  NGeneratorReportOwner* mGenerator = nullptr;
};

// The LFO shape's Shape parameter: an applied position reports to the
// generator (its full rebuild not asked for), an applied stored value makes
// it commit its edited settings.
class NLFOShapeParameter : public NLFOShapeParameterBase {
public:
  void ApplyNormalized(double position) noexcept override;
  // Under the generator's commit lock, as the generator's other parameters.
  void ApplyStoredValue() override;
};

// The shape group's "Shape".
using NGeneratorShapeParameter = NLFOShapeParameter;

// Frequencies linear over their range, shown and typed as frequencies.
class NParameterFrequency : public NParameterDoubleT<NValueDouble> {
public:
  using NParameterDoubleT::NParameterDoubleT;

  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
};

// A fraction of a cycle shown as "90° (25.0%)" and typed in degrees.
class NValuePhase : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};

class NParameterPhase : public NParameterDoubleT<NValuePhase> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

// A linear gain shown in decibels ("silence" below 1e-10) and typed in
// decibels.
class NValueLevel : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};

class NParameterLevel : public NParameterDoubleT<NValueLevel> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

// A level that processing applies as a gain, ramped linearly in gain.
class NParameterLevelRamped : public NParameterLevel {
public:
  using NParameterLevel::NParameterLevel;

  // The level times factor, limited to the range, in the value and the
  // processing variable.
  bool ScaleByFactor(double factor) override;
  bool GetRamp(int32_t count, double& start, double& step, double scale) noexcept override;
};
