#pragma once
// The rule that pairs the presses of an X11 connection's windows into
// double clicks, as the window system the stand-in stands in for pairs
// them: the second press of the same button in the same window, within the
// double-click time of the first and inside the double-click rectangle
// centred on it, with no pointer grab taken between them, is a double
// click. The press after a double click, and a press that pairs with
// nothing, is a first press again. Times are the X server's millisecond
// stamps (they wrap), positions root pixels. GUI thread.

#include <cstdint>

class NX11DoubleClick {
public:
  // time: the most milliseconds from the first press to the second;
  // width x height: the rectangle, in pixels.
  NX11DoubleClick(uint32_t time, int32_t width, int32_t height);

  // A press of button in window at (x, y) at server time: whether it is
  // the second press of a double click.
  bool Press(uint64_t window, uint32_t button, int32_t x, int32_t y, uint32_t time);
  // The release of button.
  void Released(uint32_t button);
  // A pointer grab taken at server time (a crossing event in grab mode).
  // Only one taken after the first press was released and before the
  // second press's time parts them. A press takes grabs of its own: a
  // host's or a window manager's passive grab, told before it at its time,
  // and the press's own grab of our window with the pointer over a child
  // window, told after it while the button is down. That one is stamped
  // when the server activates it: a manager that replays the press late
  // makes it later than the press.
  void Grabbed(uint32_t time);

private:
  bool Pairs(uint64_t window, uint32_t button, int32_t x, int32_t y, uint32_t time) const;

  uint32_t mTime;
  int32_t mHalfWidth, mHalfHeight;
  // The first press waiting for its second; none while mWindow is 0.
  uint64_t mWindow = 0;
  uint32_t mButton = 0, mPressTime = 0;
  int32_t mX = 0, mY = 0;
  // Whether the first press's button is still down.
  bool mHeld = false;
  // The first grab taken after the first press's release, if any.
  bool mGrabbed = false;
  uint32_t mGrabTime = 0;
};
