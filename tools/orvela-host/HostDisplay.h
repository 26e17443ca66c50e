#pragma once
// The host's own X11 connection: the parent window an editor embeds in, its
// pixels read back from the server, the pointer driven through XTEST, and
// every X error of the process recorded (the handler is process-wide: it
// also sees the errors of a plug-in's connection). A recorded error never
// ends the process; the caller reads them and fails its run.

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

struct _XDisplay;

class HostDisplay {
public:
  HostDisplay() = default;
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;

  // Connects to $DISPLAY and installs the error handler. False with a
  // message when no server answers or XTEST is missing.
  bool Open(std::string& error);
  void Close();
  int Descriptor() const;
  // Reads and drops the events queued on the connection (the host's window
  // asks for none it acts on).
  void DrainEvents();

  // A mapped top-level window of that size at the screen's top left.
  bool CreateParent(int32_t width, int32_t height, std::string& error);
  void ResizeParent(int32_t width, int32_t height);
  void DestroyParent();
  unsigned long Parent() const { return mParent; }
  // The parent's children, or -1 without a parent.
  int Children();

  bool Capture(Picture& picture, std::string& error);

  // The pointer over (x, y) of the parent, the left button pressed or
  // released there.
  void MovePointer(int32_t x, int32_t y);
  void PressButton(bool down);

  // Waits until the server has handled every request of this connection.
  void Sync();
  // The X errors recorded since a display was last opened, as texts.
  static std::vector<std::string> Errors();
  // Installs the host's handler again; false when another had replaced it.
  static bool ReclaimErrorHandler();

private:
  _XDisplay* mDisplay = nullptr;
  unsigned long mParent = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};
