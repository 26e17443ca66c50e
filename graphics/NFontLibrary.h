#pragma once
// The font library's hold on FreeType, shared by every module (a module
// service, core/NModuleServices.h): the first user initialises FreeType, the
// last one releases it.

#include <cstdint>

struct FT_LibraryRec_;

class NFontLibrary {
public:
  // Adds a user; the first one initialises FreeType, raising "Could not
  // initialize FreeType." (code 257) when that fails (no user is added then).
  static void Start();
  // Drops a user; the last one releases FreeType. Without users it does nothing.
  static void Release();

  static int32_t GetUseCount();
  // FreeType's library handle, null while the font library has no user.
  static FT_LibraryRec_* GetHandle();
};
