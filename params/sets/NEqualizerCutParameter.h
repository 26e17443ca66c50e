#pragma once
// A parameter of class Base that the equaliser model owns as one of its cut
// settings: the model reads and writes its value through NEqualizerSetting.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "dsp/equalizer/NEqualizerSetting.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"

template <class Base>
class NEqualizerCutParameter : public Base, public NEqualizerSetting {
public:
  using Base::Base;

  double GetSettingValue() const override { return Ranged().GetValue(); }
  void SetSettingValue(double value) override {
    if constexpr (std::is_base_of_v<NParameterInt, Base>)
      Ranged().SetValue(std::isfinite(value)
                            ? static_cast<int32_t>(std::lround(std::clamp(value, -1e9, 1e9)))
                            : 0);
    else
      Ranged().SetValue(value);
    this->Validate();
    this->ApplyStoredValue();
  }

private:
  auto& Ranged() {
    if constexpr (std::is_base_of_v<NParameterInt, Base>)
      return this->GetValue();
    else
      return this->Value();
  }
  const auto& Ranged() const {
    if constexpr (std::is_base_of_v<NParameterInt, Base>)
      return this->GetValue();
    else
      return this->Value();
  }
};
