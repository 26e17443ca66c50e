/*
 * Keeps a per-thread depth that each guard raises for its lifetime, so leaving by exception lowers
 * it too.
 */
#include "plugin/children/NMessageLoopCounterGuard.h"

namespace {

constinit thread_local int32_t tLoopDepth = 0;

} // namespace

NMessageLoopCounterGuard::NMessageLoopCounterGuard() {
  ++tLoopDepth;
}

NMessageLoopCounterGuard::~NMessageLoopCounterGuard() {
  --tLoopDepth;
}

int32_t NMessageLoopCounterGuard::Depth() {
  return tLoopDepth;
}
