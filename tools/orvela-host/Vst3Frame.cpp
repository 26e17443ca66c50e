/*
 * Passes a plug-in view's resize, descriptor and timer requests on to the host's window and loop.
 * The handler pointer identifies a registration in the loop and is also the entry in mHandlers or
 * mTimers, so registering and unregistering must change both. The loop's callbacks capture raw
 * pointers; the reference taken at registration keeps the handlers alive behind them.
 */
#include "Vst3Frame.h"

#include <algorithm>
#include <chrono>

#include "HostLoop.h"

using namespace vst3;

namespace {

// Timers of a day or more are refused as a host would not serve them.
constexpr TimerInterval kLongestTimer = 24 * 3600 * 1000;

template <class Handler>
bool Forget(std::vector<Handler*>& held, Handler* handler) {
  const auto found = std::find(held.begin(), held.end(), handler);
  if (found == held.end()) return false;
  // Erased before release(), which may end the handler or call back into the frame.
  held.erase(found);
  handler->release();
  return true;
}

} // namespace

Vst3Frame::Vst3Frame(HostLoop& loop, std::function<bool(int32_t, int32_t)> resize)
    : mLoop(loop), mResize(std::move(resize)) {}

Vst3Frame::~Vst3Frame() {
  DropRegistrations();
}

void Vst3Frame::DropRegistrations() {
  // Unregistering shortens the same vector, so back() is taken afresh each time instead of
  // iterating.
  while (!mHandlers.empty())
    unregisterEventHandler(mHandlers.back());
  while (!mTimers.empty())
    unregisterTimer(mTimers.back());
}

tresult Vst3Frame::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IRunLoop::kIid.Matches(iid)) {
    *obj = static_cast<IRunLoop*>(this);
    return kResultOk;
  }
  if (IPlugFrame::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
    *obj = static_cast<IPlugFrame*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult Vst3Frame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  // The window changes first; the view hears of its new size only when the window agreed.
  if (!mResize || !mResize(newSize->right - newSize->left, newSize->bottom - newSize->top))
    return kResultFalse;
  view->onSize(newSize);
  return kResultOk;
}

tresult Vst3Frame::registerEventHandler(IEventHandler* handler, int fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  if (!mLoop.AddReader(handler, fd, [handler](int ready) { handler->onFDIsSet(ready); }))
    return kResultFalse;
  // Taken only once the loop has accepted, so a refused handler carries no extra reference.
  handler->addRef();
  mHandlers.push_back(handler);
  return kResultOk;
}

tresult Vst3Frame::unregisterEventHandler(IEventHandler* handler) {
  if (!handler) return kInvalidArgument;
  mLoop.RemoveReader(handler);
  return Forget(mHandlers, handler) ? kResultOk : kResultFalse;
}

tresult Vst3Frame::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
  // Zero is refused and so is 86400001 ms; exactly 86400000 passes.
  if (!handler || milliseconds == 0 || milliseconds > kLongestTimer) return kInvalidArgument;
  const std::chrono::milliseconds period(static_cast<int64_t>(milliseconds));
  if (!mLoop.AddTimer(handler, period, [handler] { handler->onTimer(); })) return kResultFalse;
  handler->addRef();
  mTimers.push_back(handler);
  return kResultOk;
}

tresult Vst3Frame::unregisterTimer(ITimerHandler* handler) {
  if (!handler) return kInvalidArgument;
  // The loop must let go before Forget releases what may be the last reference.
  mLoop.RemoveTimer(handler);
  return Forget(mTimers, handler) ? kResultOk : kResultFalse;
}
