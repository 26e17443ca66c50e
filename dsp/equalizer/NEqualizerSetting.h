#pragma once
// A setting of the equaliser model held by a parameter the model owns, whose
// class lives above the DSP blocks (the four cut settings: frequencies as
// log10 of Hz, slopes as indices). Read and written on the set-up path.

class NEqualizerSetting {
public:
  virtual ~NEqualizerSetting() = default;
  virtual double GetSettingValue() const = 0;
  // Takes the value, limited to the parameter's range.
  virtual void SetSettingValue(double value) = 0;
};
