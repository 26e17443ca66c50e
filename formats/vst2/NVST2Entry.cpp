// The VST2 entry points a shared library exports: VSTPluginMain, and main
// for older Linux hosts (an assembler name, since a C++ main must return
// int). Only shared libraries take this file.

#include "formats/vst2/NVST2Dispatch.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host);
extern "C" __attribute__((visibility("default"))) AEffect*
NVST2LegacyMain(audioMasterCallback host) __asm__("main");

AEffect* VSTPluginMain(audioMasterCallback host) {
  return NVST2CreateEffect(host);
}

AEffect* NVST2LegacyMain(audioMasterCallback host) {
  return NVST2CreateEffect(host);
}
