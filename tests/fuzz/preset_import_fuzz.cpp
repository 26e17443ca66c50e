// libFuzzer target of the presets window's import: the bytes are a preset
// folder file in any form, imported into a folder of a fixed store by
// Replace and then by Add. Nothing may come out of the window, the store file
// must read back after every import, and the window's tree and list stay
// consistent with the store.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/NException.h"
#include "io/NXmlElement.h"
#include "presets/NPresetDialogs.h"
#include "presets/NPresetManager.h"
#include "presets/NPresetable.h"
#include "presets/NPresetsWindow.h"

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

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/preset_import_fuzz_XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"))
      pattern = std::string(tmp) + "/preset_import_fuzz_XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  return folder;
}

void Write(const std::string& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  const std::string store = folder + "/fixed.presets";
  Write(folder + "/input.npresets", data, size);
  Write(store, kFixedStore, sizeof kFixedStore - 1);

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
