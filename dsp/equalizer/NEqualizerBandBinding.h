#pragma once
// What the equaliser asks of the parameter set bound to its bands: the band
// parameters live with the parameters and reach the bands' fields through
// this binding, which the equaliser calls after every rebuild of its bands.

class NEqualizerBandBinding {
public:
  // Points every band record's parameters at the band with the same index.
  virtual void BindBands() = 0;

protected:
  ~NEqualizerBandBinding() = default;
};
