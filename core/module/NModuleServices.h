#pragma once
// Services of later subsystems that every module holds while it lives (the
// font library, say). A subsystem registers its start and stop hooks, usually
// from a static initialiser of its own; each module constructed starts every
// registered service, in the order of registration, and its destruction stops
// the ones it started, in the reverse order. A service counts its users
// itself: its first start and last stop do the real work.

#include <cstdint>

class NModuleServices {
public:
  using Hook = void (*)();
  static constexpr int32_t kMaxCount = 16;

  // Registers a service; true when registered, false when kMaxCount are
  // already (nothing raises: this runs from static initialisers). The
  // registry is constant-initialised, so any static initialiser may call
  // this. Any thread.
  static bool Register(Hook start, Hook stop);

  // Starts every registered service and returns one bit per started one (bit
  // i for the i-th registration). A start that raises is left out and does
  // not stop the others; entryName names the caller in the log of a foreign
  // exception.
  static uint32_t StartAll(const char* entryName);
  // Stops the services whose bits are set, last registered first; failures
  // are swallowed like those of StartAll.
  static void StopAll(uint32_t started, const char* entryName);
};
