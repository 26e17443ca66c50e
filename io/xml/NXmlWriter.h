#pragma once
// Text XML out of an element tree, as UTF-8 without a byte-order mark and with
// line-feed line ends: an indented layout for readable files and a compact one
// for text that goes through a zlib stream. Values become their text forms,
// passed through the entity coder; names are written as they are. Bytes are
// gathered in a 1024-byte block before they reach the target. One writer
// serves one document on one thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/xml/NEntityCoder.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"
#include "text/codecs/NTextCodec.h"
#include "text/codecs/NTextReader.h"

class NXmlWriter {
public:
  static constexpr int32_t kBlockSize = 1024;
  static constexpr int32_t kMaxIndent = 32; // tabs
  static constexpr int32_t kLineWidth = 60; // units before a value line may break

  explicit NXmlWriter(NStream& target);
  NXmlWriter(const NXmlWriter&) = delete;
  NXmlWriter& operator=(const NXmlWriter&) = delete;

  // '<?xml version="1.0" encoding="utf-8"?>' and a line end.
  void WriteDeclaration();
  // The tree below root: one tag per line, indented by depth with tabs (at
  // most kMaxIndent), values in lines of about kLineWidth units broken at
  // spaces.
  void WriteIndented(const NXmlElement& root);
  // The tree below root with line ends only after the root's opening part and
  // after each element of depth 0 or 1. Raises "XML entity cannot have empty
  // name." at the first element without a name; what was written stays.
  void WriteCompact(const NXmlElement& root);
  // Both layouts raise "The elements are nested too deeply for an XML file."
  // at an element below NXmlParser::kMaxDepth levels, which the parser would
  // refuse; what was written stays.
  // Writes the bytes still waiting in the block.
  void Finish();

private:
  void Walk(const NXmlElement& root);
  // Writes the element's opening part (and its value); true when a closing
  // tag must follow.
  bool Enter(const NXmlElement& element, int32_t depth);
  void Leave(const NXmlElement& element, int32_t depth);
  void PutOpeningTag(const NXmlElement& element);
  void PutWrapped(const NString& text, int32_t tabs);
  void PutTabs(int32_t count);
  bool MakeRoom(int64_t n) {
    if (n <= mWriter.bufferSize - mWriter.count) return true;
    mWriter.Flush();
    return n <= mWriter.bufferSize;
  }
  // Copies the units into the block when all are ASCII and, with entities,
  // none needs one; false, with nothing written, otherwise.
  template <int Room>
  bool PutPlainAscii(const NStringBase<Room>& text, bool entities);
  template <class Unit>
  bool PutPlainUnits(const Unit* units, int32_t length, bool entities);
  void Put(const NString& text);
  void PutName(const NShortString& name);
  // The value's text form through the entity coder.
  void PutValue(const NVariant& value);
  // ASCII literals, byte for byte.
  template <size_t N>
  void Put(const char (&literal)[N]) {
    PutBytes(literal, N - 1);
  }
  void PutBytes(const char* bytes, size_t n) {
    if (!MakeRoom(static_cast<int64_t>(n))) return PutEachByte(bytes, n);
    std::memcpy(mWriter.buffer + mWriter.count, bytes, n);
    mWriter.count += static_cast<int32_t>(n);
  }
  void PutEachByte(const char* bytes, size_t n);
  void EndLine() { Put("\n"); }
  NString Encoded(const NVariant& value) const { return mCoder.Encode(value.ToString()); }
  static int32_t Indent(int32_t depth) { return depth < kMaxIndent ? depth : kMaxIndent; }

  std::unique_ptr<uint8_t[]> mBlock;
  NTextWriter mWriter;
  const NTextCodec* mCodec;
  NEntityCoder mCoder;
  bool mCompact = false;
  bool mKeptAscii[128]; // the ASCII units the entity coder leaves as they are
};
