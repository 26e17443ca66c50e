#include "core/threads/NHostCallScope.h"

namespace {

// How many calls into a host the calling thread is inside.
thread_local int32_t tHostCallDepth = 0;

} // namespace

NHostCallScope::NHostCallScope() noexcept {
  ++tHostCallDepth;
}

NHostCallScope::~NHostCallScope() {
  --tHostCallDepth;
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
