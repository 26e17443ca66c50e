#pragma once
// Named byte blocks packed into one file or one block of memory, with an XML
// index that says where each block lies. The library object is itself the
// root element of its index document.
//
// Layout (little-endian int32 words, no padding):
//   0: reserved (0)   4: I, index size   8: D, data size
//   12: index document (I bytes)   12 + I: data block (D bytes)
// The index root holds a sub-item "resources"; each of its sub-items whose
// name begins with "resource" (any case) is one entry with the attributes
// "id" (name), "offset" and "size" (a window of the data block) and an
// optional "compressed" (nonzero: the window is a zlib stream).
//
// Not synchronised: an entry's streams carry read positions, so one resource
// is read by one thread at a time.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NBuffer.h"
#include "core/module/NFrameworkState.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "io/streams/NZlibStream.h"
#include "text/strings/NString.h"

class NResourceLibrary : public NXmlElement, public NFrameworkResourceLibrary {
public:
  // One entry of the index: a borrowed window of the library's data block.
  class Resource {
  public:
    // The window is size bytes at bytes, which belong to the library.
    Resource(const NString& name, uint8_t* bytes, int32_t size, bool compressed,
             NXmlElement& element);
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    const NString& GetName() const { return mName; }
    bool IsCompressed() const { return mCompressed; }
    // The entry's element in the index, for further attributes.
    NXmlElement& GetElement() const { return *mElement; }

    // The content from its first byte: the rewound window, or for a
    // compressed entry the inflater restarted on it.
    NStream& GetStream();
    // The rewound window; a compressed entry raises "Attempt to attach
    // compressed resource using memory-stream." (code 0).
    NMemoryStream& GetMemoryStream();

  private:
    friend class NResourceLibrary;

    void Rewind() { mBytes.Seek(0, NStream::kFromStart); }

    NString mName;
    NMemoryStream mBytes;
    NZlibStream mInflater; // detached until the content is read
    bool mCompressed;
    NXmlElement* mElement;
  };

  // An empty library.
  NResourceLibrary() = default;
  ~NResourceLibrary() override { Clear(); }

  // Replaces the content by the library read from source at its position.
  // Raises "Could not read the required data from stream." (code 256) for a
  // short header, "Resource library file is corrupt." (code 0) when a size or
  // an entry's window does not fit the bytes, and the document loader's and
  // attribute errors. A failed load leaves the library as it was.
  void Load(NStream& source);
  // Load from the file at path; the file's open errors reach the caller.
  void LoadFile(const NString& path) override;
  // Load without copying: index and data stay in source's block, from its
  // position on, and that block must outlive the library's use of it. The
  // source is left behind the index.
  void LoadFromMemory(NMemoryStream& source);
  // The same for size bytes at data, which must outlive the library's use.
  void LoadFromMemory(const void* data, int32_t size) override;
  // Whether a library is held: the index has an attribute or a sub-item.
  bool IsLoaded() const override;

  // Writes the library in the file layout: the index as zlib-compressed NBX
  // (text XML while DisableNBX is set), then the data block unchanged; the entries' offsets must
  // already describe that block.
  void Save(NStream& target) const;

  // Releases every entry.
  void ClearResources();
  // ClearResources, an empty index element (the name stays) and no data block.
  void Clear() override;

  int32_t GetResourceCount() const { return mResources.Count(); }
  Resource& GetResource(int32_t index) { return *mResources[index]; }
  // The first entry whose name equals name without case, its window rewound.
  // Raises "Cannot find requested resource ({0})." (code 0) when there is none.
  Resource& FindResource(const NString& name);
  bool HasResource(const NString& name);

  // Raises "Resource library file is corrupt." (code 0), for the large
  // resource library too.
  [[noreturn]] static void RaiseCorrupt();

private:
  struct Header {
    int32_t indexSize;
    int32_t dataSize;
  };

  static Header ReadHeader(NStream& source);
  // One entry for each "resource..." sub-item of "resources", checked against
  // the data block.
  void BuildResources();
  Resource* FindEntry(const NString& name);
  // The index, the entries and the data block of loaded move here; the old
  // ones are released. Fails, if at all, before anything changed.
  void TakeLibraryOf(NResourceLibrary& loaded);

  NPointerArray<Resource> mResources; // in index order
  NBuffer mData;                      // owned after Load, borrowed after LoadFromMemory
};
