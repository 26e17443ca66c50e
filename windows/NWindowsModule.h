#pragma once
// The GUI module's share the window system reads: the GUI settings of
// "GPU.xml" (at their defaults until the settings file is read) and the
// module's style settings fields. GUI thread.

#include <cstdint>

#include "core/NModule.h"

class NStyle;

struct NGuiSettings {
  // GPU drawing; set to 0 for the rest of the process after a failed OpenGL
  // set-up.
  int32_t Enable = 1;
  bool HDPI = true;
  bool EnablePluginKeyboardInput = true;
  bool ForwardPluginKeyboardInput = true;
};

// The process's GUI settings.
NGuiSettings& GlobalGuiSettings();

class NWindowsModule : public NModule {
public:
  NStyle* CurrentStyle = nullptr;
  bool PerProductSettings = true;
  // 1 the per-product file, 0 the shared file, -1 none.
  int32_t SettingsOrigin = -1;
  bool SettingsFileMissing = false;
};
