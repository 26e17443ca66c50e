#pragma once
// A modulation depth held as a position: d = 2p - 1 runs from -100 % to
// +100 %. Its display text names the depth and where the modulated parameter
// ends up: "25.00% , max 1.20 kHz". Without a modulation the text is empty.

#include "params/values/NValueDouble.h"
#include "text/strings/NString.h"

// What the depth asks of the modulation that owns it.
class NModulationDepthOwner {
public:
  virtual ~NModulationDepthOwner() = default;
  // The modulated parameter's current position.
  virtual double GetModulatedPosition() const = 0;
  // Circular modulation wraps positions into 0..1; other modulation limits them.
  virtual bool IsCircular() const = 0;
  // The modulated parameter's display text of a position.
  virtual NString GetModulatedDisplayText(double position) const = 0;
};

class NValueModulationDepth : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

  NString FormatValue() const override;
  bool SetValueText(const NString& text) override;
  NString GetDisplayText(double position) const override;
  // A percentage from -100 to 100 becomes a position.
  double ParseDisplayText(const NString& text) const override;

  // The owner outlives the value, or is removed first; null removes it.
  void SetOwner(const NModulationDepthOwner* owner) { mOwner = owner; }

private:
  const NModulationDepthOwner* mOwner = nullptr;
};
