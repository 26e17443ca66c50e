#include "controls/editing/NInformationWindow.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/scales/NScrollerContainer.h"
#include "core/containers/NException.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kElementNoBackground = 1;
constexpr int32_t kOkIsDefault = 0;

NControl* ModuleRootOf(NControl& control) {
  return control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl())
                           : nullptr;
}

} // namespace

std::unique_ptr<NControl> BuildInformationWindow(NControl& owner, const NString& name,
                                                 const NCaptionHandle& caption,
                                                 const NString& title, bool okCancel,
                                                 NInformationButtons* buttons) {
  NControl* root = ModuleRootOf(owner);
  if (!root) NException::Raise(NString("The control belongs to no GUI module."));
  auto window = std::make_unique<NControl>(root, name);
  const NString shownTitle = title.IsEmpty() ? NString("Information") : title;
  NControl* ownerWindow = &owner == root ? nullptr : owner.Window;
  window->CreateWindow(ownerWindow, shownTitle, true, {}, {}, false);

  auto* viewer = new NScrollerContainer(window.get(), NString("viewer"), caption, true);
  viewer->StyleElement = kElementNoBackground;
  window->SetClientControl(viewer);
  NInformationButtons made;
  if (okCancel) {
    made.Cancel = &AddOkCancelButtons(*window, kOkIsDefault, &made.Ok, NCaptionHandle(),
                                      NCaptionHandle());
  } else {
    made.Ok = &AddCloseButton(*window, NCaptionHandle());
  }
  if (buttons) *buttons = made;
  return window;
}
