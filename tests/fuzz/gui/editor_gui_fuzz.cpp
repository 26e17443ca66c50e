// libFuzzer target of the product editor's GUI descriptions: the bytes are
// loaded as a document in any form and built by the editor's builder over
// the product's multiparameters and images, with display makers that make
// plain stand-ins for the analyzers and tuners. A build may end in an
// NException, nothing else may leave it; the build flag is idle afterwards,
// and once the editor is deleted no tuner slot may still hold a display.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzProductHost.h"
#include "core/containers/NException.h"
#include "dsp/spectral/NTunerFeed.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NEditorDisplayCreators.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/ProductImages.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "multiparams/NMultiParameter.h"

namespace {

// A tuner display as its maker makes it: a control embedding the feed.
class StandInTuner : public NControl, public NTunerFeed {
public:
  explicit StandInTuner(NControl* parent) : NControl(parent, NString("Tuner")) {}
};

void InstallStandInDisplays() {
  EditorDisplayCreators().analyzer = [](NControl& parent, NXmlElement&, NImageCache*) {
    NAnalyzerDisplayParts parts;
    parts.engine = std::make_unique<NSpectrumAnalyzer>();
    parts.graph = new NControl(&parent, NString("Graph"));
    return parts;
  };
  EditorDisplayCreators().tuner = [](NControl& parent, NXmlElement&, NImageCache*,
                                     const NTunerDisplayRequest&) {
    auto* display = new StandInTuner(&parent);
    return NTunerDisplayParts{display, display};
  };
}

// The product as a host attaches it; it lives for the process.
CustomPlugin& Product() {
  static CustomPlugin* product = [] {
    NMultiParameter::InstallCreator();
    RegisterProductImages();
    InstallStandInDisplays();
    auto* host = new fuzzstate::ProductHost();
    return static_cast<CustomPlugin*>(host->GetPlugin());
  }();
  return *product;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement description;
  if (!LoadFuzzDocument(data, size, description)) return 0;
  CustomPlugin& product = Product();
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl window(root.get(), NString("Window"));
  auto* editor = new NAudioPluginEditor(&window, NString("Editor"), product);
  try {
    editor->BuildGUI(&description);
  } catch (const NException&) {
  }
  if (product.GetGUIBuildFlag().load() != 0) std::abort();
  for (auto& multi : product.GetMultiParameters())
    static_cast<NMultiParameter&>(*multi).DetachControls();
  delete editor;
  NPluginDefinition& definition = product.Definition();
  for (int32_t slot = 0; slot < NPluginDefinition::kEngineSlots; ++slot)
    if (definition.GetTuners().Get(slot)) std::abort();
  definition.GetAnalyzers().Clear();
  return 0;
}
