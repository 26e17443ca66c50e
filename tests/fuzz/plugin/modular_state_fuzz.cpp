// libFuzzer target of the modular host's state: the bytes are loaded as a
// document and read into a six-lane modular host through its store driver,
// older layouts and single effects' states included, then stored again. No
// input may crash, and every module must sit in a cell of the grid with its
// input lanes inside the lane table.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return 1;
}

class FuzzModularHost : public NAudioPluginModular {
public:
  FuzzModularHost()
      : NAudioPluginModular(NPluginDescription{nullptr, NString("Modular"), NString()}) {
    RegisterModuleTypes(false);
    SetNameAndCategory("Modular", NString());
    SetLaneCount(6);
    SetBusCounts(1, 1);
    inputNames.Add(NString("Input"));
    Config().multiParameterCount = 0;
    Config().modulatorCount = 0;
    Config().controllerCount = 0;
    InitializePlugin();
    SetHostChannelCount(2);
    SetProcessingChannelCount(2);
    SetSampleRate(44100);
    SetRequestedMaxBlockLength(256);
    SetHostMaxBlockLength(256);
    Setup();
  }
};

void CheckGrid(FuzzModularHost& host) {
  int32_t placed = 0;
  for (int32_t lane = 0; lane < 6; ++lane)
    for (int32_t row = 0; row < NAudioPluginModular::kDefaultRows; ++row)
      if (NAudioPluginModular::Module* module = host.GetCell(lane, row)) {
        ++placed;
        for (int32_t index : module->inputIndex)
          if (index < -1 || index >= 6) std::abort();
      }
  if (placed != host.GetCreatedModuleCount()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzModularHost* host = [] {
    SetMessageBoxHandler(&QuietBox);
    return new FuzzModularHost(); // lives for the process
  }();
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  try {
    host->StoreLock(NStoreContext(0, &root), true, false);
  } catch (const NException&) {
    // A load raises only before it applied anything.
  }
  CheckGrid(*host);
  NXmlElement saved("Modularsettings");
  host->StoreLock(NStoreContext(NStoreContext::kWrite, &saved), false, false);
  return 0;
}
