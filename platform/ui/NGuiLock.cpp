#include "platform/ui/NGuiLock.h"

std::recursive_mutex& NGuiLock() {
  // Never destroyed: windows of static objects may go after every other static.
  static std::recursive_mutex* const lock = new std::recursive_mutex;
  return *lock;
}
