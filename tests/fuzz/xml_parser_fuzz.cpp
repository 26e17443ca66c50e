// libFuzzer target of the XML text parser: the bytes are a document read from a
// stream (UTF-8 lines, encoding switches), and, decoded, a whole-text input as
// the rich-text markup gives it. Every failure must be an NException; the tree
// read so far must stay walkable and be released in full.

#include <cstddef>
#include <cstdint>

#include "core/NBuffer.h"
#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"
#include "io/NXmlParser.h"
#include "io/NXmlTextReader.h"
#include "io/NXmlTreeBuilder.h"

#include "FuzzTreeWalk.h"

namespace {

void ParseStream(const uint8_t* data, size_t size) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlElement root;
  try {
    root.ParseXML(stream);
  } catch (const NException&) {
  }
  Walk(root);
}

void ParseText(const uint8_t* data, size_t size) {
  NXmlElement root;
  NXmlTreeBuilder builder(root);
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlTextReader reader(NString::FromUtf8(bytes));
  try {
    NXmlParser().Parse(builder, reader);
  } catch (const NException&) {
  }
  Walk(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseStream(data, size);
  ParseText(data, size);
  return 0;
}
