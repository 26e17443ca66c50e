// libFuzzer target of the host's state chunk on a plug-in with a few typed
// settings; the checks are FuzzStateLoad.h's.

#include <cstddef>
#include <cstdint>

#include "FuzzStateLoad.h"
#include "FuzzStatePlugin.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

// A known state, so every input starts from the same one.
void Reset(fuzzstate::FuzzPlugin& plugin) {
  plugin.gain = 0.5;
  plugin.mode = 3;
  plugin.name = NString("kept");
  plugin.bandGains[0] = 0.125;
  plugin.bandGains[1] = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzstate::FuzzHost* host = [] {
    SetMessageBoxHandler(&QuietBox);
    return new fuzzstate::FuzzHost(); // lives for the process
  }();
  fuzzstate::CheckStateInput(*host, data, size, [] { Reset(host->Plugin()); });
  return 0;
}
