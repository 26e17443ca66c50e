#include "io/resources/NResourceLibrary.h"

#include <memory>
#include <utility>

#include "core/containers/NException.h"
#include "io/streams/NFileStream.h"
#include "io/xml/NXmlKey.h"
#include "text/format/NFormat.h"

namespace {

int32_t ReadWord(NStream& source) {
  return static_cast<int32_t>(NStream::ReadLittleEndian(source, 4));
}

void WriteWord(NStream& target, int64_t word) {
  NStream::WriteLittleEndian(target, static_cast<uint32_t>(word), 4);
}

// Exactly count bytes of source into an owned block that grows only as the
// bytes arrive, so a size word larger than the stream costs no allocation.
void ReadBlock(NStream& source, int32_t count, NMemoryStream& block) {
  if (NStream::CopyTo(source, block, count) != count) NResourceLibrary::RaiseCorrupt();
  block.Seek(0, NStream::kFromStart);
}

} // namespace

void NResourceLibrary::RaiseCorrupt() {
  NException::Raise("Resource library file is corrupt.", kNExceptionGeneral);
}

NResourceLibrary::Resource::Resource(const NString& name, uint8_t* bytes, int32_t size,
                                     bool compressed, NXmlElement& element)
    : mName(name), mCompressed(compressed), mElement(&element) {
  mBytes.Attach(bytes, size);
}

NStream& NResourceLibrary::Resource::GetStream() {
  Rewind();
  if (!mCompressed) return mBytes;
  mInflater.Attach(&mBytes, false, NCompressingStream::kBestQuality);
  return mInflater;
}

NMemoryStream& NResourceLibrary::Resource::GetMemoryStream() {
  if (mCompressed)
    NException::Raise("Attempt to attach compressed resource using memory-stream.",
                      kNExceptionGeneral);
  Rewind();
  return mBytes;
}

NResourceLibrary::Header NResourceLibrary::ReadHeader(NStream& source) {
  ReadWord(source); // reserved
  Header header;
  header.indexSize = ReadWord(source);
  header.dataSize = ReadWord(source);
  if (header.indexSize < 0 || header.dataSize < 0) RaiseCorrupt();
  return header;
}

void NResourceLibrary::Load(NStream& source) {
  NResourceLibrary loaded;
  const Header header = ReadHeader(source);
  NMemoryStream index;
  ReadBlock(source, header.indexSize, index);
  loaded.NXmlElement::Load(index);
  NMemoryStream data;
  ReadBlock(source, header.dataSize, data);
  data.DetachBuffer(loaded.mData);
  loaded.BuildResources();
  TakeLibraryOf(loaded);
}

void NResourceLibrary::LoadFile(const NString& path) {
  NFileStream file(path, NFileStream::kRead);
  Load(file);
}

void NResourceLibrary::LoadFromMemory(NMemoryStream& source) {
  NResourceLibrary loaded;
  const Header header = ReadHeader(source);
  const int64_t available = source.GetSize() - source.GetPosition();
  if (header.indexSize > available || header.dataSize > available - header.indexSize)
    RaiseCorrupt();
  NMemoryStream index;
  index.Attach(source.GetData() + source.GetPosition(), header.indexSize);
  loaded.NXmlElement::Load(index);
  source.Seek(header.indexSize, NStream::kFromCurrent);
  loaded.mData.Attach(source.GetData() + source.GetPosition(), header.dataSize);
  loaded.BuildResources();
  TakeLibraryOf(loaded);
}

void NResourceLibrary::LoadFromMemory(const void* data, int32_t size) {
  NMemoryStream source;
  source.Attach(const_cast<void*>(data), size); // only read
  LoadFromMemory(source);
}

bool NResourceLibrary::IsLoaded() const {
  return !GetAttributes().IsEmpty() || !GetSubItems().IsEmpty();
}

void NResourceLibrary::BuildResources() {
  static const NXmlKey kId("id");
  static const NXmlKey kOffset("offset");
  static const NXmlKey kSize("size");
  static const NXmlKey kCompressed("compressed");
  NXmlSubItemIterator it;
  for (it.Begin(GetOrAddSubItem("resources"), "resource"); it.NextPrefix();) {
    NXmlElement& entry = *it.Current();
    NString name;
    entry.GetRequiredAttribute(kId).ToText(name);
    const bool compressed =
        entry.HasAttribute(kCompressed) && static_cast<uint8_t>(entry.GetAttribute().ToInt()) != 0;
    const int32_t size = entry.GetRequiredAttribute(kSize).ToInt();
    const int32_t offset = entry.GetRequiredAttribute(kOffset).ToInt();
    // 64-bit sums: offset + size cannot wrap.
    if (offset < 0 || size < 0 || int64_t{offset} + size > mData.GetSize()) RaiseCorrupt();
    auto resource =
        std::make_unique<Resource>(name, mData.GetData() + offset, size, compressed, entry);
    mResources.Add(resource.get()); // may raise; the entry is still ours then
    resource.release();
  }
}

void NResourceLibrary::Save(NStream& target) const {
  NMemoryStream index;
  SaveNBX(index, true);
  WriteWord(target, 0);
  WriteWord(target, index.GetSize());
  WriteWord(target, mData.GetSize());
  target.Write(index.GetData(), index.GetSize());
  target.Write(mData.GetData(), mData.GetSize());
}

void NResourceLibrary::ClearResources() {
  mResources.Clear();
}

void NResourceLibrary::Clear() {
  ClearResources();
  NXmlElement::Clear();
  mData.Clear();
}

void NResourceLibrary::TakeLibraryOf(NResourceLibrary& loaded) {
  TakeContentOf(loaded); // fails, if at all, before it changes anything
  mResources = std::move(loaded.mResources);
  mData = std::move(loaded.mData);
}

NResourceLibrary::Resource* NResourceLibrary::FindEntry(const NString& name) {
  for (int32_t i = 0; i < mResources.Count(); ++i)
    if (CompareNamesNoCase(mResources[i]->GetName(), name) == 0) return mResources[i];
  return nullptr;
}

NResourceLibrary::Resource& NResourceLibrary::FindResource(const NString& name) {
  Resource* resource = FindEntry(name);
  if (resource == nullptr)
    throw NException::NExceptionFormatted(
        NString(), NFormat("Cannot find requested resource ({0}).").Arg(name), kNExceptionGeneral);
  resource->Rewind();
  return *resource;
}

bool NResourceLibrary::HasResource(const NString& name) {
  return FindEntry(name) != nullptr;
}
