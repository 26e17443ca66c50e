#pragma once
// Text XML out of an element tree, as UTF-8 without a byte-order mark and with
// line-feed line ends: an indented layout for readable files and a compact one
// for text that goes through a zlib stream. Values become their text forms,
// passed through the entity coder; names are written as they are. Bytes are
// gathered in a 1024-byte block before they reach the target. One writer
// serves one document on one thread.

#include <cstdint>
#include <memory>

#include "io/NEntityCoder.h"
#include "io/NStream.h"
#include "io/NXmlElement.h"
#include "text/NString.h"
#include "text/NTextCodec.h"
#include "text/NTextReader.h"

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
  void Put(const NString& text) { mCodec->Write(mWriter, text); }
  void EndLine() { mWriter.PutByte('\n'); }
  NString Encoded(const NVariant& value) const { return mCoder.Encode(value.ToString()); }
  static int32_t Indent(int32_t depth) { return depth < kMaxIndent ? depth : kMaxIndent; }

  std::unique_ptr<uint8_t[]> mBlock;
  NTextWriter mWriter;
  const NTextCodec* mCodec;
  NEntityCoder mCoder;
  bool mCompact = false;
};
