#pragma once
// A stereo modular host at 48 kHz with blocks of up to 1024 samples and no
// multiparameters, modulators or controllers: the module benches fill its
// grid, then call Setup.

#include "modular/NAudioPluginModular.h"

class BenchModularHost : public NAudioPluginModular {
public:
  BenchModularHost()
      : NAudioPluginModular(NPluginDescription{nullptr, NString("Modular"), NString()}) {
    RegisterModuleTypes(false);
    SetNameAndCategory("Modular", NString());
    Config().multiParameterCount = 0;
    Config().modulatorCount = 0;
    Config().controllerCount = 0;
    InitializePlugin();
    SetHostChannelCount(2);
    SetProcessingChannelCount(2);
    SetSampleRate(48000);
    SetRequestedMaxBlockLength(1024);
    SetHostMaxBlockLength(1024);
  }
};
