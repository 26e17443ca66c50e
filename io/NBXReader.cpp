/*
 * Turns NBX bytes, a flat run of one-byte commands and their operands, into a tree of elements.
 * ReadNBX checks the signature, gathers the rest of the stream into one buffer and hands it to
 * ParseNBX, which moves a position from command to command. Names and values are read by calls
 * that take a position and return the one after what they read, so that number is the parser's
 * whole cursor. Malformed input leaves as an exception, with the elements read so far still in the
 * tree.
 */
#include "io/NBXReader.h"

#include <cstring>
#include <new>

#include "core/NBuffer.h"
#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"
#include "text/NUtf8.h"

namespace {

constexpr int64_t kReadBlock = 65536;

// Well-formed UTF-8: every lead byte followed by the continuation bytes it
// announces, no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(const uint8_t* bytes, int64_t size) {
  int64_t i = 0;
  while (i < size) {
    const uint8_t lead = bytes[i++];
    if (lead < 0x80) continue;
    int32_t more;
    uint8_t low = 0x80, high = 0xBF; // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test stands first so that bytes[i] is not read past the end. For E2 82 AC, i is 1
    // here and two bytes are left: 82 lies in the range, AC passes the loop, and i becomes 3.
    if (size - i < more || bytes[i] < low || bytes[i] > high) return false;
    for (int32_t k = 1; k < more; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += more;
  }
  return true;
}

bool HasSpace(const NString& name) {
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.UnitAt(i) == u' ') return true;
  return false;
}

[[noreturn]] void RaiseCommandError() {
  NException::Raise("Incorrect NBX command identifier.");
}

} // namespace

int64_t NBXReader::GetStringLength(int64_t position) const {
  if (position < 0 || position >= mSize) NException::Raise("Invalid buffer GetStringLength call.");
  const void* zero = std::memchr(mData + position, 0, static_cast<size_t>(mSize - position));
  if (zero == nullptr) NException::Raise("Not a terminated string for GetStringLength.");
  return static_cast<const uint8_t*>(zero) - (mData + position);
}

// The end itself is a valid position for zero bytes: with a size of 10, position 10 and count 0
// pass, while position 8 and count 3 raise because only 2 bytes remain.
void NBXReader::CheckRange(int64_t position, int64_t count) const {
  // Written so that no sum can overflow.
  if (position < 0 || count < 0 || position > mSize || count > mSize - position)
    NException::Raise("Data range not available.");
}

uint8_t NBXReader::ByteAt(int64_t position) const {
  CheckRange(position, 1);
  return mData[position];
}

void NBXReader::Copy(int64_t position, void* out, int64_t count) const {
  CheckRange(position, count);
  if (count > 0) std::memcpy(out, mData + position, static_cast<size_t>(count));
}

NString NBXReader::WidenBytes(int64_t position, int64_t count) const {
  CheckRange(position, count);
  NString text;
  if (count == 0) return text;
  if (count > INT32_MAX) throw std::bad_alloc(); // no text holds that many units
  const int32_t n = static_cast<int32_t>(count);
  char16_t* units = text.Extend(n);
  for (int32_t i = 0; i < n; ++i)
    units[i] = mData[position + i];
  return text;
}

int64_t NBXReader::ReadName(int64_t position, NString& name) const {
  // This also checks position, so both decoders get a range inside the data. For "ab" and its zero
  // byte at position 5, the length is 2 and the result 8.
  const int64_t length = GetStringLength(position);
  name = IsValidUtf8(mData + position, length) ? DecodeUtf8(mData + position, length)
                                               : WidenBytes(position, length);
  return position + length + 1;
}

// ---------------------------------------------------------------------------
// Documents

void NXmlElement::ReadNBX(NStream& stream) {
  // The old content goes before the signature is tested, so a failed read loses it; Load avoids
  // that by parsing into a local element first.
  Clear();
  uint32_t signature = 0;
  if (stream.Read(&signature, sizeof signature) != sizeof signature ||
      signature != NBXReader::kSignature)
    NException::Raise("Not an NBX file.");
  NMemoryStream rest;
  NBuffer block;
  block.Resize(kReadBlock);
  for (;;) {
    const int64_t got = stream.Read(block.GetData(), kReadBlock);
    if (got > 0) rest.Write(block.GetData(), got);
    // A read shorter than a block is taken as the end of the stream.
    if (got < kReadBlock) break;
  }
  NBuffer data;
  rest.DetachBuffer(data);
  ParseNBX(data, 0);
}

void NXmlElement::ParseNBX(const NBuffer& data, int64_t offset) {
  const NBXReader reader(data.GetData(), data.GetSize());
  // Null until the first 'X', which names this element instead of adding one. For X a, X b, /, ~
  // the values are this, the new child b, this again, and then the return.
  NXmlElement* current = nullptr;
  int64_t position = offset;
  NString name;
  for (;;) {
    const uint8_t command = reader.ByteAt(position++);
    if (command == 'X') {
      position = reader.ReadName(position, name);
      if (current == nullptr) {
        SetName(name);
        current = this;
      } else {
        current = &current->AddSubItem(name);
      }
      continue;
    }
    if (current == nullptr) RaiseCommandError(); // nothing comes before the root
    switch (command) {
    case 'A': {
      position = reader.ReadName(position, name);
      if (HasSpace(name)) name.RemoveWhitespace();
      NVariant value;
      position = value.ReadNBX(reader, position);
      current->mAttributes.Append(NXmlAttribute::Create(NXmlKey(name), value));
      break;
    }
    case 'V':
      position = current->mValue.ReadNBX(reader, position);
      break;
    case '/':
      // Only '~' closes the root, so current never moves up to a parent outside this document.
      if (current == this) NException::Raise("Incorrect NBX ending.");
      current = current->mParent;
      break;
    case '~':
      // Each child must have been closed by its own '/'. Bytes after '~' are not looked at.
      if (current != this) NException::Raise("Unexpected NBX end.");
      return;
    default:
      RaiseCommandError();
    }
  }
}
