// Parsing the generated settings document of about 3.9 MB (nested elements
// with many attributes, like a plug-in's state) with NXmlElement::ParseXML,
// beside two well-known parsers on the same bytes: pugixml building its DOM,
// and expat delivering events to handlers that only count them (the cost of
// the tokenizer alone, without a tree). Goals: within 3x of pugixml, faster
// than expat, repeated runs within 10% of the first.

#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "bench/BenchXmlSupport.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

const std::string& Document() {
  return SettingsDocument();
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
  for (; *attributes != nullptr; attributes += 2)
    ++counts->attributes;
}

void XMLCALL OnExpatEnd(void*, const XML_Char*) {}

void XMLCALL OnExpatText(void* data, const XML_Char*, int length) {
  static_cast<ExpatCounts*>(data)->textBytes += length;
}

int64_t ParseWithExpat() {
  ExpatCounts counts;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &counts);
  XML_SetElementHandler(parser, OnExpatStart, OnExpatEnd);
  XML_SetCharacterDataHandler(parser, OnExpatText);
  const XML_Status status =
      XML_Parse(parser, Document().data(), static_cast<int>(Document().size()), 1);
  XML_ParserFree(parser);
  return status == XML_STATUS_OK ? counts.elements : -1;
}

// Ours, first run and median, beside pugixml's DOM and expat's events on the
// same bytes, in one benchmark; each reference counts the elements it saw.
// Every run builds a new tree and ends it, ours as pugixml's, so the first
// run does the same work as the repeated ones.
void ParseXML(benchmark::State& state) {
  NMemoryStream stream;
  stream.Attach(const_cast<char*>(Document().data()), static_cast<int64_t>(Document().size()));
  const auto parsed = [&](NXmlElement& root) {
    stream.Seek(0, NStream::kFromStart);
    root.ParseXML(stream);
    benchmark::DoNotOptimize(root.GetSubItems().First());
  };
  int64_t expatElements = 0;
  RunBeside(state,
            [&] {
              NXmlElement root;
              parsed(root);
            },
            {{"pugixml", 3.0,
              [&] {
                pugi::xml_document document;
                document.load_buffer(Document().data(), Document().size());
                benchmark::DoNotOptimize(document.first_child());
              }},
             {"expat", 1.0, [&] { expatElements = ParseWithExpat(); }}});
  NXmlElement root;
  parsed(root);
  const int64_t elements = CountElements(root);
  pugi::xml_document document;
  document.load_buffer(Document().data(), Document().size());
  const int64_t pugixmlElements = CountPugiElements(document);
  if (elements != pugixmlElements || elements != expatElements)
    state.SkipWithError("the parsers saw different documents");
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(Document().size()));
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

BENCHMARK(ParseXML)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
