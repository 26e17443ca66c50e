#pragma once
// The checks of the state loader fuzz targets: the bytes reach LoadState as
// a host would pass them, whole and gathered from a stream that gives 1 to 7
// bytes at a time. Nothing may crash or leak, every failure must be a false
// answer, after a false answer the plug-in must save exactly the bytes it
// saved before, and both ways must give the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../io/ShortReadStream.h"
#include "core/containers/NBuffer.h"
#include "io/streams/NMemoryStream.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "tests/fuzz/FuzzKnownState.h"

namespace fuzzstate {

inline NMemoryStream& Saved(NAudioPluginInterface& host, NMemoryStream& stream) {
  stream.Clear();
  if (!host.SaveState(stream)) std::abort();
  return stream;
}

// The chunk as a host reads it from its stream, piece by piece to the end.
inline NBuffer Gathered(const uint8_t* data, size_t size) {
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  NMemoryStream chunk;
  uint8_t piece[16];
  for (int64_t got; (got = pieces.Read(piece, sizeof piece)) > 0;)
    chunk.Write(piece, got);
  NBuffer bytes;
  chunk.DetachBuffer(bytes);
  return bytes;
}

// Loads the chunk over the known state, which reset() makes when the last
// load was taken; the answer, with a refused chunk checked to have left the
// state as it was.
template <class Reset>
bool LoadOverKnownState(NAudioPluginInterface& host, const NBuffer& chunk, KnownStateTracker& known,
                        Reset&& reset) {
  known.Restore(reset);
  NMemoryStream before;
  Saved(host, before);
  if (host.LoadState(chunk)) {
    known.Taken();
    return true;
  }
  NMemoryStream after;
  Saved(host, after);
  if (after.GetSize() != before.GetSize() ||
      std::memcmp(after.GetData(), before.GetData(), static_cast<size_t>(before.GetSize())) != 0)
    std::abort(); // a refused chunk changed the state
  return false;
}

// Both ways of one input; known follows the host's plug-in from input to
// input.
template <class Reset>
void CheckStateInput(NAudioPluginInterface& host, const uint8_t* data, size_t size,
                     KnownStateTracker& known, Reset&& reset) {
  NBuffer chunk;
  chunk.Resize(static_cast<int64_t>(size));
  if (size > 0) std::memcpy(chunk.GetData(), data, size);
  const bool whole = LoadOverKnownState(host, chunk, known, reset);
  if (LoadOverKnownState(host, Gathered(data, size), known, reset) != whole) std::abort();
}

} // namespace fuzzstate
