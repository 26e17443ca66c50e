#include "io/store/NBXReader.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKeyStore.h"
#include "io/xml/NXmlParser.h"
#include "text/strings/NUtf8.h"

namespace {

constexpr int64_t kReadBlock = 65536;

// Well-formed UTF-8: every lead byte followed by the continuation bytes it
// announces, no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(const uint8_t* bytes, int64_t size) {
  int64_t i = 0;
  while (i < size) {
    const NUtf8Lead lead = Utf8LeadOf(bytes[i++], NUtf8Form::kStandard);
    if (lead.continuations < 0 || size - i < lead.continuations) return false;
    if (lead.continuations == 0) continue;
    if (bytes[i] < lead.low || bytes[i] > lead.high) return false;
    for (int32_t k = 1; k < lead.continuations; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += lead.continuations;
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

int64_t NBXReader::SearchStringEnd(int64_t position) const {
  if (position < 0 || position >= mSize) NException::Raise("Invalid buffer GetStringLength call.");
  const void* zero = std::memchr(mData + position, 0, static_cast<size_t>(mSize - position));
  if (zero == nullptr) NException::Raise("Not a terminated string for GetStringLength.");
  return static_cast<const uint8_t*>(zero) - (mData + position);
}

void NBXReader::RaiseRangeError() {
  NException::Raise("Data range not available.");
}

void NBXReader::Copy(int64_t position, void* out, int64_t count) const {
  CheckRange(position, count);
  if (count > 0) std::memcpy(out, mData + position, static_cast<size_t>(count));
}

int64_t NBXReader::ReadName(int64_t position, NString& name) const {
  const int64_t length = GetStringLength(position);
  if (IsValidUtf8(mData + position, length))
    name = DecodeUtf8(mData + position, length);
  else
    WidenBytes(position, length, name);
  return position + length + 1;
}

// ---------------------------------------------------------------------------
// Documents

namespace {

// Recently read names by their bytes. A document repeats few distinct names
// many times, so each is decoded, and an attribute's key hashed, once. Names
// are told apart by their exact bytes: names that differ only in case or
// accents stay distinct.
class NameCache {
public:
  explicit NameCache(const NBXReader& reader)
      : mReader(reader), mProbes(std::make_unique<Probe[]>(kSlots)),
        mEntries(std::make_unique<Entry[]>(kSlots)) {}

  // The element name at position; sets position behind its zero byte.
  const NString& ElementName(int64_t& position) { return Find(position).name; }
  // The attribute key at position, spaces taken out, the key store's copy
  // where it has one; sets position likewise.
  const NXmlKey& AttributeKey(int64_t& position) {
    Entry& entry = Find(position);
    if (!entry.hasKey) {
      NString name = entry.name;
      if (HasSpace(name)) name.RemoveWhitespace();
      entry.key = NXmlKey(name);
      entry.storedKey = NXmlKeyStore::Find(entry.key);
      entry.hasKey = true;
    }
    return entry.storedKey != nullptr ? *entry.storedKey : entry.key;
  }

private:
  // More than the distinct names of a large settings document.
  static constexpr uint32_t kSlots = 256;
  static constexpr uint32_t kProbes = 8;

  // What a look-up compares, apart from the decoded names, so that probing
  // reads a few small records: the first kNearBytes bytes of the name as two
  // words, the bytes from its end on cleared, and its length; the bytes of a
  // longer name after those are compared where they lie.
  struct Probe {
    uint64_t head[2] = {0, 0};
    int64_t length = -1;
    const uint8_t* bytes = nullptr; // inside the document, which outlives the cache
    // The bytes of a short name and its zero byte, the words of head cover.
    uint64_t withZero[2] = {0, 0};
    uint32_t follower = kSlots; // the slot of the name read after this one, last time
  };
  struct Entry {
    NString name;
    NXmlKey key;
    const NXmlKey* storedKey = nullptr;
    bool hasKey = false;
  };

  // The low count bytes of a word set, count clipped to 0..8.
  static uint64_t LowBytes(int64_t count) {
    if (count <= 0) return 0;
    return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
  }

  Probe ProbeOf(int64_t position, int64_t length) const {
    Probe name;
    name.length = length;
    name.bytes = mReader.GetData() + position;
    name.withZero[0] = LowBytes(length + 1);
    name.withZero[1] = LowBytes(length + 1 - 8);
    if (mReader.GetSize() - position >= NBXReader::kNearBytes) {
      name.head[0] = mReader.WordAt(position) & LowBytes(length);
      name.head[1] = mReader.WordAt(position + 8) & LowBytes(length - 8);
    } else {
      // Near the end of the data: only the name's own bytes are read.
      std::memcpy(name.head, name.bytes, static_cast<size_t>(length));
    }
    return name;
  }

  static uint32_t HashOf(const Probe& name) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const uint64_t mixed = (name.head[0] ^ (name.head[1] * kMix) ^ name.length) * kMix;
    return static_cast<uint32_t>(mixed >> 32);
  }

  static bool Holds(const Probe& probe, const Probe& name) {
    if (probe.length != name.length || probe.head[0] != name.head[0] ||
        probe.head[1] != name.head[1])
      return false;
    for (int64_t i = NBXReader::kNearBytes; i < name.length; ++i)
      if (probe.bytes[i] != name.bytes[i]) return false;
    return true;
  }

  // True when the name at position is probe's, its zero byte included. Only
  // short names well before the end of the data are compared here.
  bool IsAt(const Probe& probe, int64_t position) const {
    if (probe.length >= NBXReader::kNearBytes ||
        mReader.GetSize() - position < NBXReader::kNearBytes)
      return false;
    return (mReader.WordAt(position) & probe.withZero[0]) == probe.head[0] &&
           (mReader.WordAt(position + 8) & probe.withZero[1]) == probe.head[1];
  }

  Entry& Find(int64_t& position) {
    const uint32_t slot = FindSlot(position);
    if (mLast < kSlots) mProbes[mLast].follower = slot;
    mLast = slot;
    return mEntries[slot];
  }

  // A document names its items in the same order again and again, so the
  // name that followed the last one before is tried first. Else a name is
  // looked for in the few slots from its hash on and goes into the first
  // free one; when none is free it replaces the one at its hash.
  uint32_t FindSlot(int64_t& position) {
    if (mLast < kSlots) {
      const uint32_t guess = mProbes[mLast].follower;
      if (guess < kSlots && IsAt(mProbes[guess], position)) {
        position += mProbes[guess].length + 1;
        return guess;
      }
    }
    const int64_t length = mReader.GetStringLength(position);
    const Probe name = ProbeOf(position, length);
    position += length + 1;
    const uint32_t h = HashOf(name);
    for (uint32_t probe = 0; probe < kProbes; ++probe) {
      const uint32_t slot = (h + probe) % kSlots;
      if (Holds(mProbes[slot], name)) return slot;
      if (mProbes[slot].length < 0) return Fill(slot, name);
    }
    return Fill(h % kSlots, name);
  }

  uint32_t Fill(uint32_t slot, const Probe& name) {
    Entry& entry = mEntries[slot];
    mReader.ReadName(name.bytes - mReader.GetData(), entry.name);
    mProbes[slot] = name;
    entry.hasKey = false;
    return slot;
  }

  const NBXReader& mReader;
  std::unique_ptr<Probe[]> mProbes;
  std::unique_ptr<Entry[]> mEntries;
  uint32_t mLast = kSlots; // the slot of the name read last; kSlots before the first
};

// Appends an attribute whose value is read straight into its node.
int64_t ReadAttribute(NXmlElement& element, const NXmlKey& key, const NBXReader& reader,
                      int64_t position, NPoolTake& nodes) {
  NXmlAttribute* node = NXmlAttribute::Create(key, nodes);
  try {
    position = node->GetValue().ReadNBX(reader, position);
  } catch (...) {
    NXmlAttribute::Destroy(node);
    throw;
  }
  element.GetAttributes().Append(node);
  return position;
}

// The tree of the commands from position on, with root as the root. It is
// nested no deeper than a text document may be, which bounds the recursive
// walks of a loaded tree.
void BuildTree(NXmlElement& root, const NBXReader& reader, int64_t position) {
  NameCache names(reader);
  NPoolTake attributeNodes(GetAttributeNodePool());
  NXmlElement* current = nullptr;
  int32_t depth = 0;
  for (;;) {
    const uint8_t command = reader.ByteAt(position++);
    if (command == 'X') {
      const NString& name = names.ElementName(position);
      if (current == nullptr) {
        root.SetName(name);
        current = &root;
      } else {
        if (++depth >= NXmlParser::kMaxDepth) NException::Raise("Error parsing a NBX file.");
        current = &current->AddSubItem(name);
      }
      continue;
    }
    if (current == nullptr) RaiseCommandError(); // nothing comes before the root
    switch (command) {
    case 'A': {
      const NXmlKey& key = names.AttributeKey(position);
      position = ReadAttribute(*current, key, reader, position, attributeNodes);
      break;
    }
    case 'V':
      position = current->GetValue().ReadNBX(reader, position);
      break;
    case '/':
      if (current == &root) NException::Raise("Incorrect NBX ending.");
      current = current->GetParent();
      --depth;
      break;
    case '~':
      if (current != &root) NException::Raise("Unexpected NBX end.");
      return;
    default:
      RaiseCommandError();
    }
  }
}

// The rest of a stream that is not in memory, read in blocks of kReadBlock
// bytes straight into one growing buffer; a short block ends it.
class StreamRest {
public:
  explicit StreamRest(NStream& stream) {
    for (;;) {
      if (mCapacity - mSize < kReadBlock) Grow();
      const int64_t got = stream.Read(mBytes.get() + mSize, kReadBlock);
      if (got > 0) mSize += got;
      if (got < kReadBlock) break;
    }
  }
  const uint8_t* GetData() const { return mBytes.get(); }
  int64_t GetSize() const { return mSize; }

private:
  void Grow() {
    const int64_t capacity = mCapacity * 2 + kReadBlock;
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (mSize > 0) std::memcpy(grown.get(), mBytes.get(), static_cast<size_t>(mSize));
    mBytes = std::move(grown);
    mCapacity = capacity;
  }

  std::unique_ptr<uint8_t[]> mBytes;
  int64_t mCapacity = 0;
  int64_t mSize = 0;
};

} // namespace

void NXmlElement::ReadNBX(NStream& stream) {
  uint32_t signature = 0;
  if (stream.Read(&signature, sizeof signature) != sizeof signature ||
      signature != NBXReader::kSignature)
    NException::Raise("Not an NBX file.");
  // Read into a fresh root, so that a failed read leaves this tree whole.
  NXmlElement document;
  if (auto* memory = dynamic_cast<NMemoryStream*>(&stream)) {
    // Parsed where the bytes lie; the stream ends up read to its end, as by
    // the block reads.
    const int64_t position = memory->GetPosition();
    const int64_t size = memory->GetSize();
    memory->Seek(size, NStream::kFromStart);
    BuildTree(document, NBXReader(memory->GetData() + position, size - position), 0);
  } else {
    const StreamRest rest(stream);
    BuildTree(document, NBXReader(rest.GetData(), rest.GetSize()), 0);
  }
  TakeContentOf(document);
}

void NXmlElement::ParseNBX(const NBuffer& data, int64_t offset) {
  BuildTree(*this, NBXReader(data.GetData(), data.GetSize()), offset);
}
