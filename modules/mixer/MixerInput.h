#pragma once
// The parameters of one mixer input: its panel, mute and solo switches,
// volume (a block-path and a direct-path form, of which the mixer registers
// one), gain, panorama, and from the second input on the dry/wet amount,
// depth and merge mode.

#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NModuleValues.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NPanoramaParameter.h"

// The merge modes in list order.
extern const char* const SignalMergerModeItems[8];
constexpr int32_t kSignalMergerModeCount = 8;

// A dry/wet amount shown as both parts.
class MixerDryWetParameter : public NParameterDoubleT<NValueDryWet> {
public:
  MixerDryWetParameter() : NParameterDoubleT(0.0, 1.0) {}
};

class MixerInput {
public:
  NParameterPlain panel;
  NBoolParameter mute;
  NBoolParameter solo;
  NVolumeGainParameter blockVolume{0.0, 1.0};
  NVolumeGainParameter directVolume{0.0, 1.0};
  NDecibelGainParameter gain{-24.0, 24.0};
  NPanoramaParameter panorama;
  MixerDryWetParameter dryWet;
  NPercentParameter depth{0.0, 1.0};
  NParameterList mode;

  // The Volume form the mixer registered; both paths read it.
  NVolumeGainParameter* volume = &blockVolume;
  // The direct path's block state of Volume, Gain and Panorama.
  NBlockSmoothing smoothing[3];
};
