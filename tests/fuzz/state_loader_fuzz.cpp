// libFuzzer target of the host's state chunk: the bytes reach LoadState as a
// host would pass them, whole and gathered from a stream that gives 1 to 7
// bytes at a time, in a plug-in without modulators and in one with two
// (their Enabled switches and link lists load too). Nothing may crash or
// leak, every failure must be a false answer, after a false answer the
// plug-in must save exactly the bytes it saved before, and both ways must
// give the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../io/ShortReadStream.h"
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

// The chunk as a host reads it from its stream, piece by piece to the end.
NBuffer Gathered(const uint8_t* data, size_t size) {
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  NMemoryStream chunk;
  uint8_t piece[16];
  for (int64_t got; (got = pieces.Read(piece, sizeof piece)) > 0;)
    chunk.Write(piece, got);
  NBuffer bytes;
  chunk.DetachBuffer(bytes);
  return bytes;
}

// Loads the chunk over the known state; the answer, with a refused chunk
// checked to have left the state as it was.
bool LoadOverKnownState(fuzzstate::FuzzHost& host, const NBuffer& chunk) {
  Reset(host.Plugin());
  NMemoryStream before;
  Saved(host, before);
  if (host.LoadState(chunk)) return true;
  NMemoryStream after;
  Saved(host, after);
  if (after.GetSize() != before.GetSize() ||
      std::memcmp(after.GetData(), before.GetData(), static_cast<size_t>(before.GetSize())) != 0)
    std::abort(); // a refused chunk changed the state
  return false;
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
  NBuffer chunk;
  chunk.Resize(static_cast<int64_t>(size));
  if (size > 0) std::memcpy(chunk.GetData(), data, size);
  for (fuzzstate::FuzzHost* host : hosts) {
    const bool whole = LoadOverKnownState(*host, chunk);
    if (LoadOverKnownState(*host, Gathered(data, size)) != whole) std::abort();
  }
  return 0;
}
