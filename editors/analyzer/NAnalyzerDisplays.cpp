#include "editors/analyzer/NAnalyzerDisplays.h"

#include <utility>

#include "editors/analyzer/Sonogram.h"
#include "editors/graph/NGraphEditor.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

std::unique_ptr<NSpectrumAnalyzer> MakeAnalyzerEngine(NXmlElement& element) {
  auto engine = std::make_unique<NSpectrumAnalyzer>();
  engine->Source = 2;
  engine->Alpha = engine->AlphaDefault = 0.75f;
  engine->AnalyzerFlags = static_cast<uint8_t>(
      (engine->AnalyzerFlags | kAnalyzerInputOutputChoice) & ~kAnalyzerSideChainChoice);
  NMemoryStream value;
  element.WriteValueToStream(value, true);
  if (value.GetSize() > 0) {
    NXmlElement document;
    document.Load(value);
    engine->Store(NStoreContext(0, &document));
  }
  engine->Rebuild(false);
  return engine;
}

// The curve layers lie above the sonogram: the graph paints its last layer
// first. The graph shows the engine's frequency axis without zoomers,
// labels or grid and over the editor's own picture, with no background of
// its own (the builder makes it transparent to the mouse).
NAnalyzerDisplayParts MakeAnalyzerDisplay(NControl& editor, NXmlElement& element,
                                          NImageCache* images) {
  (void)images;
  NAnalyzerDisplayParts parts;
  parts.engine = MakeAnalyzerEngine(element);
  NSpectrumAnalyzer& engine = *parts.engine;
  auto owned = std::make_unique<Sonogram>(engine);
  Sonogram& sonogram = *owned;
  engine.SetSonogram(std::move(owned));
  auto graph = std::make_unique<NGraphEditor>(&editor, NString::FromAnsi("Graph"));
  graph->SetPlain();
  // The editor's picture carries the analyzer's grid.
  graph->GridFlags &=
      static_cast<uint8_t>(~(NGraphEditor::kVerticalGrid | NGraphEditor::kHorizontalGrid));
  graph->SetBackgroundStyle(false);
  engine.flags |= NAnalyzerAttachment::kLogFrequencyAxis;
  engine.Attach(*graph);
  graph->AddLayer(sonogram, false);
  parts.graph = graph.release();
  return parts;
}

void InstallAnalyzerDisplays() {
  EditorDisplayCreators().analyzer = MakeAnalyzerDisplay;
}
