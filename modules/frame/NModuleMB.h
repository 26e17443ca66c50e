#pragma once
// The multiband variants of the effect modules: six band instances of a
// single-band module on the multiband base, which splits, runs and sums
// them. A variant only makes its bands and sets its options; every variant
// creates 64 multiparameters and four modulators and stores them.

#include <memory>

#include "modules/frame/NModulePlugin.h"
#include "multiband/plugin/NAudioPluginMB.h"

class NModuleMB : public NAudioPluginMB {
public:
  NModuleMB(const NPluginDescription& description, const char* name, const char* category);

protected:
  // Appends count instances of Band, each a hosted module with this variant
  // as its parent.
  template <class Band>
  void CreateBandModules(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      auto band = std::make_unique<Band>(mDescription);
      band->Config().optionA |= NModulePlugin::kHostedModule;
      AddBand(std::move(band));
    }
  }

  NPluginDescription mDescription;
};

class VibratoModuleMB : public NModuleMB {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<VibratoModuleMB>(description);
  }
  explicit VibratoModuleMB(const NPluginDescription& description);
};

class WaveShaperModuleMB : public NModuleMB {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<WaveShaperModuleMB>(description);
  }
  explicit WaveShaperModuleMB(const NPluginDescription& description);
};

class DynamicsModuleMB : public NModuleMB {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<DynamicsModuleMB>(description);
  }
  explicit DynamicsModuleMB(const NPluginDescription& description);

  // The base's, then the temporary gain's compensation: 1 / the mean ratio
  // of the active bands' first processors (at least 1), for a temporary gain
  // of 0 dB or more; 1 otherwise. Audio thread.
  void PrepareModulation() override;
  double GetTempGainCompensation() const { return mTempGainCompensation; }

private:
  double mTempGainCompensation = 1;
};

class SaturatorModuleMB : public NModuleMB {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<SaturatorModuleMB>(description);
  }
  explicit SaturatorModuleMB(const NPluginDescription& description);
};

class RatioModuleMB : public NModuleMB {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<RatioModuleMB>(description);
  }
  explicit RatioModuleMB(const NPluginDescription& description);
};
