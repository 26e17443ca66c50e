#pragma once
// The archive form for many and big resources (the preset backups): the
// resources' stored bytes one after another, then the definition document,
// then a 28-byte trailer, so a library is written in one pass and read by
// mapping the file and opening one resource at a time.
//
// Layout (little-endian; offsets count from the library's first byte):
//   resources | definition (S bytes) | MD5 of the definition document (16)
//   | S (uint64) | flags (uint32)
// S is at most 2 MiB. The definition is an element tree of any shape, saved
// as compressed NBX (and, with kCompressDefinition, compressed once more);
// the digest covers the saved document before that second compression. Each
// element that stands for a resource carries the int64 attributes
// "filestart" (offset of its stored bytes) and "filesize" (its content size).
//
// The library object is the definition's root element.

#include <cstdint>
#include <memory>

#include "core/containers/NStringArray.h"
#include "io/resources/NLargeResourceStream.h"
#include "io/streams/NMappedFile.h"
#include "io/resources/NResourceFileSource.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

class NLargeResourceLibrary : public NXmlElement {
public:
  enum Flags : uint32_t {
    kCompressResources = 1,
    kCompressDefinition = 2,
    kBzip2 = 4,     // instead of zlib, for resources and definition alike
    kSerial = 8,    // building only: compress on the calling thread, in definition order
    kScramble = 16, // zlib output passes through the byte scrambler
  };
  static constexpr int64_t kTrailerSize = 28;
  static constexpr uint64_t kMaxDefinitionSize = 2097152;

  NLargeResourceLibrary() = default;
  // Every stream from OpenResource must be gone by then.
  ~NLargeResourceLibrary() = default;

  // Maps the file at path and reads its trailer and definition. Raises the
  // mapping's errors and those of ReadTrailer; a failed open leaves the
  // library as it was, still open on its old file.
  void Open(const NString& path);
  // Reads and checks the trailer at source's end and loads the definition
  // into this element. source must seek from its end, and it stays the
  // library's stream for OpenResource. Raises "Could not read the required
  // data from stream." (code 256) for a short trailer, "Invalid large
  // resource library format (incorrect definition size {0})." (code 0) for S
  // above 2 MiB, "Resource library file is corrupt." (code 0) for a
  // definition that does not fit the data or does not match its digest, and
  // the inflater's and the document loader's errors. A failed read leaves the
  // library as it was: its definition, flags and stream.
  void ReadTrailer(NStream& source);
  uint32_t GetFlags() const { return mFlags; }

  // The content of the resource the element describes, owned by the caller.
  // Raises "Could not find required attribute ({0})." for an element without
  // "filestart" or "filesize", "Resource library file is corrupt." when they
  // do not fit the library's bytes, and "Large resource library is not
  // open." (code 258) before a trailer was read.
  std::unique_ptr<NLargeResourceStream> OpenResource(NXmlElement& element);

  // Writes a complete library at output's position: the resources that
  // source gives for the elements of definition (depth first, the root
  // first; context goes to source unchanged), then definition and trailer.
  // Each resource's element receives "filestart" and "filesize". With
  // kCompressResources and not kSerial the resources are compressed on the
  // framework's thread pool and lie in the order their tasks finished. A
  // resource that cannot be read or packed raises its error once every
  // queued task has finished; the output then holds what was written so far.
  static void Build(const NString& context, NXmlElement& definition, NStream& output,
                    NLargeResourceSource& source, uint32_t flags);
  // Writes definition and trailer at output's position. Raises the
  // definition-size error, before writing anything, for a definition whose
  // stored form would exceed 2 MiB.
  static void WriteTrailer(const NXmlElement& definition, NStream& output, uint32_t flags);

  // Appends to parent an element named "dir" when path (relative to base,
  // when one is given) is a folder, else "file", with the attribute "path"
  // = path, and returns it.
  static NXmlElement& AddFileElement(const NString& path, NXmlElement& parent,
                                     const NString& base = NString());
  // AddFileElement for every path, in order.
  static void AddFileElements(const NStringArray& paths, NXmlElement& parent,
                              const NString& base = NString());

private:
  // Checks the trailer at source's end and loads the definition it describes
  // into definition; returns the flags. Changes nothing of this library.
  static uint32_t ReadDefinition(NStream& source, NXmlElement& definition);
  // Whether the library's bytes are those of the mapped file.
  bool IsMapped() const { return mStream == &mFile && mFile.GetView() != nullptr; }

  NMappedFile mFile;
  NStream* mStream = nullptr; // the stream the trailer was read from
  uint32_t mFlags = 0;
};
