/*
 * Counts the users of one FreeType handle, with the count, handle and hook all guarded by one
 * lock. Start and Release are registered with the module services during static initialisation,
 * and other code may add users of its own on top of that.
 */
#include "graphics/NFontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/threads/NCriticalSection.h"
#include "core/containers/NException.h"
#include "core/module/NModuleServices.h"
#include "core/threads/NScopedLock.h"

namespace {

NCriticalSection gFontLibraryLock;
int32_t gUseCount = 0;                         // under gFontLibraryLock
FT_Library gFreeType = nullptr;                // non-null exactly while gUseCount > 0
NFontLibrary::Hook gLastReleaseHook = nullptr; // under gFontLibraryLock

// Every module holds the font library while it lives.
[[maybe_unused]] const bool gHeldByModules =
    NModuleServices::Register(&NFontLibrary::Start, &NFontLibrary::Release);

} // namespace

void NFontLibrary::Start() {
  NScopedLock lock(gFontLibraryLock, true, true);
  // A failed start leaves the count at 0 and the handle null, so the next Start tries again.
  if (gUseCount == 0 && FT_Init_FreeType(&gFreeType) != 0) {
    gFreeType = nullptr;
    NException::Raise("Could not initialize FreeType.", kNExceptionOpen);
  }
  ++gUseCount;
}

void NFontLibrary::Release() {
  NScopedLock lock(gFontLibraryLock, true, true);
  // Going on from 0 would take the count to -1, and the next Start would then skip the
  // initialisation.
  if (gUseCount == 0) return;
  if (--gUseCount > 0) return;
  if (gLastReleaseHook != nullptr) gLastReleaseHook();
  FT_Done_FreeType(gFreeType);
  gFreeType = nullptr;
}

void NFontLibrary::SetLastReleaseHook(Hook hook) {
  NScopedLock lock(gFontLibraryLock, true, true);
  gLastReleaseHook = hook;
}

int32_t NFontLibrary::GetUseCount() {
  NScopedLock lock(gFontLibraryLock, true, true);
  return gUseCount;
}

FT_LibraryRec_* NFontLibrary::GetHandle() {
  NScopedLock lock(gFontLibraryLock, true, true);
  return gFreeType;
}
