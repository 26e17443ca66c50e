#pragma once
// The product's editor for the menu and action tests: the product made by
// its factory, an editor over it in a GUI module of the recording window
// system, a menu host that records each menu and answers a scripted
// command, and the file questions answered by the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/menus/NMenuHost.h"
#include "editor/NAudioPluginEditor.h"
#include "gui/ControlFixture.h"
#include "io/TestFolder.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"

#include "../modular/product/ProductTestSupport.h"

namespace editoractions {

// Records every menu run modally and answers command.
class ScriptedMenuHost : public NMenuHost {
public:
  ScriptedMenuHost() : mPrevious(NMenuHost::Install(this)) {}
  ~ScriptedMenuHost() override { NMenuHost::Install(mPrevious); }
  ScriptedMenuHost(const ScriptedMenuHost&) = delete;
  ScriptedMenuHost& operator=(const ScriptedMenuHost&) = delete;

  int32_t RunModal(NControl&, const NMenuRequest& menu) override {
    menus.push_back(menu);
    return command;
  }

  int32_t command = -1;
  std::vector<NMenuRequest> menus;

private:
  NMenuHost* mPrevious;
};

// One question the editor asked for a file.
struct FileQuestion {
  bool save = false;
  std::string windowId, title, filterName, extension;
};

// Screenshots come out as a small grey picture.
class ScreenshotWindowSystem : public RecordingWindowSystem {
public:
  bool GetScreenShot(NWindowControl*, NBitmap& bitmap) override {
    bitmap.SetSize(4, 3);
    return true;
  }
};

class EditorActionsTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<ScreenshotWindowSystem>();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, new FakeStyle(log), std::move(given));
    root = dynamic_cast<NControl*>(module->GetRootControl());
    ASSERT_NE(root, nullptr);
    NMultiParameter::InstallCreator();
    owner = producttest::MakeProduct(48000, 512);
    product = static_cast<CustomPlugin*>(owner.get());
    editor = std::make_unique<NAudioPluginEditor>(root, NString("Editor"), *product);
    questions.clear();
    answer.clear();
    askedSettings = std::exchange(NAudioPluginEditor::AskSettingsFile, &Ask);
    askedScreenshot = std::exchange(NAudioPluginEditor::AskScreenshotFile, &Ask);
  }
  void TearDown() override {
    NAudioPluginEditor::AskSettingsFile = askedSettings;
    NAudioPluginEditor::AskScreenshotFile = askedScreenshot;
    editor.reset();
    owner.reset();
    module.reset();
    GuiSettingsTest::TearDown();
  }

  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*product->GetMultiParameters()[static_cast<size_t>(i)]);
  }
  NPluginDefinition& Definition() { return product->Definition(); }

  // Records the question and answers the path the test set.
  static NString Ask(NControl&, bool save, const NString& windowId, const NString& title,
                     const NString& filterName, const NString& extension) {
    questions.push_back({save, Text(windowId), Text(title), Text(filterName), Text(extension)});
    return ToText(answer);
  }

  NAudioPluginEditor::FileQuestion askedSettings = nullptr;
  NAudioPluginEditor::FileQuestion askedScreenshot = nullptr;
  static inline std::vector<FileQuestion> questions;
  static inline std::string answer; // empty: cancelled
  std::vector<std::string> log;
  ScreenshotWindowSystem* system = nullptr;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  ScriptedMenuHost menus;
  std::unique_ptr<NAudioPlugin> owner;
  CustomPlugin* product = nullptr;
  std::unique_ptr<NAudioPluginEditor> editor;
};

} // namespace editoractions
