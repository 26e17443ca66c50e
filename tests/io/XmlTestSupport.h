#pragma once
// Helpers of the XML parser tests: a tree written as one line, and parsing of
// an in-memory text into an element.

#include <string>

#include "TestText.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"
#include "io/xml/NXmlTreeBuilder.h"

// name[key=value ...]"value"{sub-items}, with the empty parts left out.
inline std::string DumpTree(const NXmlElement& element) {
  std::string out = Printable(element.GetName());
  if (const NXmlAttribute* node = element.GetAttributes().First()) {
    out += '[';
    for (; node; node = node->Next()) {
      out += Printable(node->GetKey().GetName()) + '=' + Printable(node->GetValue().ToString());
      if (node->Next()) out += ' ';
    }
    out += ']';
  }
  if (!element.GetValue().IsEmpty()) out += '"' + Printable(element.GetValue().ToString()) + '"';
  if (const NXmlElement* sub = element.GetSubItems().First()) {
    out += '{';
    for (; sub; sub = sub->Next()) {
      out += DumpTree(*sub);
      if (sub->Next()) out += ',';
    }
    out += '}';
  }
  return out;
}

// Parses text as a whole into root, as NXmlElement::ParseXML does a stream.
inline bool ParseText(NXmlElement& root, const NString& text) {
  NXmlTreeBuilder builder(root);
  NXmlTextReader reader(text);
  NXmlParser parser;
  return parser.Parse(builder, reader);
}

// "<e><e>...</e></e>" nested depth deep.
inline std::string NestedElements(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "<e>";
  for (int i = 0; i < depth; ++i)
    text += "</e>";
  return text;
}
