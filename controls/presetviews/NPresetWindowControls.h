#pragma once
// The presets windows as controls: installed factories whose views make a
// top-level window under the control that asked for the window and build its
// controls from the window's table of records. Every button, caption button
// and switch presses its record (NPresetsWindow::Press,
// NPluginPresetsWindow::Press); the lists and edits report their
// selections, activations and texts to the window, and the window's changes
// (enabled states, texts, refilled lists) come back through the view.
// Without a parent control there is no GUI module to make a window in, and
// the headless view serves. GUI thread.

#include <memory>

#include "gui/controls/NControl.h"
#include "modular/product/NPluginPresetsWindow.h"
#include "presets/manager/NPresetsWindowView.h"

class NPresetsWindowControls : public NPresetsWindowViewFactory {
public:
  // parent is the control that asked for the window (NControl), or null.
  std::unique_ptr<NPresetsWindowView> Create(NPresetsWindow& window, void* parent) override;
};

class NPluginPresetsWindowControls : public NPluginPresetsWindowViewFactory {
public:
  std::unique_ptr<NPluginPresetsWindowView> Create(NPluginPresetsWindow& window,
                                                   void* parent) override;
};

// Installs both factories and the answers about the controls handed to the
// preset system (NPresetControlHost) for the process, once; later calls
// change nothing. The editor's start-up calls it before its first preset bar.
void InstallPresetWindowControls();

// What the two windows' views share.
namespace NPresetWindowParts {
// The GUI module root of control's module (control's window without one).
NControl& RootOf(NControl& control);
// control's window as the owner of a new window; null for the module root.
NControl* OwnerWindowOf(NControl& control);
} // namespace NPresetWindowParts
