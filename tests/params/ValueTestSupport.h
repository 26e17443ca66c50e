#pragma once
// Shared by the value tests: elements written as XML text, texts as
// std::string for messages and comparisons.

#include <cstring>
#include <string>

#include "TestText.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

// element becomes the document of the XML text.
inline void ParseElement(NXmlElement& element, const char* xml) {
  NMemoryStream stream;
  stream.Attach(const_cast<char*>(xml), static_cast<int64_t>(std::strlen(xml))); // only read
  element.ParseXML(stream);
}

template <int Room>
std::string PrintableText(const NStringBase<Room>& text) {
  return Printable(text);
}

// The attribute's text, or "<absent>".
inline std::string AttributeText(NXmlElement& element, const char* key) {
  if (!element.HasAttribute(NXmlKey(NString::FromAnsi(key)))) return "<absent>";
  NString text;
  element.GetAttribute().ToText(text);
  return Printable(text);
}
