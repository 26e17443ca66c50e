// libFuzzer target of GUI descriptions: the bytes are loaded as a document in
// any form and built as the children of a window, the standard controls
// among them, which is then laid out.
// Nothing may crash; an NException may end the building, and the tree built
// until then must still lay out, export and be destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "controls/standard/NStandardControlCreators.h"
#include "gui/controls/NControl.h"
#include "gui/export/NControlExport.h"
#include "io/xml/NXmlElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement description;
  if (!LoadFuzzDocument(data, size, description)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  InstallStandardControlCreators();
  NControl window(root.get(), NString("Window"));
  try {
    window.ReadAttributes(description);
  } catch (const NException&) {
  }
  try {
    window.RelayoutWindow();
    NXmlElement structure(NString("ControlStructure"));
    ExportStructure(window, structure);
  } catch (const NException&) {
  }
  return 0;
}
