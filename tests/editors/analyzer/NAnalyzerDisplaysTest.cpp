#include "editors/analyzer/NAnalyzerDisplays.h"

#include <gtest/gtest.h>

#include <memory>

#include "NullDrawer.h"
#include "core/containers/NException.h"
#include "editors/analyzer/Sonogram.h"
#include "editors/graph/NGraphEditor.h"
#include "gui/ControlFixture.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

// An "analyzer" element whose value holds a settings document.
void PutSettings(NXmlElement& element, const NSpectrumAnalyzerSettings& settings, bool text) {
  NXmlElement document("Analyzer");
  const_cast<NSpectrumAnalyzerSettings&>(settings).Store(
      NStoreContext(NStoreContext::kWrite, &document));
  NMemoryStream stream;
  if (text)
    document.WriteXML(stream, false, false);
  else
    document.SaveNBX(stream, true);
  element.GetValue().SetBuffer(stream.GetData(), stream.GetSize(), false);
}

class AnalyzerDisplaysTest : public ControlTest {};

} // namespace

TEST(AnalyzerDisplays, TheEngineStartsFromTheElement) {
  NXmlElement plain("analyzer");
  const std::unique_ptr<NSpectrumAnalyzer> engine = MakeAnalyzerEngine(plain);
  EXPECT_EQ(engine->Source, 2);
  EXPECT_EQ(engine->Alpha, 0.75f);
  EXPECT_EQ(engine->AlphaDefault, 0.75f);
  EXPECT_NE(engine->AnalyzerFlags & kAnalyzerInputOutputChoice, 0);
  EXPECT_EQ(engine->AnalyzerFlags & kAnalyzerSideChainChoice, 0);

  NSpectrumAnalyzerSettings settings;
  settings.AnalyzerFlags = engine->AnalyzerFlags; // "Source" is stored by the choices
  settings.Slope = 4.5;
  settings.Source = 1;
  settings.SonogramEnabled = true;
  for (const bool text : {true, false}) {
    NXmlElement element("analyzer");
    PutSettings(element, settings, text);
    const std::unique_ptr<NSpectrumAnalyzer> read = MakeAnalyzerEngine(element);
    EXPECT_EQ(read->Slope, 4.5) << text;
    EXPECT_EQ(read->Source, 1) << text;
    EXPECT_TRUE(read->SonogramEnabled) << text;
  }

  NXmlElement broken("analyzer");
  const char junk[] = "<Analyzer Slope=\"1\"";
  broken.GetValue().SetBuffer(junk, sizeof junk - 1, false);
  EXPECT_THROW(MakeAnalyzerEngine(broken), NException);
}

// The display: the engine with its sonogram, the graph under the editor with
// the curve layers above the sonogram over the log frequency axis; the
// maker is installed for the builder. Either may go first.
TEST_F(AnalyzerDisplaysTest, TheDisplayAndItsMaker) {
  NControl& editor = MakeWindow();
  const NEditorDisplayCreators saved = EditorDisplayCreators();
  InstallAnalyzerDisplays();
  ASSERT_TRUE(EditorDisplayCreators().analyzer);
  for (const bool graphFirst : {true, false}) {
    NXmlElement element("analyzer");
    NAnalyzerDisplayParts parts = EditorDisplayCreators().analyzer(editor, element, nullptr);
    ASSERT_TRUE(parts.engine);
    auto* graph = dynamic_cast<NGraphEditor*>(parts.graph);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Parent, &editor);
    // Named "Graph", it draws no background over the editor's picture.
    EXPECT_EQ(graph->Name, NString::FromAnsi("Graph"));
    EXPECT_EQ(graph->StyleElement, 1);
    NSpectrumAnalyzer& engine = *parts.engine;
    ASSERT_NE(engine.GetSonogram(), nullptr);
    EXPECT_NE(dynamic_cast<Sonogram*>(engine.GetSonogram()), nullptr);
    EXPECT_EQ(engine.GetLayerCount(), NSpectrumAnalyzer::kCurveLayers + 1);
    const std::vector<NGraphLayer*>& layers = graph->GetLayers();
    ASSERT_EQ(layers.size(), size_t{NSpectrumAnalyzer::kCurveLayers + 1});
    for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i)
      EXPECT_EQ(layers[i], static_cast<NGraphLayer*>(&engine.GetCurveLayer(i)));
    EXPECT_EQ(layers.back(), static_cast<NGraphLayer*>(engine.GetSonogram()));
    EXPECT_EQ(engine.GetSonogram()->owner, graph);
    EXPECT_EQ(graph->XRange.min, NAnalyzerAttachment::kLogMinFrequency);
    EXPECT_EQ(graph->XRange.max, NAnalyzerAttachment::kLogMaxFrequency);
    if (graphFirst) {
      delete graph;
      EXPECT_EQ(engine.GetSonogram()->owner, nullptr);
      parts.engine.reset();
    } else {
      parts.engine.reset();
      EXPECT_TRUE(graph->GetLayers().empty());
      delete graph;
    }
  }
  EditorDisplayCreators() = saved;
}

namespace {

// A display source of a fixed peak that feeds the level range.
struct RangePeakSource : NAnalyzerSource {
  float GetPeak() const override { return peak; }
  bool IsActive() const override { return true; }
  float peak = 0;
};

} // namespace

// Every paint of the display's graph asks the engine for the top of its
// level range and keeps the answer for the layers; with the engine gone the
// request goes unanswered.
TEST_F(AnalyzerDisplaysTest, EveryPaintAsksTheEngineForTheLevelRange) {
  NControl& editor = MakeWindow();
  NXmlElement element("analyzer");
  NAnalyzerDisplayParts parts = MakeAnalyzerDisplay(editor, element, nullptr);
  std::unique_ptr<NGraphEditor> graph(dynamic_cast<NGraphEditor*>(parts.graph));
  ASSERT_TRUE(graph);
  RangePeakSource loud;
  parts.engine->extraSources.push_back({&loud, true});
  graph->PlotRect = {0, 0, 99, 49};
  NullDrawer drawer;
  for (const float peak : {0.5f, 0.25f}) {
    loud.peak = peak;
    graph->Paint(drawer);
    EXPECT_DOUBLE_EQ(graph->LevelRangeMaximum, peak);
  }
  // An empty plot paints nothing and asks nothing.
  graph->PlotRect = {10, 10, 9, 40};
  loud.peak = 0.75f;
  graph->Paint(drawer);
  EXPECT_DOUBLE_EQ(graph->LevelRangeMaximum, 0.25);

  graph->PlotRect = {0, 0, 99, 49};
  parts.engine.reset();
  graph->Paint(drawer);
  EXPECT_EQ(graph->LevelRangeMaximum, 0);
}
