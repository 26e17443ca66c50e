// The clipboard of an X11 display against another client of the same
// virtual server, played by the test: its requests answered while the GUI
// loop pumps, its selection read, an owner that never answers. Skipped
// without Xvfb.

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "XvfbServer.h"
#include "core/containers/NException.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"
#include "platform/ui/NX11Clipboard.h"
#include "platform/ui/NX11Window.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::u16string UnitsOfText(const NString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i)
    units.push_back(text.UnitAt(i));
  return units;
}

std::string MessageOf(void (*call)()) {
  try {
    call();
  } catch (const NException& error) {
    std::string message;
    for (int32_t i = 0; i < error.GetMessage().Length(); ++i)
      message.push_back(char(error.GetMessage().UnitAt(i)));
    return message;
  }
  return std::string();
}

// Another client: a window of its own on its own connection.
struct OtherClient {
  explicit OtherClient(const char* name) : display(XOpenDisplay(name)) {
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    property = XInternAtom(display, "OTHER_PASTE", False);
  }
  ~OtherClient() { XCloseDisplay(display); }

  void Own() {
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
  }
  // Answers requests for STRING with latin1 until stop is set.
  void ServeLatin1(const std::string& latin1, const std::atomic<bool>& stop) {
    while (!stop) {
      XEvent event;
      if (!XCheckTypedWindowEvent(display, window, SelectionRequest, &event)) {
        pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, 10);
        continue;
      }
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply = {};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.property = None;
      if (request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, request.property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    }
  }

  Display* display;
  Window window;
  Atom clipboard, utf8, property;
};

class X11ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    UseClipboard(kAnswerTimeoutMs);
  }
  void TearDown() override {
    NClipboardBackend::Install(nullptr);
    mClipboard.reset();
  }

  // Only an owner that never answers reaches this, however slow the machine.
  static constexpr int32_t kAnswerTimeoutMs = 30000;
  // For the owner that never answers, which any timeout meets alike.
  static constexpr int32_t kSilenceTimeoutMs = 300;

  // Installs a new clipboard on the connection, reading with that timeout.
  void UseClipboard(int32_t readTimeoutMs) {
    NClipboardBackend::Install(nullptr);
    mClipboard.reset(); // before the new one hooks the connection's events
    mClipboard = std::make_unique<NX11Clipboard>(*mConnection, readTimeoutMs);
    NClipboardBackend::Install(mClipboard.get());
  }

  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
  std::unique_ptr<NX11Clipboard> mClipboard;
};

TEST_F(X11ClipboardTest, TextGoesToAndComesFromOtherClients) {
  OtherClient other(mServer.Name());
  // Nobody owns the selection yet.
  EXPECT_EQ(MessageOf([] { NClipboard::GetText(); }).substr(0, 30),
            "No data present in clipboard. ");

  // Put here, asked for by the other client as UTF-8 while the GUI loop pumps.
  NClipboard::PutText(NString(u"Gr\u00FC\u00DFe\r\n\u4E2D"));
  EXPECT_EQ(UnitsOfText(NClipboard::GetText()), u"Gr\u00FC\u00DFe\n\n\u4E2D");
  XConvertSelection(other.display, other.clipboard, other.utf8, other.property, other.window,
                    CurrentTime);
  XFlush(other.display);
  XEvent answer = {};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!XCheckTypedWindowEvent(other.display, other.window, SelectionNotify, &answer) &&
         std::chrono::steady_clock::now() < end) {
    pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, 10);
    mConnection->PumpOnce();
  }
  ASSERT_EQ(answer.xselection.property, other.property);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* bytes = nullptr;
  ASSERT_EQ(XGetWindowProperty(other.display, other.window, other.property, 0, 1024, True,
                               AnyPropertyType, &type, &format, &count, &left, &bytes),
            Success);
  EXPECT_EQ(type, other.utf8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), count), "Gr\xC3\xBC\xC3\x9F"
                                                                "e\r\n\xE4\xB8\xAD");
  XFree(bytes);

  // The other client takes the selection offering only 8-bit text: read as
  // the fallback, each Latin-1 byte one unit; our own data is gone.
  other.Own();
  std::atomic<bool> stop{false};
  std::thread serving([&] { other.ServeLatin1("caf\xE9\r\n", stop); });
  const NString pasted = NClipboard::GetText();
  stop = true;
  serving.join();
  EXPECT_EQ(UnitsOfText(pasted), u"caf\u00E9\n\n");
  EXPECT_FALSE(mClipboard->IsOpen());

  // An owner that never answers: both reads time out.
  UseClipboard(kSilenceTimeoutMs);
  EXPECT_EQ(MessageOf([] { NClipboard::GetText(); }).substr(0, 34),
            "Error accessing system clipboard. ");
  EXPECT_FALSE(mClipboard->IsOpen());
}

} // namespace
