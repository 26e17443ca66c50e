#include "core/threads/NHostCallScope.h"

#include "platform/ui/NGuiLock.h"

namespace {

// How many calls into a host the calling thread is inside.
thread_local int32_t tHostCallDepth = 0;

} // namespace

NHostCallScope::NHostCallScope() noexcept : mGuiHolds(NGuiLock().ReleaseAll()) {
  ++tHostCallDepth;
}

NHostCallScope::~NHostCallScope() {
  --tHostCallDepth;
  NGuiLock().Retake(mGuiHolds);
}

bool NHostCallScope::IsInside() noexcept {
  return tHostCallDepth > 0;
}

NHostCallScope::LoopScope::LoopScope() noexcept : mOuterDepth(tHostCallDepth) {
  tHostCallDepth = 0;
}

NHostCallScope::LoopScope::~LoopScope() {
  tHostCallDepth = mOuterDepth;
}
