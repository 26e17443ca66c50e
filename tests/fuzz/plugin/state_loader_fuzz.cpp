// libFuzzer target of the host's state chunk on a plug-in with a few typed
// settings, once without modulators and once with two (their Enabled
// switches and link lists load too); the checks are FuzzStateLoad.h's.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/os/NMessageBoxStandIn.h"
#include "tests/fuzz/FuzzStateLoad.h"
#include "tests/fuzz/FuzzStatePlugin.h"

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
  // Both live for the process.
  static fuzzstate::FuzzHost* hosts[2] = {
      [] {
        SetMessageBoxHandler(&QuietBox);
        return new fuzzstate::FuzzHost();
      }(),
      new fuzzstate::FuzzHost(std::make_unique<fuzzstate::FuzzModulatedPlugin>())};
  static fuzzstate::KnownStateTracker known[2];
  for (int32_t i = 0; i < 2; ++i) {
    fuzzstate::FuzzHost* host = hosts[i];
    fuzzstate::CheckStateInput(*host, data, size, known[i], [host] { Reset(host->Plugin()); });
  }
  return 0;
}
