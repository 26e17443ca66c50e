// The store's presets window painted by its window's painter through the
// software drawer: the folder tree with its lines and boxes beside the
// preset list, their button rows, the search row and the information field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/presetviews/NPresetTreeControl.h"
#include "controls/presetviews/NPresetWindowControls.h"
#include "core/events/NEventQueue.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "markup/NMarkupCaption.h"
#include "presets/manager/NPresetManager.h"
#include "presets/manager/NPresetsWindow.h"

// Both names are consumed by SceneReference.h, so they have to be defined before it is included
// below.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class NPresetWindowControlsSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    // Install returns the factory it replaces. It is kept so that TearDown can put it back and no
    // later test builds its views with this fixture's member.
    mPrevious = NPresetsWindowViewFactory::Install(&factory);
  }
  void TearDown() override {
    // The order matters: pending events run while the window still exists, then the window goes
    // while its factory is still installed, and only then is the base fixture taken down.
    NEventQueue::ProcessQueue().ExecutePending();
    presets.reset();
    NPresetsWindowViewFactory::Install(mPrevious);
    PaintedWindowTest::TearDown();
  }

  NPresetsWindowControls factory;
  NPresetable target;
  NPresetManager manager;
  std::unique_ptr<NPresetsWindow> presets;

private:
  NPresetsWindowViewFactory* mPrevious = nullptr;
};

TEST_F(NPresetWindowControlsSceneTest, ThePresetsWindowPaintsAsTheReferenceShows) {
  InstallMarkupCaptions(); // the folders' captions count their presets in markup
  const std::string file = FakeHomeEnvironment::gUser + "/scene.presets";
  std::filesystem::create_directories(FakeHomeEnvironment::gUser);
  std::ofstream(file, std::ios::binary)
      << "<presets><Directory Name=\"Bass\"><Directory Name=\"Deep\"/>"
         "<preset name=\"Sub\"/></Directory><Directory Name=\"Keys\"/>"
         "<preset name=\"Warm\" info=\"Soft\"/><preset name=\"Cold\"/></presets>";
  manager.SetTarget(&target, NString(), nullptr, NString::FromAnsi(file.c_str()));
  NControl& parent = MakeWindow();
  presets = std::make_unique<NPresetsWindow>(manager, &parent);
  // The cast to a reference throws if the tree view was not made by the installed factory, so a
  // wrong setup stops here.
  NControl& window = *dynamic_cast<NPresetTreeControl&>(presets->GetView().GetTreeView()).Window;
  presets->GetView().Show(false);
  window.Size = {360, 300};
  window.LayoutActive = true;
  Layout(window);
  // Child 0 of the root is Bass. After the refresh the list shows that folder, whose one preset is
  // "Sub", and entry 0 below selects it.
  presets->GetTree().SelectItem(presets->GetRootItem()->children[0].get());
  presets->Refresh();
  presets->GetList().SelectItem(0, true);
  window.MarkAllDirty();

  NBitmap scene;
  scene.Create(360, 300);
  // The bitmap has the window's size and is filled first, so pixels the window leaves unpainted
  // have a defined colour in the comparison.
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("presets-window", scene, 8, 60);
}

} // namespace
