/*
 * Translates a plug-in's handler registrations into HostLoop readers and timers, keyed by the
 * handler's pointer. The vectors here mirror what the loop holds and own one reference for each
 * entry, so both sides must change together.
 */
#include "tools/host-kit/Vst3RunLoop.h"

#include <algorithm>
#include <chrono>

#include "tools/host-kit/HostLoop.h"

namespace hostkit {

using namespace vst3;

namespace {

// Timers of a day or more are refused as a host would not serve them.
constexpr TimerInterval kLongestTimer = 24 * 3600 * 1000;

// Takes the handler's entry out of held and releases it; false when it
// held none.
template <class Handler, class Value>
bool Forget(std::vector<std::pair<Handler*, Value>>& held, Handler* handler) {
  const auto found = std::find_if(held.begin(), held.end(),
                                  [handler](const auto& entry) { return entry.first == handler; });
  if (found == held.end()) return false;
  // The entry goes before release(), which may run plug-in code or end the handler.
  held.erase(found);
  handler->release();
  return true;
}

} // namespace

Vst3RunLoop::Vst3RunLoop(HostLoop& loop) : mLoop(loop) {}

Vst3RunLoop::~Vst3RunLoop() {
  DropRegistrations();
}

void Vst3RunLoop::DropRegistrations() {
  // Each call removes the entry it is given, which ends the loop; the last one is looked up afresh
  // every round.
  while (!mHandlers.empty())
    unregisterEventHandler(mHandlers.back().first);
  while (!mTimers.empty())
    unregisterTimer(mTimers.back().first);
}

tresult Vst3RunLoop::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IRunLoop::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
    addRef();
    *obj = static_cast<IRunLoop*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult Vst3RunLoop::registerEventHandler(IEventHandler* handler, int fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  // A refusal by the loop returns before addRef, so no reference is left over.
  if (!mLoop.AddReader(handler, fd, [handler](int ready) { handler->onFDIsSet(ready); }))
    return kResultFalse;
  handler->addRef();
  mHandlers.emplace_back(handler, fd);
  return kResultOk;
}

tresult Vst3RunLoop::unregisterEventHandler(IEventHandler* handler) {
  if (!handler) return kInvalidArgument;
  // The loop's callback holds a bare pointer, so it must go before Forget gives up the reference.
  mLoop.RemoveReader(handler);
  return Forget(mHandlers, handler) ? kResultOk : kResultFalse;
}

tresult Vst3RunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
  // A period of exactly 86,400,000 milliseconds still passes; one more is refused.
  if (!handler || milliseconds == 0 || milliseconds > kLongestTimer) return kInvalidArgument;
  const std::chrono::milliseconds period(static_cast<int64_t>(milliseconds));
  if (!mLoop.AddTimer(handler, period, [handler] { handler->onTimer(); })) return kResultFalse;
  handler->addRef();
  mTimers.emplace_back(handler, milliseconds);
  return kResultOk;
}

tresult Vst3RunLoop::unregisterTimer(ITimerHandler* handler) {
  if (!handler) return kInvalidArgument;
  mLoop.RemoveTimer(handler);
  return Forget(mTimers, handler) ? kResultOk : kResultFalse;
}

} // namespace hostkit
