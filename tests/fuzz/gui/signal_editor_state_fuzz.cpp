// libFuzzer target of a signal generator editor's window state: the bytes
// are loaded as a document in any form and read as the state of an embedded
// editor, whose generator takes the "value" sub-element whole or not at all;
// the editor then shows its mode, its viewer paints and the state is written
// back. Nothing may crash, the knobs' settings, the mode and the harmonic
// count must stay in their ranges, and the written state must read back into a fresh editor to
// the same settings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/NullDrawer.h"
#include "tests/fuzz/FuzzDocument.h"
#include "editors/signal/NSignalGeneratorEditor.h"
#include "editors/signal/NSignalGeneratorViewer.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// An editor embedded in a window of its own.
struct FuzzSignalEditor {
  explicit FuzzSignalEditor(NControl* root) : window(root, NString("Window")) {
    editor = new NSignalGeneratorEditor(&window, NString("Generator"));
  }
  ~FuzzSignalEditor() { delete editor; }

  NControl window;
  NSignalGeneratorEditor* editor = nullptr;
};

void CheckGenerator(NSignalGenerator& generator) {
  for (const NSignalGenerator::ShapeSettings* shape :
       {&generator.EditShape, &generator.ActiveShape}) {
    Check(std::isfinite(shape->Shape) && shape->Shape >= 0 && shape->Shape <= 15);
    for (const double depth : {shape->EnvelopeDepth, shape->StepDepth, shape->Smoothness})
      Check(depth >= 0 && depth <= 1);
  }
  Check(generator.HarmonicCount >= 0 && generator.HarmonicCount <= kGeneratorHarmonics);
  Check(generator.Mode == 0 || generator.Mode == 1);
}

// Whether generator writes the same settings as the stored ones.
bool WritesAs(NSignalGenerator& generator, NXmlElement& stored) {
  NXmlElement settings(NString("value"));
  generator.Store(NStoreContext(NStoreContext::kWrite, &settings));
  return settings.Compare(stored) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  FuzzSignalEditor loaded(root.get());
  NSignalGeneratorEditor& editor = *loaded.editor;
  try {
    editor.LoadWindowState(state);
  } catch (const NException&) {
  }
  NSignalGenerator& generator = editor.GetGenerator();
  CheckGenerator(generator);
  editor.Refresh();
  editor.UpdateHarmonicScale();
  NullDrawer drawer;
  editor.GetViewer()->VisibleRect = {0, 0, 299, 169};
  editor.GetViewer()->Paint(drawer);

  NXmlElement written(NString("Generator"));
  editor.SaveWindowState(written);
  FuzzSignalEditor again(root.get());
  again.editor->LoadWindowState(written);
  CheckGenerator(again.editor->GetGenerator());
  NXmlElement* stored = written.FindSubItem(NString("value"));
  Check(stored != nullptr && WritesAs(again.editor->GetGenerator(), *stored));
  return 0;
}
