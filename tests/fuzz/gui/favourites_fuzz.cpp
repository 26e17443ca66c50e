// libFuzzer target of the favourites file "FavouritePaths.xml": the bytes are
// the file in a private user data folder, opened by a directory tree's
// favourites menu; then a folder is added and removed again. Nothing may
// crash, the menu must be sorted without case, Add must append the folder
// as the last "Path" of a document that reads back, and Remove must leave
// the favourites the menu showed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/containers/NException.h"
#include "editor/files/NDirectoryTree.h"
#include "gui/captions/NCaptionLayout.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// A private home with the folder "disk/a"; the data folders point into it
// before the special folders are first looked up. Removed at exit.
struct Home {
  Home() {
    std::string pattern = (std::filesystem::temp_directory_path() / "favourites.XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    path = pattern;
    setenv("HOME", (path + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (path + "/user").c_str(), 1);
    setenv("XDG_DATA_DIRS", (path + "/global").c_str(), 1);
    std::filesystem::create_directories(path + "/disk/a");
  }
  ~Home() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const Home& TheHome() {
  static const Home home;
  return home;
}

// The module root; captions are laid out as the windows lay them out.
NControl& Root() {
  static const std::unique_ptr<NControl> root = [] {
    NCaptionLayout::Install();
    return NControl::CreateModuleRoot(nullptr);
  }();
  return *root;
}

// The "Path" values of the file; false when it does not load.
bool ReadFile(NStringArray& paths) {
  NXmlElement document;
  try {
    document.LoadFromFile(NDirectoryTree::GetFavouritesPath());
  } catch (const NException&) {
    return false;
  }
  NXmlSubItemIterator it;
  for (it.Begin(document, NString("Path")); it.Next();)
    paths.Add(it.Current()->GetValue().ToString());
  return true;
}

bool SameTexts(NStringArray& a, NStringArray& b) {
  a.Sort();
  b.Sort();
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (!EqualsNoCase(a[i], b[i])) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Home& home = TheHome();
  const std::string file = Utf8(NDirectoryTree::GetFavouritesPath());
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  NControl window(&Root(), NString("Window"));
  const NString disk = NString::FromAnsi((home.path + "/disk").c_str());
  auto& tree = *new NDirectoryTree(&window, NString("Tree"), disk, false, false);
  NControlEventData click;
  tree.OnFavourites(click);
  NStringArray shown;
  for (int32_t i = 0; i < tree.MenuPaths.Count(); ++i)
    shown.Add(tree.MenuPaths[i]);
  NStringArray sorted;
  for (int32_t i = 0; i < shown.Count(); ++i)
    sorted.Add(shown[i]);
  sorted.Sort();
  for (int32_t i = 0; i < shown.Count(); ++i)
    Check(shown[i] == sorted[i]);

  tree.SelectPath(NString("a"), false);
  const NString added = tree.GetItemPath(tree.GetSelectedItem());
  bool listed = false;
  for (int32_t i = 0; i < shown.Count(); ++i)
    listed = listed || EqualsNoCase(shown[i], added);
  tree.OnFavouriteChosen(NDirectoryTree::kAddFavourite);
  if (listed) return 0;

  NStringArray afterAdd;
  Check(ReadFile(afterAdd));
  Check(afterAdd.Count() == shown.Count() + 1);
  Check(afterAdd[afterAdd.Count() - 1] == added);
  tree.OnFavouriteChosen(NDirectoryTree::kRemoveFavourite);
  NStringArray afterRemove;
  Check(ReadFile(afterRemove));
  Check(SameTexts(afterRemove, shown));
  return 0;
}
