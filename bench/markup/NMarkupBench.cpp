// Menu rows as markup: 1,000 row texts each parsed into a markup tree and
// measured (natural height and width, with a real font), beside an expat SAX
// pass over the same texts. Goal: at most 5 times the SAX pass.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "NullDrawer.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NFileStream.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupText.h"

namespace {

// Times two passes over the same generated row strings: one builds an NMarkupText per row and
// measures it, the other runs an expat parser per row and counts its callbacks. Rows() makes the
// strings once and both passes read them. main runs both through one BenchRatioReporter, then
// looks the results up by name to print their ratio.
constexpr int kRows = 1000;
constexpr double kGoal = 5;

// A style of one font, a text colour and an icon size metric.
class BenchDrawer : public NullDrawer {
public:
  BenchDrawer() {
    NFont::InitializeLibrary();
    NFileStream file(NString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                     NFileStream::kRead);
    mFont.SetFromStream(file, false, false, 12, 0);
  }
  // The index is ignored here and in the two getters below, so whatever style a row asks for
  // resolves to the same font, colour and size.
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t) const override { return 0xff202020u; }
  int32_t GetMetric(int32_t) const override { return 16; }

private:
  // Mutable because GetFont is const but hands out a non-const pointer.
  mutable NFont mFont;
};

const std::vector<std::string>& Rows() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> made;
    // Row 34, for example, gets icon 14, the text "Menu item number 34" and the shortcut "Ctrl+4".
    for (int i = 0; i < kRows; ++i)
      made.push_back("<tr padding=\"0\" cellspaces=\"0\"><td width=\"MaxStdIconSizeX\">"
                     "<img icon=\"" + std::to_string(i % 20) + "\"/></td><td autosize=\"1\">"
                     "Menu item number " + std::to_string(i) + " <b>bold</b></td>"
                     "<td width=\"100%\" align=\"right\">Ctrl+" + std::to_string(i % 10) +
                     "</td></tr>");
    return made;
  }();
  return rows;
}

void MarkupRowsMeasured(benchmark::State& state) {
  // Static, so the font is loaded once even when the library calls this function again to settle
  // the iteration count.
  static BenchDrawer drawer;
  std::vector<NString> texts;
  // Converted before the timed loop, so the string conversion is not measured.
  for (const std::string& row : Rows())
    texts.push_back(NString::FromAnsi(row.c_str()));
  for (auto _ : state) {
    int64_t total = 0;
    for (const NString& text : texts) {
      NMarkupText markup;
      markup.SetSingleLine(true);
      markup.SetText(text);
      NMarkupContext context = MakeMarkupContext(markup, drawer, -1, 0);
      total += GetMarkupNaturalHeight(context) + GetMarkupNaturalWidth(context);
    }
    benchmark::DoNotOptimize(total);
  }
}

// data is the int given to XML_SetUserData. Expat may split one text run over several calls, so
// the total counts callbacks, not nodes.
void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(data); }
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void* data, const XML_Char*, int) { ++*static_cast<int*>(data); }

void ExpatRowsParsed(benchmark::State& state) {
  for (auto _ : state) {
    int events = 0;
    for (const std::string& row : Rows()) {
      // A parser that has been given its final chunk cannot take another document without a reset,
      // so each row gets its own, as each row gets its own NMarkupText above.
      XML_Parser parser = XML_ParserCreate(nullptr);
      XML_SetUserData(parser, &events);
      XML_SetElementHandler(parser, OnStart, OnEnd);
      XML_SetCharacterDataHandler(parser, OnText);
      XML_Parse(parser, row.data(), static_cast<int>(row.size()), 1);
      XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(events);
  }
}

} // namespace

BENCHMARK(MarkupRowsMeasured)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpatRowsParsed)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  // Both names must match the functions registered with BENCHMARK.
  const double ratio = reporter.Ratio("MarkupRowsMeasured", "ExpatRowsParsed");
  std::printf("1,000 menu rows parsed and measured / expat SAX: %.2fx (goal: within %.0fx) %s\n",
              ratio, kGoal, GoalVerdict(ratio, kGoal));
  return 0;
}
