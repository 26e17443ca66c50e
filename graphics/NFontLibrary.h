#pragma once
// The font library's hold on FreeType, shared by every module (a module
// service, core/module/NModuleServices.h): the first user initialises FreeType, the
// last one releases it.

#include <cstdint>

struct FT_LibraryRec_;

class NFontLibrary {
public:
  using Hook = void (*)();

  // Adds a user; the first one initialises FreeType, raising "Could not
  // initialize FreeType." (code 257) when that fails (no user is added then).
  static void Start();
  // Drops a user; the last one releases FreeType. Without users it does nothing.
  static void Release();

  // Runs at the last release, just before FreeType is released, so that
  // what was made with it (faces, the font list) goes first. One hook; null
  // removes it. It must not wait for a lock held around a call of this class.
  static void SetLastReleaseHook(Hook hook);

  static int32_t GetUseCount();
  // FreeType's library handle, null while the font library has no user.
  static FT_LibraryRec_* GetHandle();
};
