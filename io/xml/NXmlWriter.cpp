/*
 * Writes an element tree as UTF-8 XML text, gathering the bytes in one block before they go to the
 * target stream. The walk enters an element, goes through its sub-items and leaves it, and the
 * layout flag set when the walk starts decides about tabs and line ends on both sides. Output
 * tries a direct copy of ASCII units into the block first and falls back to slower encoding.
 * Finishing comes last, as it flushes what the block still holds.
 */
#include "io/xml/NXmlWriter.h"

#include <type_traits>

#include "core/containers/NException.h"
#include "io/xml/NXmlParser.h"
#include "io/streams/NZlibStream.h"
#include "text/strings/NUtf8.h"

namespace {

constexpr char kTooDeep[] = "The elements are nested too deeply for an XML file.";

// Attributes do not count: an element with nothing else gets a self-closing tag.
bool HasContent(const NXmlElement& element) {
  return !element.GetSubItems().IsEmpty() || !element.GetValue().IsEmpty();
}

} // namespace

NXmlWriter::NXmlWriter(NStream& target)
    : mBlock(new uint8_t[kBlockSize]), mCodec(NTextCodec::Get("utf-8")) {
  mWriter.stream = &target;
  mWriter.buffer = mBlock.get();
  mWriter.bufferSize = kBlockSize;
  mCoder.BuildFastTable();
  // Caches the coder's answer for each ASCII unit, so PutPlainUnits can test a unit with one array
  // load.
  for (char16_t unit = 0; unit < 128; ++unit)
    mKeptAscii[unit] = mCoder.Keeps(unit);
}

void NXmlWriter::WriteDeclaration() {
  Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  EndLine();
}

void NXmlWriter::WriteIndented(const NXmlElement& root) {
  mCompact = false;
  Walk(root);
}

void NXmlWriter::WriteCompact(const NXmlElement& root) {
  mCompact = true;
  Walk(root);
}

void NXmlWriter::Finish() {
  mWriter.Flush();
}

// Walks the tree through the parent links, so any depth is written with
// constant stack use.
void NXmlWriter::Walk(const NXmlElement& root) {
  // For a root with two empty sub-items, the calls are Enter(root, 0), Enter(first, 1),
  // Enter(second, 1), Leave(root, 0). An element that Enter closed itself gets no Leave.
  const NXmlElement* element = &root;
  int32_t depth = 0;
  for (;;) {
    const bool open = Enter(*element, depth);
    if (open && element->GetSubItems().First() != nullptr) {
      element = element->GetSubItems().First();
      // The parser refuses what is nested deeper, so such a text could not be
      // loaded back; a file save then leaves the old file as it was.
      if (++depth >= NXmlParser::kMaxDepth) NException::Raise(kTooDeep);
      continue;
    }
    if (open) Leave(*element, depth);
    // The root is tested before its Next, because it may be a sub-item of a larger tree whose
    // siblings must not be written.
    while (element != &root && element->Next() == nullptr) {
      element = element->GetParent();
      --depth;
      Leave(*element, depth);
    }
    if (element == &root) return;
    element = element->Next();
  }
}

bool NXmlWriter::Enter(const NXmlElement& element, int32_t depth) {
  if (mCompact && element.GetName().IsEmpty())
    NException::Raise("XML entity cannot have empty name.");
  if (!mCompact) PutTabs(Indent(depth));
  PutOpeningTag(element);
  if (!HasContent(element)) {
    Put("/>");
    // Compact output ends a line only after the root and its direct sub-items; everything deeper
    // runs on without a break.
    if (!mCompact || depth <= 1) EndLine();
    return false;
  }
  Put(">");
  // Encoded before wrapping, so the line width counts the units of entities too.
  const NString value = Encoded(element.GetValue());
  if (mCompact) {
    Put(value);
  } else {
    EndLine();
    if (!value.IsEmpty()) PutWrapped(value, Indent(depth) + 1);
  }
  return true;
}

void NXmlWriter::Leave(const NXmlElement& element, int32_t depth) {
  if (!mCompact) PutTabs(Indent(depth));
  Put("</");
  Put(element.GetName());
  Put(">");
  if (!mCompact || depth <= 1) EndLine();
}

void NXmlWriter::PutOpeningTag(const NXmlElement& element) {
  Put("<");
  Put(element.GetName());
  for (const NXmlAttribute* node = element.GetAttributes().First(); node; node = node->Next()) {
    Put(" ");
    PutName(node->GetKey().GetName());
    Put("=\"");
    PutValue(node->GetValue());
    Put("\"");
  }
}

// Lines of at least kLineWidth units, each broken at the first space from
// there on; that space is dropped.
void NXmlWriter::PutWrapped(const NString& text, int32_t tabs) {
  // If kLineWidth were 10, "aaaa bbbb cccc dddd" would break at the space at index 14, giving
  // "aaaa bbbb cccc" and "dddd". Without a space from the width on, the whole rest stays on one
  // line.
  const int32_t length = text.Length();
  int32_t start = 0;
  while (start < length) {
    int32_t end = length;
    if (length > start + kLineWidth) {
      for (int32_t i = start + kLineWidth; i < length; ++i) {
        if (text.UnitAt(i) == u' ') {
          end = i;
          break;
        }
      }
    }
    PutTabs(tabs);
    Put(text.Mid(start, end - start));
    EndLine();
    start = end + 1;
  }
}

template <int Room>
bool NXmlWriter::PutPlainAscii(const NStringBase<Room>& text, bool entities) {
  return text.VisitUnits(
      [&](const auto* units) { return PutPlainUnits(units, text.Length(), entities); });
}

template <class Unit>
bool NXmlWriter::PutPlainUnits(const Unit* units, int32_t length, bool entities) {
  // One byte per unit is enough room, as a unit from 0x80 up ends the attempt.
  if (!MakeRoom(length)) return false;
  uint8_t* out = mWriter.buffer + mWriter.count;
  for (int32_t i = 0; i < length; ++i) {
    // A literal's bytes 128-255 land above 0x80 as well.
    const auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
    if (unit >= 0x80 || (entities && !mKeptAscii[unit])) return false;
    out[i] = static_cast<uint8_t>(unit);
  }
  // The count moves only after the last unit passed. On false, the bytes already copied lie beyond
  // the count and get overwritten, so the caller can start the same text again.
  mWriter.count += length;
  return true;
}

// The UTF-8 codec's bytes, encoded straight into the block where they fit.
void NXmlWriter::Put(const NString& text) {
  if (PutPlainAscii(text, false)) return;
  // Room is asked for the longest possible encoding, since EncodeUtf8 is given no limit; the codec
  // takes texts that may not fit.
  if (!MakeRoom(Utf8EncodedBound(text.Length()))) {
    mCodec->Write(mWriter, text);
    return;
  }
  mWriter.count += static_cast<int32_t>(EncodeUtf8(text, mWriter.buffer + mWriter.count));
}

void NXmlWriter::PutName(const NShortString& name) {
  if (!PutPlainAscii(name, false)) Put(NString(name));
}

// Numbers and plain texts go into the block without a text copy between.
void NXmlWriter::PutValue(const NVariant& value) {
  char number[NString::kMaxNumberChars];
  const int32_t length = value.PrintNumber(number);
  // A negative length means the value was not printed as a number; a number that finds no room
  // falls through to the text path.
  if (length >= 0 && PutPlainUnits(number, length, true)) return;
  if (value.GetType() == NVariant::kText && PutPlainAscii(value.GetStoredText(), true)) return;
  const NString text = value.ToString();
  if (!PutPlainAscii(text, true)) Put(mCoder.Encode(text));
}

// A block too small for the bytes: one at a time, as the text writer sends them.
void NXmlWriter::PutEachByte(const char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    mWriter.PutByte(static_cast<uint8_t>(bytes[i]));
}

void NXmlWriter::PutTabs(int32_t count) {
  static constexpr char kTabs[kMaxIndent + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                                                "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  // With 32 tabs in the literal, a count of 70 goes out as 32, 32 and 6.
  for (int32_t left = count; left > 0; left -= kMaxIndent)
    PutBytes(kTabs, static_cast<size_t>(left < kMaxIndent ? left : kMaxIndent));
}

// ---------------------------------------------------------------------------

void NXmlElement::WriteXML(NStream& target, bool compress, bool compact) const {
  if (compress) {
    NZlibStream deflater;
    deflater.Attach(&target, true, NCompressingStream::kBestQuality);
    // Compressed output is compact whatever the caller passed. The inner call flushes its own
    // block into the deflater before the deflater is finished, which zlib needs to emit the data
    // it still holds.
    WriteXML(deflater, false, true);
    deflater.Finish();
    deflater.Flush();
    deflater.Close();
    return;
  }
  NXmlWriter writer(target);
  writer.WriteDeclaration();
  if (compact)
    writer.WriteCompact(*this);
  else
    writer.WriteIndented(*this);
  writer.Finish();
}
