// libFuzzer target of the NBX binary XML reader: the bytes are a document read
// from a stream (signature first), in memory and 1 to 7 bytes at a time, and,
// as they are, a command stream parsed from offset 0. Every failure must be an
// NException; a failed document read must leave the element as it was, the
// tree a command stream gave so far must stay walkable, and a tree that was
// read in full must write out as a document that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

#include "tests/io/ShortReadStream.h"
#include "tests/fuzz/FuzzTreeWalk.h"

namespace {

void RewriteAndReadBack(const NXmlElement& root) {
  NMemoryStream stream;
  root.SaveNBX(stream, false);
  stream.Seek(0, NStream::kFromStart);
  NXmlElement back;
  try {
    back.ReadNBX(stream);
  } catch (const NException&) {
    std::abort(); // the writer produced a document its reader refuses
  }
  Walk(back);
}

// An element with content of its own, so that a failed read shows whether it
// left the element as it was.
void FillWithMarker(NXmlElement& element) {
  element.SetName("marker");
  element.SetAttribute("kept", NVariant(int32_t{1}));
  element.AddSubItem("child");
}

void ReadStream(NStream& stream) {
  NXmlElement root;
  FillWithMarker(root);
  try {
    root.ReadNBX(stream);
  } catch (const NException&) {
    NXmlElement marker;
    FillWithMarker(marker);
    if (root.Compare(marker) != 0) std::abort(); // a failed read changed the element
    return;
  }
  Walk(root);
  RewriteAndReadBack(root);
}

void ReadStreams(const uint8_t* data, size_t size) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  ReadStream(memory);
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  ReadStream(pieces);
}

void ParseCommands(const uint8_t* data, size_t size) {
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlElement root;
  try {
    root.ParseNBX(bytes, 0);
  } catch (const NException&) {
  }
  Walk(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadStreams(data, size);
  ParseCommands(data, size);
  return 0;
}
