// libFuzzer target of the resource library: the bytes are a library file read
// from a stream, in memory and 1 to 7 bytes at a time, and, in place, a library
// held in memory. Every failure must be an NException that leaves the library
// empty as it was; every resource of a library that loaded must read in full,
// a compressed one inflating as it is read (its damage an NException), a
// stored one exactly its window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/streams/NStream.h"

#include "tests/io/ShortReadStream.h"
#include "tests/fuzz/FuzzTreeWalk.h"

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

// A failed load leaves the new library empty, as it was.
void CheckEmpty(NResourceLibrary& library) {
  Walk(library);
  if (library.IsLoaded() || library.GetResourceCount() != 0) std::abort();
}

void LoadFromStream(NStream& stream) {
  NResourceLibrary library;
  try {
    library.Load(stream);
  } catch (const NException&) {
    CheckEmpty(library);
    return;
  }
  ReadLibrary(library);
}

void LoadFromStreams(const uint8_t* data, size_t size) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  LoadFromStream(stream);
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  LoadFromStream(pieces);
}

void LoadFromMemory(const uint8_t* data, size_t size) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NResourceLibrary library;
  try {
    library.LoadFromMemory(memory);
  } catch (const NException&) {
    CheckEmpty(library);
    return;
  }
  ReadLibrary(library);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadFromStreams(data, size);
  LoadFromMemory(data, size);
  return 0;
}
