/*
 * Holds the hook pairs of all services in one fixed table, filled in order of registration.
 * Entries are never removed or moved, so an index, and with it a bit of StartAll's result, stays
 * valid for the later StopAll. Hooks run with the lock held, which keeps starts and stops on
 * different threads from interleaving.
 */
#include "core/module/NModuleServices.h"

#include "core/threads/NCriticalSection.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"

namespace {

struct Service {
  NModuleServices::Hook start;
  NModuleServices::Hook stop;
};

// Constant-initialised: ready before the first static initialiser runs.
constinit NCriticalSection gServicesLock;
constinit Service gServices[NModuleServices::kMaxCount] = {};
constinit int32_t gServiceCount = 0; // under gServicesLock

static_assert(NModuleServices::kMaxCount <= 32, "one bit of StartAll's result per service");

} // namespace

bool NModuleServices::Register(Hook start, Hook stop) {
  NScopedLock hold(gServicesLock, true, true);
  if (gServiceCount == kMaxCount) return false;
  gServices[gServiceCount++] = Service{start, stop};
  return true;
}

uint32_t NModuleServices::StartAll(const char* entryName) {
  NScopedLock hold(gServicesLock, true, true);
  uint32_t started = 0;
  for (int32_t i = 0; i < gServiceCount; ++i) {
    NGuardedCall(
        entryName,
        [&] {
          gServices[i].start();
          // Set only after start returns, so a service whose start raised keeps a clear bit.
          started |= uint32_t{1} << i;
        },
        [](NException&) {});
  }
  return started;
}

void NModuleServices::StopAll(uint32_t started, const char* entryName) {
  NScopedLock hold(gServicesLock, true, true);
  for (int32_t i = gServiceCount - 1; i >= 0; --i) {
    // Also skips services registered after the matching StartAll.
    if ((started & (uint32_t{1} << i)) == 0) continue;
    NGuardedCall(
        entryName, [&] { gServices[i].stop(); }, [](NException&) {});
  }
}
