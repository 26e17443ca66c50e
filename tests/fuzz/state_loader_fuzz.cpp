// libFuzzer target of the host's state chunk: the bytes reach LoadState as a
// host would pass them. Nothing may crash or leak, every failure must be a
// false answer, and after a false answer the plug-in must save exactly the
// bytes it saved before.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzStatePlugin.h"
#include "core/NBuffer.h"
#include "io/NMemoryStream.h"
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

NMemoryStream& Saved(fuzzstate::FuzzHost& host, NMemoryStream& stream) {
  stream.Clear();
  if (!host.SaveState(stream)) std::abort();
  return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzstate::FuzzHost* host = [] {
    SetMessageBoxHandler(&QuietBox);
    return new fuzzstate::FuzzHost(); // lives for the process
  }();
  Reset(host->Plugin());
  NMemoryStream before;
  Saved(*host, before);
  NBuffer chunk;
  chunk.Resize(static_cast<int64_t>(size));
  if (size > 0) std::memcpy(chunk.GetData(), data, size);
  if (host->LoadState(chunk)) return 0;
  NMemoryStream after;
  Saved(*host, after);
  if (after.GetSize() != before.GetSize() ||
      std::memcmp(after.GetData(), before.GetData(), static_cast<size_t>(before.GetSize())) != 0)
    std::abort(); // a refused chunk changed the state
  return 0;
}
