// libFuzzer target of the host's state chunk on the product: the state
// loader's checks (FuzzStateLoad.h) over the initialised product, its
// default graph loaded, each input from the state it had after
// initialisation, in the one instance of the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "tests/fuzz/FuzzProductHost.h"
#include "tests/fuzz/FuzzStateLoad.h"

namespace {

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NBuffer known;
  static fuzzstate::ProductHost* host = [] {
    SetMessageBoxHandler(&QuietBox);
    NMultiParameter::InstallCreator();
    auto* made = new fuzzstate::ProductHost(); // lives for the process
    NMemoryStream stream;
    fuzzstate::Saved(*made, stream);
    stream.DetachBuffer(known);
    return made;
  }();
  static fuzzstate::KnownStateTracker tracker;
  fuzzstate::CheckStateInput(*host, data, size, tracker, [] {
    if (!host->LoadState(known)) std::abort();
  });
  return 0;
}
