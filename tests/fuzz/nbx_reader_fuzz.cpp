// libFuzzer target of the NBX binary XML reader: the bytes are a document read
// from a stream (signature first) and, as they are, a command stream parsed
// from offset 0. Every failure must be an NException; the tree read so far
// must stay walkable, and a tree that was read in full must write out as a
// document that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/NBuffer.h"
#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"

#include "FuzzTreeWalk.h"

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

void ReadStream(const uint8_t* data, size_t size) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlElement root;
  bool complete = true;
  try {
    root.ReadNBX(stream);
  } catch (const NException&) {
    complete = false;
  }
  Walk(root);
  if (complete) RewriteAndReadBack(root);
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
  ReadStream(data, size);
  ParseCommands(data, size);
  return 0;
}
