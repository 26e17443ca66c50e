// Parsing a generated settings document of a few megabytes (nested elements
// with many attributes, like a plug-in's state) with NXmlElement::ParseXML,
// beside two well-known parsers on the same bytes: pugixml building its DOM,
// and expat delivering events to handlers that only count them (the cost of
// the tokenizer alone, without a tree).

#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "BenchXmlSupport.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"

namespace {

// Modules of parameters, each parameter with its range, value and text, and
// now and then a modulation sub-element; some values hold entities.
std::string MakeSettingsDocument() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Orvelasettings Version=\"66048\" Product=\"Orvela\">\n";
  char line[512];
  // The fixed seed makes every run of the program parse the same text.
  uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  // 800 modules of 40 parameters give 32000 parameters; with a modulation under about a quarter of
  // them the document has roughly 40800 elements.
  for (int module = 0; module < 800; ++module) {
    std::snprintf(line, sizeof line, "  <Module name=\"Module %d\" type=\"%u\" enabled=\"1\">\n",
                  module, next() % 40);
    xml += line;
    for (int parameter = 0; parameter < 40; ++parameter) {
      // The start tag is left open here; each of the three branches below must close it. The line
      // takes about a hundred characters, well inside the array.
      std::snprintf(line, sizeof line,
                    "    <P%d min=\"0\" max=\"%u\" value=\"%.6f\" default=\"0.5\" "
                    "text=\"%u.%02u dB\" flags=\"%u\" curve=\"linear\"",
                    parameter, next() % 20000, (next() % 1000000) / 1e6, next() % 100, next() % 100,
                    next() % 256);
      xml += line;
      // A quarter of the parameters get a sub-element. An eighth of the others, about 3 in 32
      // overall, get text, and the rest close at once.
      if (next() % 4 == 0) {
        std::snprintf(line, sizeof line,
                      ">\n      <MODP%d source=\"LFO %u\" amount=\"%.4f\"/>\n    </P%d>\n",
                      parameter, next() % 8, (next() % 10000) / 1e4, parameter);
        xml += line;
      } else if (next() % 8 == 0) {
        xml += ">Notes &amp; &quot;ideas&quot; &lt;A&gt;</P";
        // The number completes the end tag begun on the line before and must be the one in the
        // start tag, or the document is not well formed.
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

// The string lives until the program ends, so the pointer that ParseXML attaches to its stream
// stays valid.
const std::string& Document() {
  static const std::string document = MakeSettingsDocument();
  return document;
}

void ReportBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

struct ExpatCounts {
  int64_t elements = 0;
  int64_t attributes = 0;
  int64_t textBytes = 0;
};

void XMLCALL OnExpatStart(void* data, const XML_Char*, const XML_Char** attributes) {
  auto* counts = static_cast<ExpatCounts*>(data);
  ++counts->elements;
  // expat passes names and values in turn, ended by a null pointer. Two attributes fill four
  // entries, so the loop runs twice.
  for (; *attributes != nullptr; attributes += 2)
    ++counts->attributes;
}

// Empty but still registered, so that the cost of delivering end events is part of the timing.
void XMLCALL OnExpatEnd(void*, const XML_Char*) {}

// expat may split one run of text over several calls and does not end it with a null, so the
// lengths are added up. Whitespace between elements arrives here too.
void XMLCALL OnExpatText(void* data, const XML_Char*, int length) {
  static_cast<ExpatCounts*>(data)->textBytes += length;
}

int64_t ParseWithExpat() {
  ExpatCounts counts;
  // A parser that has finished a document cannot take another without a reset, so each parse
  // creates and frees its own, inside the timed loop.
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &counts);
  XML_SetElementHandler(parser, OnExpatStart, OnExpatEnd);
  XML_SetCharacterDataHandler(parser, OnExpatText);
  // The last argument marks this buffer as the final one, which lets expat report a document that
  // ends too early.
  const XML_Status status =
      XML_Parse(parser, Document().data(), static_cast<int>(Document().size()), 1);
  XML_ParserFree(parser);
  return status == XML_STATUS_OK ? counts.elements : -1;
}

int64_t CountPugiElements(pugi::xml_document& document) {
  struct Counter : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element) ++count;
      // Returning false would end the walk at this node.
      return true;
    }
    int64_t count = 0;
  } counter;
  document.traverse(counter);
  return counter.count;
}

void ParseXML(benchmark::State& state) {
  NMemoryStream stream;
  // Attach takes a writable pointer, hence the cast. The bytes belong to the shared constant
  // string and must not be written through this stream.
  stream.Attach(const_cast<char*>(Document().data()), static_cast<int64_t>(Document().size()));
  NXmlElement root;
  for (auto _ : state) {
    // Without the rewind the second parse would start where the first one stopped.
    stream.Seek(0, NStream::kFromStart);
    root.ParseXML(stream); // clears the previous tree first
    benchmark::DoNotOptimize(root.GetSubItems().First());
  }
  // Counted after the loop, outside the timing. The three cases should report the same number,
  // since they parse the same text.
  state.counters["elements"] = static_cast<double>(CountElements(root));
  ReportBytes(state);
}

void PugixmlLoadBuffer(benchmark::State& state) {
  pugi::xml_document document;
  for (auto _ : state) {
    if (!document.load_buffer(Document().data(), Document().size()))
      state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(document.first_child());
  }
  state.counters["elements"] = static_cast<double>(CountPugiElements(document));
  ReportBytes(state);
}

void ExpatEvents(benchmark::State& state) {
  int64_t elements = 0;
  for (auto _ : state) {
    elements = ParseWithExpat();
    if (elements < 0) state.SkipWithError("expat failed");
  }
  state.counters["elements"] = static_cast<double>(elements);
  ReportBytes(state);
}

BENCHMARK(ParseXML)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
