#pragma once
// Helpers shared by the XML benchmarks: the settings document and element
// counts.

#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "BenchTiming.h"
#include "io/xml/NXmlElement.h"

// The elements of the tree, the root included.
inline int64_t CountElements(NXmlElement& root) {
  int64_t count = 0;
  NXmlTreeIterator it;
  for (it.Begin(root); it.Next();)
    ++count;
  return count;
}

inline int64_t CountPugiElements(pugi::xml_document& document) {
  struct Counter : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element) ++count;
      return true;
    }
    int64_t count = 0;
  } counter;
  document.traverse(counter);
  return counter.count;
}

// A generated settings document of about 3.9 MB, like a plug-in's state:
// modules of parameters with their range, value and text, now and then a
// modulation sub-element; some values hold entities.
inline std::string MakeSettingsDocument() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Orvelasettings Version=\"66048\" Product=\"Orvela\">\n";
  char line[512];
  uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int module = 0; module < 800; ++module) {
    std::snprintf(line, sizeof line, "  <Module name=\"Module %d\" type=\"%u\" enabled=\"1\">\n",
                  module, next() % 40);
    xml += line;
    for (int parameter = 0; parameter < 40; ++parameter) {
      std::snprintf(line, sizeof line,
                    "    <P%d min=\"0\" max=\"%u\" value=\"%.6f\" default=\"0.5\" "
                    "text=\"%u.%02u dB\" flags=\"%u\" curve=\"linear\"",
                    parameter, next() % 20000, (next() % 1000000) / 1e6, next() % 100, next() % 100,
                    next() % 256);
      xml += line;
      if (next() % 4 == 0) {
        std::snprintf(line, sizeof line,
                      ">\n      <MODP%d source=\"LFO %u\" amount=\"%.4f\"/>\n    </P%d>\n",
                      parameter, next() % 8, (next() % 10000) / 1e4, parameter);
        xml += line;
      } else if (next() % 8 == 0) {
        xml += ">Notes &amp; &quot;ideas&quot; &lt;A&gt;</P";
        xml += std::to_string(parameter) + ">\n";
      } else {
        xml += "/>\n";
      }
    }
    xml += "  </Module>\n";
  }
  xml += "</Orvelasettings>\n";
  return xml;
}

inline const std::string& SettingsDocument() {
  static const std::string document = MakeSettingsDocument();
  return document;
}
