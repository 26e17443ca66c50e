// libFuzzer target of the file selection window's state: the bytes are a
// state document in any form, read into open and save windows with two
// filters over a small folder tree, then written and read into a new window
// of the same kind. The filter must be one of the list, the selected folder
// must lie below the root, and the second window must come back to the same
// filter, folder and file name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzFiles.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileSelectionWindow.h"
#include "editor/files/NFileSelector.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFileFilter.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The root of the windows: two folders, one nested, with a few files.
const NString& TreeRoot() {
  static const NString root = [] {
    const std::string folder = fuzzfiles::MakeTemporaryFolder("file_window_state");
    for (const char* name : {"a/deep/", "b/"})
      std::filesystem::create_directories(folder + "/" + name);
    for (const char* name : {"x.wav", "a/one.wav", "a/two.txt", "a/deep/three.wav", "b/four.wav"})
      std::ofstream(folder + "/" + name) << "x";
    return NString::FromAnsi(folder.c_str());
  }();
  return root;
}

struct Selection {
  int32_t filter;
  NString directory;
  NString fileName;
};

Selection SelectionOf(const NFileSelectionWindow& window) {
  const NDirectoryTreeItem* item = window.Selector->GetTree().GetSelectedItem();
  return {window.FilterIndex, item ? item->GetRelativePath() : NString(), window.GetFileName()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  static NFileFilterList filters;
  if (filters.Count() == 0) {
    filters.Add(NString("Audio"), NString("wav"));
    filters.Add(NString("Text"), NString("txt"));
  }
  for (const int32_t mode : {NFileSelectionWindow::kOpen, NFileSelectionWindow::kSave}) {
    auto open = [&] {
      return NFileSelectionWindow::Create(*root, NString("Fuzz"), mode, NString(), &filters,
                                          TreeRoot(), NFileSelector::kWindowOptions);
    };
    std::unique_ptr<NFileSelectionWindow> window = open();
    window->LoadWindowState(state);
    Check(window->FilterIndex >= 0 && window->FilterIndex < filters.Count());
    const NString path = window->GetDirectoryPath();
    Check(path.Length() >= TreeRoot().Length() &&
          path.CompareSubNoCase(0, TreeRoot(), 0, TreeRoot().Length()) == 0);

    NXmlElement written(NString("File_Fuzz"));
    Check(window->SaveWindowState(written));
    const Selection first = SelectionOf(*window);
    std::unique_ptr<NFileSelectionWindow> again = open();
    again->LoadWindowState(written);
    const Selection second = SelectionOf(*again);
    Check(first.filter == second.filter);
    Check(first.directory == second.directory);
    Check(first.fileName == second.fileName);
  }
  return 0;
}
