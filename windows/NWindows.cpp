#include "windows/NWindows.h"

#include <algorithm>
#include <atomic>

#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

std::atomic<int32_t> gPumpPermission{1};

} // namespace

NGuiSettings& GlobalGuiSettings() {
  static NGuiSettings settings;
  return settings;
}

NWindows::NWindows() = default;

NWindows::~NWindows() = default;

void NWindows::Start(std::unique_ptr<NWindowSystem> given) {
  if (given) mWindowSystem = std::move(given);
  if (!mWindowSystem) mWindowSystem = std::make_unique<NWin32WindowSystem>();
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
