#pragma once
// GUI description elements parsed from XML text.

#include <string>

#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

// root becomes the document's element.
inline void ParseDescription(NXmlElement& root, const std::string& xml) {
  std::string bytes = xml;
  NMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  root.ParseXML(stream);
}
