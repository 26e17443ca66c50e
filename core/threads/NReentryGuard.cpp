#include "core/threads/NReentryGuard.h"

namespace {

struct ActiveObjects {
  const void* objects[NReentryGuard::kMaxDepth] = {};
  int32_t count = 0;
};

thread_local ActiveObjects tActive;

} // namespace

NReentryGuard::NReentryGuard(const void* object) noexcept {
  ActiveObjects& active = tActive;
  for (int32_t i = 0; i < active.count; ++i)
    if (active.objects[i] == object) return;
  if (active.count == kMaxDepth) return;
  active.objects[active.count++] = object;
  mEntered = true;
}

NReentryGuard::~NReentryGuard() {
  // Guards end in reverse order of their start, so the entry is the last one.
  if (mEntered) --tActive.count;
}
