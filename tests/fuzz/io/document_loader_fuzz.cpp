// libFuzzer target of the document loader: the bytes are a stored document in
// whatever form (NBX or text XML, each plain or zlib-compressed, or a "$" line
// of base64 holding one of these), loaded from memory and from a stream that
// gives 1 to 7 bytes at a time. Every failure must be an NException that
// leaves the element as it was; the element must stay walkable, and a
// document that loaded from memory must save as NBX, plain and compressed, and
// as text, and load back to an equal tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

#include "tests/io/ShortReadStream.h"
#include "tests/fuzz/FuzzTreeWalk.h"

namespace {

// A name cannot hold a zero unit in NBX, and the text form keeps no zero
// unit, unpaired surrogate or code point standing for a raw byte: a tree
// holding one cannot come back equal from every saved form.
template <int Room>
bool SurvivesNBX(const NStringBase<Room>& text) {
  const NString units(text);
  for (int32_t i = 0; i < units.Length(); ++i)
    if (units.UnitAt(i) == 0) return false;
  return NString::FromUtf8(units.ToUtf8(false)) == units;
}

bool SurvivesNBX(const NVariant& value) {
  return value.GetType() != NVariant::kText || SurvivesNBX(value.ToString());
}

bool SurvivesNBX(NXmlElement& root) {
  NXmlTreeIterator walk;
  for (walk.Begin(root); walk.Next();) {
    const NXmlElement& element = *walk.Current();
    if (!SurvivesNBX(element.GetName()) || !SurvivesNBX(element.GetValue())) return false;
    for (const NXmlAttribute* node = element.GetAttributes().First(); node; node = node->Next())
      if (!SurvivesNBX(node->GetKey().GetName()) || !SurvivesNBX(node->GetValue())) return false;
  }
  return true;
}

// Trees that Compare cannot call equal to themselves (a NaN value, a key given
// twice with different values) have no equal to check a copy against.
bool EqualsItself(NXmlElement& root) {
  NXmlElement copy;
  copy.Assign(root);
  return root.Compare(copy) == 0;
}

// save writes the document into the stream it is given.
template <class Save>
void SaveAndLoadBack(NXmlElement& document, bool checkEqual, Save save) {
  NMemoryStream stream;
  NXmlElement back;
  try {
    save(stream);
    stream.Seek(0, NStream::kFromStart);
    back.Load(stream);
  } catch (const NException&) {
    std::abort(); // a loaded document failed to save, or its saved form to load
  }
  Walk(back);
  if (checkEqual && document.Compare(back) != 0) std::abort();
}

// An element with content of its own, so that a failed load shows whether it
// left the element as it was.
void FillWithMarker(NXmlElement& element) {
  element.SetName("marker");
  element.SetAttribute(NXmlKey("kept"), NVariant(int32_t{1}));
  element.AddSubItem("child").GetValue() = NVariant(NString("value"));
}

// Loads the stream into an element that held the marker; false, with the
// marker checked, when the load failed.
bool LoadOverMarker(NXmlElement& document, NStream& stream) {
  FillWithMarker(document);
  try {
    document.Load(stream);
  } catch (const NException&) {
    NXmlElement marker;
    FillWithMarker(marker);
    if (document.Compare(marker) != 0) std::abort(); // a failed load changed the element
    return false;
  }
  Walk(document);
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShortReadStream pieces(data, static_cast<int64_t>(size), static_cast<uint32_t>(size));
  NXmlElement fromPieces;
  LoadOverMarker(fromPieces, pieces);

  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NXmlElement document;
  if (!LoadOverMarker(document, stream)) return 0;
  const bool checkEqual = SurvivesNBX(document) && EqualsItself(document);
  SaveAndLoadBack(document, checkEqual, [&](NStream& out) { document.SaveNBX(out, false); });
  SaveAndLoadBack(document, checkEqual, [&](NStream& out) { document.SaveNBX(out, true); });
  SaveAndLoadBack(document, checkEqual, [&](NStream& out) {
    const NBuffer text = document.SaveToText().ToUtf8(false);
    out.Write(text.GetData(), text.GetSize());
  });
  return 0;
}
