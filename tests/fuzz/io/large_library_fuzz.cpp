// libFuzzer target of the large resource library reader: the bytes are a whole
// library in memory, its trailer and definition read through ReadTrailer, then
// every element of the definition opened as a resource and read. Every
// failure must be an NException, and no read may leave the bytes given.

#include <cstddef>
#include <cstdint>

#include "core/containers/NException.h"
#include "io/resources/NLargeResourceLibrary.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

#include "tests/fuzz/FuzzTreeWalk.h"

namespace {

// Enough of each resource to pass through the inflaters; more only costs time.
constexpr int64_t kReadLimit = 1 << 20;

void ReadResource(NLargeResourceLibrary& library, NXmlElement& element) {
  try {
    auto resource = library.OpenResource(element);
    uint8_t block[4096];
    for (int64_t total = 0, got = 1; got > 0 && total < kReadLimit; total += got)
      got = resource->Read(block, sizeof block);
  } catch (const NException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NLargeResourceLibrary library;
  try {
    library.ReadTrailer(stream);
  } catch (const NException&) {
    return 0;
  }
  Walk(library);
  NXmlTreeIterator walk;
  for (walk.Begin(library); walk.Next();)
    ReadResource(library, *walk.Current());
  return 0;
}
