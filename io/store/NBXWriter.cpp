#include "io/store/NBXWriter.h"

#include <cstring>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "io/store/NBXReader.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"

NBXWriter::NBXWriter(NStream& target) : mTarget(target), mBlock(new uint8_t[kBlockSize]) {
  const uint32_t signature = NBXReader::kSignature;
  std::memcpy(mBlock.get(), &signature, sizeof signature);
  mPosition = sizeof signature;
}

void NBXWriter::WriteBlock() {
  if (mPosition > 0) mTarget.Write(mBlock.get(), mPosition);
  mPosition = 0;
}

void NBXWriter::PutFixed(const void* data, int32_t size) {
  if (mPosition + size >= mCapacity) WriteBlock();
  std::memcpy(mBlock.get() + mPosition, data, static_cast<size_t>(size));
  mPosition += size;
}

void NBXWriter::PutBytes(const void* data, int64_t size) {
  if (size <= 0) return;
  if (mPosition + size < mCapacity) {
    std::memcpy(mBlock.get() + mPosition, data, static_cast<size_t>(size));
    mPosition += static_cast<int32_t>(size);
    return;
  }
  WriteBlock();
  mTarget.Write(data, size);
}

namespace {

// Whether a unit of text is a surrogate without its other half.
bool HasUnpairedSurrogate(const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit < 0xD800 || unit > 0xDFFF) continue;
    const bool paired =
        unit <= 0xDBFF && i + 1 < text.Length() && (text.UnitAt(i + 1) & 0xFC00) == 0xDC00;
    if (!paired) return true;
    ++i;
  }
  return false;
}

} // namespace

// Names end at their zero byte, so a name holding U+0000 would read back as
// another name, and UTF-8 has no form for an unpaired surrogate: such a
// document is refused before it is written.
void NBXWriter::PutName(const NString& name) {
  if (PutAsciiName(name)) return;
  const NBuffer bytes = name.ToUtf8(false);
  const int64_t size = bytes.GetSize();
  if (size > 0 && std::memchr(bytes.GetData(), 0, static_cast<size_t>(size)) != nullptr)
    NException::Raise("A name holding a zero character cannot be stored as NBX.");
  if (HasUnpairedSurrogate(name))
    NException::Raise("A name holding an unpaired surrogate cannot be stored as NBX.");
  PutBytes(bytes.GetData(), size);
  PutByte(0);
}

void NBXWriter::PutName(const NShortString& name) {
  if (!PutAsciiName(name)) PutName(NString(name));
}

// The bytes UTF-8 gives such a name, written as PutBytes and PutByte would.
template <int Room>
bool NBXWriter::PutAsciiName(const NStringBase<Room>& name) {
  const int32_t length = name.Length();
  if (mPosition + length + 1 >= mCapacity) return false;
  uint8_t* out = mBlock.get() + mPosition;
  const bool plain = name.VisitUnits([&](const auto* units) {
    for (int32_t i = 0; i < length; ++i) {
      const char16_t unit = static_cast<char16_t>(units[i]); // a literal's 128-255 lands above
      if (unit == 0 || unit >= 0x80) return false;
      out[i] = static_cast<uint8_t>(unit);
    }
    return true;
  });
  if (!plain) return false;
  out[length] = 0;
  mPosition += length + 1;
  return true;
}

void NBXWriter::Finish() {
  WriteBlock();
}

namespace {

void WriteElementHead(const NXmlElement& element, NBXWriter& writer) {
  writer.PutByte('X');
  writer.PutName(element.GetName());
  for (const NXmlAttribute* node = element.GetAttributes().First(); node; node = node->Next()) {
    writer.PutByte('A');
    writer.PutName(node->GetKey().GetName());
    node->GetValue().WriteNBX(writer);
  }
  if (!element.GetValue().IsEmpty()) {
    writer.PutByte('V');
    element.GetValue().WriteNBX(writer);
  }
}

} // namespace

// Walks the subtree through the parent links, so any depth is written with
// constant stack use; a tree nested deeper than a reader takes is refused.
void NXmlElement::WriteNBX(NBXWriter& writer, int32_t depth) const {
  const NXmlElement* element = this;
  int32_t level = depth;
  for (;;) {
    WriteElementHead(*element, writer);
    if (const NXmlElement* first = element->mSubItems.First()) {
      if (++level >= NXmlParser::kMaxDepth)
        NException::Raise("The elements are nested too deeply for an NBX file.");
      element = first;
      continue;
    }
    // Close every element whose sub-items are all written.
    while (element != this && element->Next() == nullptr) {
      writer.PutByte('/');
      element = element->mParent;
      --level;
    }
    if (element == this) break;
    writer.PutByte('/');
    element = element->Next();
  }
  writer.PutByte(depth == 0 ? '~' : '/');
}
