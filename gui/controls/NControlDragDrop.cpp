// Drag and drop between controls, which lives in the window manager so that
// it crosses windows, and the files the shell drops onto a window.

#include "core/threads/NEntryGuard.h"
#include "gui/controls/NControl.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

NWindows* WindowsOf(const NControl& control) {
  return control.GuiModule ? &control.GuiModule->GetWindows() : NWindows::GetManager();
}

// Runs one step of a drop; an exception ends the step, not the drop.
template <class Step>
void Guarded(const char* name, Step&& step) {
  NGuardedCall(name, step, [](NException&) {});
}

} // namespace

void NControl::StartDragDrop(NControl* source, const NString& text) {
  Guarded("NControl::StartDragDrop", [&] {
    NWindows* windows = WindowsOf(*source);
    if (!windows) return;
    windows->DragText = text;
    windows->DragSource = source;
    // The button stays down, but the moves and the release go to whatever
    // lies under the pointer from now on.
    source->ClearCaptureChain();
  });
}

void NControl::FinishDragDrop(const NInputEvent& event) {
  NWindows* windows = WindowsOf(*this);
  NControl* source = windows ? static_cast<NControl*>(windows->DragSource) : nullptr;
  if (windows) windows->DragSource = nullptr;
  if (source) {
    const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
    const NString text = windows->DragText;
    // A target that throws refuses the drop; the source is told and
    // released all the same.
    const bool accepted = NGuardedCall(
        "NControl::FinishDragDrop", [&] { return DragDrop(source, text, point) != 0; },
        [](NException&) { return false; }, false);
    Guarded("NControl::FinishDragDrop",
            [&] { source->DragDropFinished(this, text, point, accepted); });
    source->LeftPressed = false;
    source->ClearCaptureChain();
    source->Invalidate();
  }
  LeftPressed = false;
  ClearCaptureChain();
}

bool NControl::DropFiles(const std::vector<NString>& paths) {
  if (!IsInputAllowed()) return false;
  NWindowSystem* system = GetWindowSystem();
  const NPoint point = system && HasNativeWindow ? system->GetCursorPosInWindow(this) : NPoint{};
  for (NControl* control = FindDeepestChildAt(point, true); control; control = control->Parent)
    if (control->AcceptsFiles) return control->AcceptFiles(paths);
  return false;
}
