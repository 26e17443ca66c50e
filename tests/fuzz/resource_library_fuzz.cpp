// libFuzzer target of the resource library: the bytes are a library file read
// from a stream and, in place, a library held in memory. Every failure must be
// an NException and the index left behind must stay walkable; every resource
// of a library that loaded must read in full, a compressed one inflating as it
// is read (its damage an NException), a stored one exactly its window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NResourceLibrary.h"
#include "io/NStream.h"

#include "FuzzTreeWalk.h"

namespace {

int64_t ReadToEnd(NStream& stream) {
  uint8_t piece[65536];
  int64_t total = 0;
  for (int64_t got; (got = stream.Read(piece, sizeof piece)) > 0;)
    total += got;
  return total;
}

void ReadResource(NResourceLibrary::Resource& resource) {
  Walk(resource.GetElement());
  if (resource.IsCompressed()) {
    try {
      ReadToEnd(resource.GetStream());
    } catch (const NException&) {
    }
    return;
  }
  const int64_t size = resource.GetMemoryStream().GetSize();
  if (ReadToEnd(resource.GetStream()) != size) std::abort();
  if (ReadToEnd(resource.GetMemoryStream()) != size) std::abort();
}

void ReadLibrary(NResourceLibrary& library) {
  Walk(library);
  for (int32_t i = 0; i < library.GetResourceCount(); ++i) {
    NResourceLibrary::Resource& resource = library.GetResource(i);
    if (!library.HasResource(resource.GetName())) std::abort();
    ReadResource(resource);
  }
}

void LoadFromStream(const uint8_t* data, size_t size) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NResourceLibrary library;
  try {
    library.Load(stream);
  } catch (const NException&) {
    Walk(library);
    return;
  }
  ReadLibrary(library);
}

void LoadFromMemory(const uint8_t* data, size_t size) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NResourceLibrary library;
  try {
    library.LoadFromMemory(memory);
  } catch (const NException&) {
    Walk(library);
    return;
  }
  ReadLibrary(library);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadFromStream(data, size);
  LoadFromMemory(data, size);
  return 0;
}
