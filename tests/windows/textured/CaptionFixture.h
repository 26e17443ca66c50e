#pragma once
// Windows with a normal caption under the textured style: a GUI module whose
// style is read from a small library (its fonts one DejaVu face) and whose
// window system records what the caption asks of it. The window frame's
// normal caption strip is set by the fixture: 24 pixels high, content
// borders 4 left, 6 right, 2 top and bottom.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/events/NEventQueue.h"
#include "graphics/fonts/NFont.h"
#include "gui/ControlFixture.h"
#include "gui/controls/NControlServices.h"
#include "windows/styles/StyleFixture.h"
#include "windows/textured/NCaptionPanel.h"
#include "windows/textured/NTexturedStyle.h"

// Also counts restores and minimizes and keeps the maximized state.
class CaptionWindowSystem : public RecordingWindowSystem {
public:
  void Maximize(NWindowControl* control) override {
    RecordingWindowSystem::Maximize(control);
    maximized = true;
  }
  void Restore(NWindowControl*) override {
    ++restores;
    maximized = false;
  }
  void Minimize(NWindowControl* control) override { minimized.push_back(control); }

  int32_t restores = 0;
  std::vector<NWindowControl*> minimized;
};

// The textured style with its metrics and state alphas open to the tests.
class CaptionStyle : public NTexturedStyle {
public:
  void SetMetric(int32_t index, int32_t value) { mMetrics[index] = value; }
  void SetDisabledAlpha(float alpha) { mDisabledAlpha = alpha; }
};

// A window that may refuse to close and notes its cancels.
class CaptionWindow : public NControl {
public:
  CaptionWindow(NControl* root, const NString& name) : NControl(root, name) {}
  bool QueryClose() override {
    ++queries;
    return closes;
  }
  void Cancel() override { ++cancels; }

  bool closes = true;
  int32_t queries = 0;
  int32_t cancels = 0;
};

class CaptionTest : public GuiSettingsTest {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<CaptionWindowSystem>();
    system = given.get();
    style = new CaptionStyle;
    Library().LoadInto(*style);
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, style, std::move(given));
    root = dynamic_cast<NControl*>(module->GetRootControl());
    NStyleCaption& strip = style->WindowFrame.Normal;
    strip.CaptionHeight = strip.CaptionImageHeight = 24;
    strip.ContentLeftBorder = 4;
    strip.ContentRightBorder = 6;
    strip.ContentTopBorder = strip.ContentBottomBorder = 2;
    strip.CaptionTextOffset = 0;
    strip.CaptionFont = 0;
  }
  void TearDown() override {
    NEventQueue::ProcessQueue().ExecutePending();
    ControlServices() = NControlServices();
    windows.clear();
    module.reset();
    GuiSettingsTest::TearDown();
  }

  // A 300 x 200 window with a native window and a normal caption, its
  // caption-button set all but the help button.
  CaptionWindow& MakeWindow(const char* name = "Window") {
    windows.push_back(std::make_unique<CaptionWindow>(root, NString::FromAnsi(name)));
    auto& window = static_cast<CaptionWindow&>(*windows.back());
    window.StyleElement = NTexturedStyle::kWindow;
    window.CaptionType = 2;
    window.Caption = NString("Caption");
    window.HasNativeWindow = true;
    window.Size = {300, 200};
    window.HelpFlags = 0x17;
    return window;
  }
  NCaptionHolder& Attach(NControl& control) {
    style->AttachCaptionPanel(&control);
    NCaptionHolder* holder = NCaptionHolder::Find(control);
    EXPECT_NE(holder, nullptr);
    return *holder;
  }
  static bool Shown(const NControl* button) { return button && button->visible; }
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }

  std::vector<std::string> log;
  CaptionWindowSystem* system = nullptr;
  CaptionStyle* style = nullptr;
  std::unique_ptr<NWindowsModule> module;
  NControl* root = nullptr;
  std::vector<std::unique_ptr<NControl>> windows;

private:
  static StyleLibrary Library() {
    StyleLibrary library;
    library.items = "<fonts>";
    for (const char* font :
         {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"})
      library.items += std::string("<") + font + " id=\"face\"/>";
    library.items +=
        "</fonts><controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>";
    std::ifstream face(std::string(FONT_SOURCE_FOLDER) + "/DejaVuSans.ttf", std::ios::binary);
    library.resources.emplace_back("face", Bytes(std::istreambuf_iterator<char>(face), {}));
    return library;
  }
};
