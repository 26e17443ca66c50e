// libFuzzer target of the XML text parser: the bytes are a document read from a
// stream (UTF-8 lines, encoding switches), in place from memory, one byte at a
// time and 1 to 7 bytes at a time, and, decoded, a whole-text input as the
// rich-text markup gives it.
// Every failure must be an NException; the tree read so far must stay walkable
// and be released in full.

#include <cstddef>
#include <cstdint>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"
#include "io/xml/NXmlTextReader.h"
#include "io/xml/NXmlTreeBuilder.h"

#include "tests/io/ByteByByteStream.h"
#include "tests/io/ShortReadStream.h"
#include "tests/fuzz/FuzzTreeWalk.h"

namespace {

// The tree and the error message of a parse from stream.
NString ParseStream(NXmlElement& root, NStream& stream) {
  try {
    root.ParseXML(stream);
  } catch (const NException& error) {
    return error.GetMessage();
  }
  return NString();
}

// One element's own contents, exactly: name, value and the attributes in
// their order (a document may repeat an attribute).
bool SameContents(const NXmlElement& a, const NXmlElement& b) {
  if (!(a.GetName() == b.GetName()) || a.GetValue().Compare(b.GetValue()) != 0 ||
      a.GetSubItems().Count() != b.GetSubItems().Count())
    return false;
  const NXmlAttribute* y = b.GetAttributes().First();
  for (const NXmlAttribute* x = a.GetAttributes().First(); x; x = x->Next(), y = y->Next())
    if (!y || !(x->GetKey().GetName() == y->GetKey().GetName()) ||
        x->GetValue().Compare(y->GetValue()) != 0)
      return false;
  return y == nullptr;
}

// Both trees walked in step, pre-order; equal sub-item counts keep the walks
// in step.
bool SameTrees(NXmlElement& a, NXmlElement& b) {
  NXmlTreeIterator x;
  NXmlTreeIterator y;
  x.Begin(a);
  y.Begin(b);
  while (x.Next()) {
    if (!y.Next() || !SameContents(*x.Current(), *y.Current())) return false;
  }
  return !y.Next();
}

// The bytes read in place from memory and through streams that give one byte
// or 1 to 7 bytes at a time must give the same tree and the same error.
void ParseStreams(const uint8_t* data, size_t size) {
  NMemoryStream memory;
  memory.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlElement inPlace;
  const NString inPlaceError = ParseStream(inPlace, memory);
  Walk(inPlace);
  ByteByByteStream single(data, static_cast<int64_t>(size));
  NXmlElement byBytes;
  const NString byBytesError = ParseStream(byBytes, single);
  if (!SameTrees(inPlace, byBytes) || !(inPlaceError == byBytesError)) __builtin_trap();
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  NXmlElement byPieces;
  const NString byPiecesError = ParseStream(byPieces, pieces);
  if (!SameTrees(inPlace, byPieces) || !(inPlaceError == byPiecesError)) __builtin_trap();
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
  ParseStreams(data, size);
  ParseText(data, size);
  return 0;
}
