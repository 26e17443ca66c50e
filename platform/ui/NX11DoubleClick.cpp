#include "platform/ui/NX11DoubleClick.h"

#include <cstdlib>

NX11DoubleClick::NX11DoubleClick(uint32_t time, int32_t width, int32_t height)
    : mTime(time), mHalfWidth(width / 2), mHalfHeight(height / 2) {}

bool NX11DoubleClick::Press(uint64_t window, uint32_t button, int32_t x, int32_t y, uint32_t time) {
  // Stamps wrap: a grab before the press lies less than half the clock's
  // range behind it.
  const bool grabbedBetween = mGrabbed && int32_t(time - mGrabTime) > 0;
  mGrabbed = false;
  if (!grabbedBetween && Pairs(window, button, x, y, time)) {
    mWindow = 0;
    return true;
  }
  mWindow = window, mButton = button, mX = x, mY = y, mPressTime = time;
  mHeld = true;
  return false;
}

void NX11DoubleClick::Released(uint32_t button) {
  if (button == mButton) mHeld = false;
}

void NX11DoubleClick::Grabbed(uint32_t time) {
  if (mWindow == 0 || mHeld || mGrabbed || int32_t(time - mPressTime) <= 0) return;
  mGrabbed = true;
  mGrabTime = time;
}

bool NX11DoubleClick::Pairs(uint64_t window, uint32_t button, int32_t x, int32_t y,
                            uint32_t time) const {
  // A stamp before the first press wraps to a large difference.
  const uint32_t elapsed = time - mPressTime;
  return mWindow != 0 && window == mWindow && button == mButton && elapsed <= mTime &&
         std::abs(int64_t(x) - mX) <= mHalfWidth && std::abs(int64_t(y) - mY) <= mHalfHeight;
}
