#pragma once
// The host's own X11 connection and the top-level window an editor embeds
// in: the window made, placed, sized and destroyed as a host does, its children
// (the editor's windows), its pixels read back from the server, and the
// pointer and keys driven through XTEST. Key presses that reach the window
// wait on its queue (ReceivedKeyPress); DrainEvents drops them with the
// rest. The window is made at the screen's top left; pointer positions are
// the window's, wherever it lies. Every call comes from the host's GUI thread.

#include <cstdint>
#include <string>
#include <utility>

#include "tools/host-kit/Picture.h"

struct _XDisplay;

namespace hostkit {

class HostWindow {
public:
  HostWindow() = default;
  // Connects to display (nullptr: $DISPLAY) and makes the window; IsOpen()
  // tells whether the connection was made. background: the pixel value the
  // server shows where nothing covers the window.
  HostWindow(const char* display, int32_t width, int32_t height, unsigned long background = 0);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // False with a message when no server answers or XTEST is missing.
  bool Open(std::string& error, const char* display = nullptr);
  // Destroys the window, then closes the connection.
  void Close();
  bool IsOpen() const { return mDisplay != nullptr; }
  int Descriptor() const;
  // Reads and drops the events queued on the connection.
  void DrainEvents();
  // Waits until the server has handled every request of this connection.
  void Sync();

  // A mapped top-level window of that size; false with a message for a
  // size no host would make.
  bool Create(int32_t width, int32_t height, std::string& error, unsigned long background = 0);
  // The window's top-left corner to that screen position, as a host's
  // window lies anywhere on the screen.
  void Move(int32_t x, int32_t y);
  // Unmapped and mapped again, as a host hides its window and keeps the
  // editor inside it.
  void Hide();
  void Show();
  // A new size, as a host sizes its container for the editor.
  void Resize(int32_t width, int32_t height);
  // The window and the editor's inside it go, as a host's close destroys
  // its own windows.
  void Destroy();
  // The window's id (0 without one), and the same as the pointer-sized
  // handle the formats take.
  unsigned long Id() const { return mWindow; }
  void* Handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
  // The size the server gives the window; 0 x 0 without one.
  std::pair<int, int> Size();

  // How many children the window has, -1 without a window.
  int Children();
  // The first child; 0 when it has none.
  unsigned long Child();
  // The first child's size; 0 x 0 without one.
  std::pair<int, int> ChildSize();

  // The whole window's pixels; false with a message without a window.
  bool Capture(Picture& picture, std::string& error);
  // The pixels the screen shows in the area of the root, other clients'
  // windows and a window manager's frames included; false with a message
  // when the server gives none.
  bool CaptureScreen(const Area& area, Picture& picture, std::string& error);
  // How many different colours the server shows in the rectangle of the
  // window (every third pixel of every third row).
  size_t DistinctColours(int x, int y, int width, int height);
  // How many rows of the whole window show nothing but the pixel values a
  // and b: rows no picture covers.
  int RowsShowingOnly(unsigned long a, unsigned long b);

  // The pointer over (x, y) of the window.
  void MovePointer(int32_t x, int32_t y);
  // The left button pressed or released where the pointer is.
  void PressButton(bool down);
  // That button pressed and released where the pointer is.
  void Click(unsigned int button);
  // The same, pressed milliseconds of the server's time after the events
  // before it, as a user's second click of a double click comes.
  void ClickAfter(unsigned int button, unsigned long milliseconds);
  // The pointer to (x, y), pressed, moved by dy in ten steps and released
  // there, as a user drags.
  void Drag(int32_t x, int32_t y, int32_t dy);
  // The key of that keysym pressed and released.
  void PressKey(unsigned long keysym);
  // Whether a key press waits on the window, read off its queue.
  bool ReceivedKeyPress();

private:
  bool Read(unsigned long drawable, const Area& area, Picture& picture, std::string& error);

  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
};

} // namespace hostkit
