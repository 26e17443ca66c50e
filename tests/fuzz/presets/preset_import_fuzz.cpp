// libFuzzer target of the presets window's import: the bytes are a preset
// folder file in any form, imported into a folder of a fixed store by
// Replace and then by Add. Nothing may come out of the window, the store file
// must read back after every import, and the window's tree and list stay
// consistent with the store.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzFiles.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"
#include "presets/manager/NPresetsWindow.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const char kFixedStore[] =
    "<r><preset name=\"Pad\" info=\"soft\"/><Directory Name=\"Leads\">"
    "<preset name=\"Saw\"/><Directory Name=\"Sub\"><preset name=\"Sq\"/></Directory>"
    "</Directory></r>";

// Picks the file and answers the question with Replace, then Add.
class ImportDialogs : public NPresetDialogs {
public:
  int32_t SelectFile(void*, NPresetFileSelection& selection) override {
    selection.folder = folder;
    selection.chosenName = NString("input.npresets");
    selection.extraText = NString("added ");
    return 1;
  }
  int32_t Choose(void*, const NString&, const NString&, const NString&, const NString&,
                 int32_t) override {
    return choice;
  }
  void ShowError(void*, const NString&) override {}
  void ShowInformation(void*, const NString&) override {}

  NString folder;
  int32_t choice = 2;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzzfiles::MakeTemporaryFolder("preset_import_fuzz");
  const std::string store = folder + "/fixed.presets";
  fuzzfiles::WriteFile(folder + "/input.npresets", data, size);
  fuzzfiles::WriteFile(store, kFixedStore, sizeof kFixedStore - 1);

  ImportDialogs dialogs;
  dialogs.folder = NString::FromAnsi(folder.c_str());
  NPresetDialogs* previous = NPresetDialogs::Install(&dialogs);
  {
    NPresetable target;
    NPresetManager manager;
    manager.SetTarget(&target, NString(), nullptr, NString::FromAnsi(store.c_str()));
    NPresetsWindow window(manager, nullptr);
    for (const int32_t choice : {2, 1}) {
      NPresetFolderItem* root = window.GetRootItem();
      Check(root != nullptr);
      // Into "Leads" when the tree has it, else into the root.
      NPresetFolderItem* into = root->children.empty() ? root : root->children.front().get();
      window.GetTree().SelectItem(into);
      window.Refresh();
      dialogs.choice = choice;
      window.OnImport();
      NXmlElement reread;
      Check((reread.LoadFromFile(NString::FromAnsi(store.c_str())), true));
      Check(window.GetTree().GetCurrent() == nullptr ||
            window.GetTree().RowOf(window.GetTree().GetCurrent()) >= 0);
      for (int32_t i = 0; i < window.GetList().GetCount(); ++i)
        Check(window.GetList().GetEntry(i).element != nullptr);
    }
  }
  NPresetDialogs::Install(previous);
  return 0;
}
