// The hook through which dialogs and editors write themselves into the
// HTML manual: the window shown, reset, photographed and written as a page
// of its own or as a sub-window of the page being written. GUI thread.

#include <algorithm>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"
#include "gui/export/NManualExporter.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kWindowElement = 2;

// Unit by unit: the exporter's name set only needs one fixed order.
bool UnitsBefore(const NString& a, const NString& b) {
  const int32_t common = std::min(a.Length(), b.Length());
  for (int32_t i = 0; i < common; ++i)
    if (a.UnitAt(i) != b.UnitAt(i)) return a.UnitAt(i) < b.UnitAt(i);
  return a.Length() < b.Length();
}

// False when name was exported before; else adds it.
bool RecordName(NManualExporter& exporter, const NString& name) {
  std::vector<NString>& names = exporter.ExportedWindows;
  const auto at = std::lower_bound(names.begin(), names.end(), name, UnitsBefore);
  if (at != names.end() && *at == name) return false;
  names.insert(at, name);
  return true;
}

// The exporter's picture and nesting level come back however the page ends.
class ExporterState {
public:
  explicit ExporterState(NManualExporter& exporter)
      : mExporter(exporter), mScreenshot(exporter.Screenshot), mLevel(exporter.NestingLevel) {}
  ~ExporterState() {
    mExporter.Screenshot = mScreenshot;
    mExporter.NestingLevel = mLevel;
  }
  ExporterState(const ExporterState&) = delete;
  ExporterState& operator=(const ExporterState&) = delete;

private:
  NManualExporter& mExporter;
  NBitmap* mScreenshot;
  int32_t mLevel;
};

} // namespace

bool& NManualExporter::ScreenshotsEnabled() {
  static bool enabled = false;
  return enabled;
}

void NControl::DocumentAsSubWindow(NManualExporter& exporter, const NString& name, int32_t level) {
  CancelOnDeactivate = autosavestate = false;
  ShowWindow();
  ExportWindowToManual(exporter, name, level, 0);
  Cancel();
}

void NControl::ExportWindowToManual(NManualExporter& exporter, const NString& name, int32_t level,
                                    int32_t options) {
  (void)options;
  NString pageName = name;
  if (name != NString("#")) {
    if (pageName.IsEmpty()) pageName = Name;
    if (!RecordName(exporter, pageName)) return;
  }
  NWindowSystem* system = GetWindowSystem();
  if (NManualExporter::ScreenshotsEnabled()) {
    ResetState();
    {
      UpdateHold hold(*Window);
      LayoutValid = false;
      ComputeLayout();
    }
    Update();
    NWindows* windows = GuiModule ? &GuiModule->GetWindows() : NWindows::GetManager();
    if (windows) {
      NEventData data;
      data.source = this;
      windows->DocumentationEvent.ExecuteImmediately(data);
    }
    ResetState();
    if (Window->HasNativeWindow && system) {
      InvalidateAll();
      Window->FlushInvalidation();
      system->UpdateWindow(Window);
    }
  }
  NBitmap screenshot;
  const ExporterState restore(exporter);
  exporter.Screenshot = &screenshot;
  if (!IsSeen()) NException::Raise(NString("Window has been unexpectedly closed."));
  if (system) system->GetScreenShot(Window, screenshot);
  if (level == 0 || (level < 0 && exporter.GetPageLevel() <= 0)) {
    exporter.WriteControlPage(*this, pageName, false);
  } else if (IsWindow()) {
    if (StyleElement != kWindowElement) ++exporter.NestingLevel;
    exporter.Write(NString("<div class=\"subwindow\">"));
    exporter.WriteControlPage(*this, pageName, true);
    exporter.Write(NString("</div>"));
  } else {
    ++exporter.NestingLevel;
    exporter.WriteControlPage(*this, pageName, false);
  }
}
