#pragma once
// Turns the XML text parser's events into an NXmlElement tree: opens and
// closes elements, attaches the parsed attributes and collects the text
// between tags. The builder and its tree belong to one parse on one thread.

#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"

class NXmlTreeBuilder : public NXmlHandler {
public:
  // root receives the document: it takes the first element's name, and the
  // elements below it become its sub-items. root is not owned.
  explicit NXmlTreeBuilder(NXmlElement& root) : mRoot(&root) {}

  // Opening: root, or a new sub-item of the current element, takes the name
  // and every node of attributes (left empty). Closing: the name must be the
  // current element's (without case), else "Invalid file contents. Invalid
  // closing element name." (code 256); true once the root has closed.
  bool OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) override;
  // Appends the trimmed text to the current element's value, one space after
  // a value already there; blank text is ignored. Text before the root raises
  // "Text outside of any element. '{0}'" with its first 32 units (code 0).
  bool OnText(NString& text) override;

  // True from the first tag until the root closes.
  bool IsInsideElement() const { return mCurrent != nullptr; }

private:
  NXmlElement* mRoot;
  NXmlElement* mCurrent = nullptr; // null before the first tag and after the root closed
};
