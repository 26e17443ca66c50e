// The file selection window in save mode with two filters, painted headless
// through the software drawer in the built-in textured style, written as a
// PNG under the build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include <filesystem>

#include "controls/standard/NButton.h"
#include "controls/editing/NEdit.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editor/files/NFileSelectionWindow.h"
#include "editor/files/NFileSelector.h"
#include "io/TestFolder.h"
#include "modular/product/ProductImages.h"
#include "text/files/NFileFilter.h"
#include "windows/NGuiCreators.h"
#include "windows/textured/NTexturedStyle.h"

// SceneReference.h takes its folders from these two macros, so they must be defined before it is
// included.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITOR_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class FileWindowSceneTest : public PaintedWindowTest {
protected:
  // Runs GuiSettingsTest's set-up directly, as the window system and the module are made here
  // instead. The creators are global, so they are saved before the textured style replaces them.
  void SetUp() override {
    GuiSettingsTest::SetUp();
    mSavedCreators = GuiCreators();
    InstallTexturedStyle();
    // The product's pictures, folder icons among them.
    RegisterProductImages();
    auto given = std::make_unique<DrawingWindowSystem>();
    // The plain pointer is taken before ownership moves to the module.
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    module->InitializeGui(nullptr, nullptr, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
  }
  void TearDown() override {
    // The window goes first, while the module and the root it was created on still exist.
    window.reset();
    PaintedWindowTest::TearDown();
    GuiCreators() = mSavedCreators;
  }
  void MakeFiles() const {
    for (const char* name :
         {"drums/", "loops/", "beat.wav", "kick.wav", "snare.wav", "notes.txt"}) {
      const std::string path = folder / name;
      if (path.back() == '/')
        std::filesystem::create_directories(path);
      else
        std::ofstream(path) << "x";
    }
  }

  TestFolder folder;
  std::unique_ptr<NFileSelectionWindow> window;

private:
  NGuiCreators mSavedCreators;
};

TEST_F(FileWindowSceneTest, SaveModeWithTwoFilters) {
  MakeFiles();
  NFileFilterList filters;
  filters.Add(NString("Audio files"), NString("wav"));
  filters.Add(NString("Text files"), NString("txt"));
  // Joining an empty name leaves a slash at the end, which pop_back removes to give the bare
  // folder path.
  std::string base = folder / "";
  base.pop_back();
  window = NFileSelectionWindow::Create(
      *root, NString("Scene"), NFileSelectionWindow::kSave, NString("Save sample"), &filters,
      NString::FromAnsi(base.c_str()), NFileSelector::kWindowOptions);
  const NSize size{640, 420};
  // These switches would let the window change its own size or place, and the picture needs
  // exactly 640 by 420.
  window->ResizableFromContent = false;
  window->autodetectminimalsizex = window->autodetectminimalsizey = false;
  window->movetoscreencenter = window->autosavestate = false;
  window->Size = window->WindowSize = size;
  // The right and bottom edges are inclusive, so they are 639 and 419.
  window->VisibleRect = window->ClientRect = {0, 0, size.Width - 1, size.Height - 1};
  window->visible = window->LayoutActive = window->Active = true;
  Layout(*window);
  // Typed once the box has its width, as a user does.
  window->FileNameBox->SetText(NString("new take"));
  // "new take" has 8 characters, so this puts the caret at the end with nothing selected.
  window->FileNameBox->SetSelection(8, 8);
  Layout(*window);

  NBitmap scene;
  scene.Create(size.Width, size.Height);
  // Starts from opaque black, so the result doesn't depend on what the bitmap held.
  scene.Fill(0xFF000000u);
  NDrawerToNBitmap drawer(&scene);
  Paint(*window, drawer);
  ExpectSceneMatchesReference("file-selection-window", scene, 2, 40);
}

} // namespace
