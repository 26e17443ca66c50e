#pragma once
// A presets window over a store file of its own (written as XML text before
// the window opens), with a recording view, scripted dialogs and a target
// that records what it loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakePresetsWindowView.h"
#include "PresetDialogScript.h"
#include "PresetStoreFixture.h"
#include "TestText.h"
#include "core/FakeHomeEnvironment.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"
#include "presets/manager/NPresetsWindow.h"

// Loads record the preset's "v"; a new preset's settings are "v" = "new".
class WindowTarget : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    loaded.push_back(Attribute(element, "v"));
    return true;
  }
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool quiet,
                         NString& name) override {
    if (!NPresetable::EditNewPresetInfo(element, index, window, quiet, name)) return false;
    element.SetAttribute(NXmlKey("v"), NVariant(NString("new")));
    return true;
  }
  std::vector<std::string> loaded;
};

class PresetsWindowTest : public testing::Test {
protected:
  using Id = NPresetsWindowControlId;

  std::string StoreFile() const {
    return FakeHomeEnvironment::gUser + "/window_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + ".presets";
  }

  // The store file holds xml; the manager and then the window open it.
  // Single quotes in xml stand for double ones.
  void Open(std::string xml) {
    WriteStore(xml);
    manager.SetTarget(&target, NString(), nullptr, NString::FromAnsi(StoreFile().c_str()));
    window = std::make_unique<NPresetsWindow>(manager, nullptr);
    view = factory.last;
    window->Refresh();
  }

  void WriteStore(std::string xml) const {
    for (char& c : xml)
      if (c == '\'') c = '"';
    std::filesystem::create_directories(FakeHomeEnvironment::gUser);
    std::ofstream(StoreFile(), std::ios::binary) << xml;
  }

  std::string ReadStore() const {
    std::ifstream in(StoreFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The store as the file holds it.
  void ReadBack(NXmlElement& root) const {
    root.LoadFromFile(NString::FromAnsi(StoreFile().c_str()));
  }

  std::string RootCaption() const { return Printable(window->GetRootItem()->caption->text); }
  std::string ListNames() const {
    std::string text;
    NPresetListBox& list = window->GetList();
    for (int32_t i = 0; i < list.GetCount(); ++i)
      text += Printable(list.GetEntry(i).caption->text) + ";";
    return text;
  }
  NPresetFolderItem* Folder(const char* name) const {
    for (auto& child : window->GetRootItem()->children)
      if (child->name == NString::FromAnsi(name)) return child.get();
    return nullptr;
  }
  void SelectFolder(NPresetFolderItem* item) {
    window->GetTree().SelectItem(item);
    window->Refresh();
  }
  void Select(int32_t index) { window->GetList().SelectItem(index, false); }

  FakeViewFactory factory;
  PresetDialogScript dialogs;
  WindowTarget target;
  NPresetManager manager;
  std::unique_ptr<NPresetsWindow> window;
  FakeWindowView* view = nullptr;
};
