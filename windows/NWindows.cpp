#include "windows/NWindows.h"

#include <algorithm>
#include <atomic>

#include "core/memory/NDenormalGuard.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NScopedLock.h"
#include "core/module/NSystemMessageBox.h"
#include "io/xml/NXmlElement.h"
#include "windows/NGpuSettings.h"
#include "windows/NGuiCreators.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyleBase.h"

namespace {

std::atomic<int32_t> gPumpPermission{1};
// Read and written under the window-manager lock.
NWindows* gManager = nullptr;

NCriticalSection& ManagerLock() {
  return GetFrameworkState().GetWindowLock();
}

} // namespace

NWindows::NWindows() {
  GpuSettings().ReadFile();
  Start(GpuSettings().GetTimerPeriod());
}

NWindows::~NWindows() {
  // No tick may run on a manager that is half gone.
  Stop();
  mWindowSystem.reset();
  NEventData data;
  data.source = this;
  ReleaseAllGpuTextures().ExecuteImmediately(data);
}

NWindows* NWindows::GetManager() {
  NScopedLock hold(ManagerLock(), true, true);
  return gManager;
}

NWindows& NWindows::AddModuleReference() {
  NScopedLock hold(ManagerLock(), true, true);
  if (!gManager) gManager = new NWindows();
  ++gManager->mModuleReferences;
  return *gManager;
}

void NWindows::DropModuleReference() {
  NScopedLock hold(ManagerLock(), true, true);
  if (!gManager || --gManager->mModuleReferences > 0) return;
  delete gManager;
  gManager = nullptr;
}

void NWindows::InitWindowSystem(std::unique_ptr<NWindowSystem> given) {
  if (mWindowSystem) return;
  mWindowSystem = given ? std::move(given) : std::make_unique<NWin32WindowSystem>();
  try {
    mWindowSystem->Initialize(this);
  } catch (...) {
    mWindowSystem.reset();
    throw;
  }
}

double NWindows::GetDefaultScale() const {
  return mWindowSystem ? mWindowSystem->GetWindowScale(nullptr) : 1.0;
}

bool NWindows::IsTopLevelWindow(const NWindowControl* control) const {
  return std::find(TopLevelWindows.begin(), TopLevelWindows.end(), control) !=
         TopLevelWindows.end();
}

bool NWindows::IsAnyWindowVisible() const {
  return mWindowSystem &&
         std::any_of(TopLevelWindows.begin(), TopLevelWindows.end(),
                     [&](NWindowControl* window) { return mWindowSystem->IsVisible(window); });
}

void NWindows::RegisterStyle(NStyleBase* style) {
  NScopedLock hold(ManagerLock(), true, true);
  mStyles.push_back(style);
  style->AddReference();
}

void NWindows::ReleaseStyle(NStyleBase* style) {
  NScopedLock hold(ManagerLock(), true, true);
  if (style->DropReference() > 0) return;
  const auto listed = std::find(mStyles.begin(), mStyles.end(), style);
  if (listed == mStyles.end()) NException::Raise("Index out of range.");
  mStyles.erase(listed);
  delete style;
}

NStyleBase* NWindows::GetStyle(NWindowsModule* module, NXmlElement& settings) {
  NScopedLock hold(ManagerLock(), true, true);
  for (NStyleBase* style : mStyles) {
    if (!style->IsSameSettings(settings)) continue;
    style->AddReference();
    return style;
  }
  const auto create = GuiCreators().style;
  if (!create) NException::Raise("Service \"Create style\" is not implemented.", 1);
  NStyleBase* style = create().release();
  RegisterStyle(style);
  try {
    style->SetOwner(module);
    style->LoadSettings(settings);
    style->ReadStyle(module);
  } catch (NException&) {
    ReleaseStyle(style);
    throw;
  }
  return style;
}

NStyleBase* NWindows::MakeStyleUnique(NStyleBase* style) {
  for (NWindowControl* window : TopLevelWindows)
    if (window->GetStyle() == style) window->DetachStyle();
  NScopedLock hold(ManagerLock(), true, true);
  if (style->GetReferenceCount() <= 1) return style;
  NStyleBase* clone = style->Clone().release();
  RegisterStyle(clone);
  try {
    NXmlElement settings;
    style->StoreSettings(settings);
    clone->LoadSettings(settings);
    clone->ReadStyle(style->GetOwner());
  } catch (NException&) {
    // The holder keeps its reference of the shared style.
    ReleaseStyle(clone);
    throw;
  }
  style->DropReference();
  return clone;
}

void NWindows::UpdateStyle(NStyleBase* style) {
  AllowPump(false);
  NGuardedCall(
      "NWindows::UpdateStyle",
      [&] {
        for (size_t i = 0; i < TopLevelWindows.size(); ++i) {
          NWindowControl* window = TopLevelWindows[i];
          if (window->GetStyle() == style)
            window->Restyle();
          else
            window->Update();
        }
      },
      [](NException&) {});
  AllowPump(true);
}

void NWindows::Fire() {
  NGuardedCall(
      "NWindows::OnTimer", [&] { OnTimer(); }, [](NException&) {});
}

void NWindows::OnTimer() {
  if (IsSystemMessageBoxShown()) return;
  const std::lock_guard<std::recursive_mutex> lock(GuiLock());
  const NDenormalGuard denormals;
  NGuiTimer::Fire();
  NEventQueue::ProcessQueue().ExecutePending();
  // By index: a window may leave the list while it flushes.
  for (size_t i = 0; i < TopLevelWindows.size(); ++i)
    TopLevelWindows[i]->FlushInvalidation();
}

void NWindows::BeginWaitCursor() {
  SetCursorMode(1);
}

void NWindows::EndWaitCursor() {
  SetCursorMode(-1);
}

void NWindows::SetCursorMode(int32_t mode) {
  mCursorMode = mode;
  if (!mWindowSystem) return;
  if (NWindowControl* foreground = mWindowSystem->GetForegroundControl())
    foreground->UpdateCursor();
}

void NWindows::SaveGpuSettings() {
  GpuSettings().WriteFile();
  Start(GpuSettings().GetTimerPeriod());
}

std::recursive_mutex& NWindows::GuiLock() {
  static std::recursive_mutex lock;
  return lock;
}

void NWindows::AllowPump(bool allow) {
  gPumpPermission.fetch_add(allow ? 1 : -1);
}

bool NWindows::IsPumpAllowed() {
  return gPumpPermission.load() > 0;
}

NEvent<NEventData>& NWindows::ReleaseAllGpuTextures() {
  static NEvent<NEventData> event;
  return event;
}
