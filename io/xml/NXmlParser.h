#pragma once
// The XML text parser: a small, forgiving, event-driven reader for the
// documents the system writes. It accepts elements, attributes (quoted or
// not), text, CDATA sections, comments, declarations and processing
// instructions, collapses whitespace in text, decodes the six character
// entities, and stops as soon as the handler reports the root closed.
// A parser, its reader and its handler belong to one call on one thread.

#include <cstdint>

#include "io/xml/NEntityCoder.h"
#include "io/xml/NXmlAttribute.h"
#include "io/xml/NXmlKey.h"
#include "io/xml/NXmlTextReader.h"
#include "text/strings/NString.h"

// Receives the parser's events; returning true from either stops the parse.
class NXmlHandler {
public:
  virtual ~NXmlHandler() = default;
  // An opening tag (closing false) with its attributes, which the handler may
  // take over by moving the nodes out of the list; or a closing tag (closing
  // true, the list then empty).
  virtual bool OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) = 0;
  // Text between tags, entities decoded; a CDATA section's content as it is.
  virtual bool OnText(NString& text) = 0;
};

class NXmlParser {
public:
  // Deeper nesting is refused: documents come from outside, and every later
  // recursive walk of a tree is bounded by this.
  static constexpr int32_t kMaxDepth = 1000;

  NXmlParser() = default;
  // limitDepth false: any number of elements may stay open (markup leaves
  // tags such as "p" and "img" unclosed).
  explicit NXmlParser(bool limitDepth) : mLimitDepth(limitDepth) {}
  NXmlParser(const NXmlParser&) = delete;
  NXmlParser& operator=(const NXmlParser&) = delete;

  // Reads the input and sends its events to handler; true when at least one
  // markup construct (anything starting with '<') was read. Syntax errors
  // raise "Invalid file contents. ..." (code 256); with the depth limited, an
  // element that would be nested deeper than kMaxDepth raises "Error parsing
  // a XML file.".
  bool Parse(NXmlHandler& handler, NXmlTextReader& reader);

private:
  // Each returns true when the handler asked to stop.
  bool ReadClosingTag(NXmlHandler& handler, NXmlTextReader& reader);
  void ReadSection(NXmlHandler& handler, NXmlTextReader& reader);
  bool ReadElement(NXmlHandler& handler, NXmlTextReader& reader, NXmlAttributeList& attributes);
  // The attribute loop: appends what it reads to attributes and returns the
  // special unit that ends the tag, or '?' for the token "?".
  char16_t ReadAttributes(NXmlTextReader& reader, NXmlAttributeList& attributes);
  bool Open(NXmlHandler& handler, const NString& name, NXmlAttributeList& attributes);
  bool Close(NXmlHandler& handler, const NString& name, NXmlAttributeList& attributes);

  // The key of an attribute name, from the recently read ones when it is
  // there: a document repeats few names, so each is hashed once. Names are
  // compared exactly, so names that differ in case or accents keep their keys.
  // The units are bytes (each standing for one unit) or UTF-16 units.
  template <class Unit>
  const NXmlKey& KeyOf(const Unit* units, int32_t count);
  // The slot's key becomes name's, and its stored copy is looked up.
  const NXmlKey& FillRecentKey(uint32_t slot, const NShortString& name);
  // The key store's copy of the slot's key where it has one, else the key.
  const NXmlKey& RecentKey(uint32_t slot) const {
    return mStoredKeys[slot] != nullptr ? *mStoredKeys[slot] : mRecentKeys[slot];
  }

  static constexpr uint32_t kRecentKeys = 128;
  static constexpr uint32_t kKeyProbes = 8;

  NEntityCoder mEntities;
  int32_t mDepth = 0; // elements opened and not yet closed
  bool mLimitDepth = true;
  NXmlKey mRecentKeys[kRecentKeys];
  const NXmlKey* mStoredKeys[kRecentKeys] = {};
};
