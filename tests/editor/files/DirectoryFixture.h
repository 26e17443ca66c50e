#pragma once
// Folder trees on the disk for the directory tree's tests: made under a
// private temporary folder, given as paths relative to it ("a/b/c" makes all
// three levels), with an optional ".dirsettings" written as XML text.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/files/NDirectoryTreeItem.h"
#include "gui/ControlFixture.h"
#include "io/TestFolder.h"

class FolderTree {
public:
  explicit FolderTree(std::initializer_list<std::string> folders = {}) {
    for (const std::string& folder : folders)
      Make(folder);
  }

  void Make(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  // A ".dirsettings" whose root element carries attributes (XML text, e.g.
  // "font=\"bold\"").
  void Settings(const std::string& relative, const std::string& attributes) const {
    Make(relative);
    WriteFile(relative + "/.dirsettings", "<dir " + attributes + "/>");
  }
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    mFolder.Write(relative, bytes);
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

  std::string Path(const std::string& relative = std::string()) const {
    return relative.empty() ? mFolder / "" : mFolder / relative;
  }
  NString Text(const std::string& relative = std::string()) const {
    std::string path = Path(relative);
    if (!path.empty() && path.back() == '/') path.pop_back();
    return ToText(path);
  }

private:
  TestFolder mFolder;
};

// The names of an item's children in display order, listed first.
inline std::vector<std::string> ChildNames(NDirectoryTreeItem& item) {
  item.EnsureListed();
  std::vector<std::string> names;
  for (NLazyTreeItem* child : item.Children)
    names.push_back(Text(child->Name));
  return names;
}
