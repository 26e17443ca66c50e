#include "editors/analyzer/NAnalyzerDisplays.h"

#include <gtest/gtest.h>

#include <memory>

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
