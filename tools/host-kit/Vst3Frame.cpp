/*
 * Answers an editor view's interface queries and size requests, passing run loop queries to
 * Vst3RunLoop and sizes to the resize callback.
 */
#include "tools/host-kit/Vst3Frame.h"

#include "tools/host-kit/Vst3RunLoop.h"

namespace hostkit {

using namespace vst3;

Vst3Frame::Vst3Frame(Vst3RunLoop& runLoop, std::function<bool(int32_t, int32_t)> resize)
    : mRunLoop(runLoop), mResize(std::move(resize)) {}

tresult Vst3Frame::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // The run loop answers for itself, references and all.
  if (IRunLoop::kIid.Matches(iid)) return mRunLoop.queryInterface(iid, obj);
  if (IPlugFrame::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
    *obj = static_cast<IPlugFrame*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult Vst3Frame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  // The callback takes a width and height, so the rectangle's edges are subtracted first.
  if (!mResize || !mResize(newSize->right - newSize->left, newSize->bottom - newSize->top))
    return kResultFalse;
  // The view hears of the size only after the host has granted it.
  view->onSize(newSize);
  return kResultOk;
}

} // namespace hostkit
