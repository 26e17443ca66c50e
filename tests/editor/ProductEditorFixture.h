#pragma once
// The product's editor as a host opens it, on the headless display: the
// product's GUI installed, a GUI module of its own for the plug-in, the
// product made through CreatePlugin and initialised.

#include <gtest/gtest.h>

#include <memory>

#include "editor/NAudioPluginEditor.h"
#include "editor/NEditorDisplayCreators.h"
#include "editors/NProductEditor.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/ProductCreators.h"
#include "modules/frame/NMeters.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "plugin/children/NPluginChildCreators.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NWindowsModule.h"

class ProductEditorTest : public GuiSettingsTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    mPreviousBoxes = SetMessageBoxHandler(&AnswerBox);
    NHeadlessDisplay::Reset();
    GpuSettings().Enable = 0;
    InstallProductCreators();
    mSavedMakers = EditorDisplayCreators();
    InstallProductEditor();
    NAudioPluginEditor::InstallCreators();
    module = std::make_unique<NWindowsModule>();
    auto made = CreatePlugin(NPluginDescription{module.get(), NString("Orvela"), NString()});
    plugin.reset(static_cast<CustomPlugin*>(made.release()));
    plugin->SetModule(module.get());
    plugin->Initialize();
  }
  void TearDown() override {
    if (plugin) plugin->DestroyPluginWindow();
    plugin.reset();
    module.reset();
    NHeadlessDisplay::Reset();
    EditorDisplayCreators() = mSavedMakers;
    SetMetersCreator(nullptr);
    SetMessageBoxHandler(mPreviousBoxes);
    GuiSettingsTest::TearDown();
  }

  // The editor as the adapters open it in a host's window (none here).
  NAudioPluginEditor& OpenEditor() {
    EXPECT_TRUE(plugin->CreateEditor());
    plugin->ShowEditor(false);
    plugin->SetEditorOpen(true);
    plugin->ResizeEditorWindow(true);
    Editor().ShowWindow();
    return Editor();
  }
  NAudioPluginEditor& Editor() const {
    auto* editor = dynamic_cast<NAudioPluginEditor*>(plugin->GetEditorWindow());
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  static int32_t AnswerBox(const NString&, const NString&, uint32_t) {
    ++boxes;
    return kNMessageBoxAnswerOk;
  }

  static inline int32_t boxes = 0;
  std::unique_ptr<NWindowsModule> module;
  std::unique_ptr<CustomPlugin> plugin;

private:
  NEditorDisplayCreators mSavedMakers;
  NMessageBoxHandler mPreviousBoxes = nullptr;
};
