/*
 * Parses XML text into an element tree through a memory stream, and turns attributes back into
 * plain strings for tests to compare.
 */
#pragma once
// Small store documents for the preset tests, written as XML text.

#include <string>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

inline void ParseStore(NXmlElement& root, const std::string& xml) {
  NMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  // Rewound so that Load starts at the first byte just written.
  stream.Seek(0, NStream::kFromStart);
  root.Load(stream);
}

// "key:type=text;" for each attribute in order.
inline std::string DescribeAttributes(const NXmlElement& element) {
  std::string text;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a != nullptr; a = a->Next()) {
    text += Printable(NString(a->GetKey().GetName())) + ":" +
            std::to_string(static_cast<int>(a->GetValue().GetType())) + "=" +
            Printable(a->GetValue().ToString()) + ";";
  }
  return text;
}

inline std::string Attribute(const NXmlElement& element, const char* key) {
  return Printable(element.GetAttributeText(NXmlKey(NString::FromAnsi(key)), NString("<none>")));
}
