/*
 * Keeps text on the X CLIPBOARD selection through a small window that is never mapped here.
 * Writing claims the selection and keeps the block in memory; other clients then get it on
 * request, through the event hook set on the connection. Reading copies that block when this
 * window is the owner, and otherwise asks the owner and blocks until the answer or the timeout.
 * All X traffic uses the connection's display, so requests are answered only while the connection
 * dispatches events to the hook, and the connection must outlive this object.
 */
#include "platform/ui/NX11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "platform/ui/NX11Window.h"
#include "text/strings/NString.h"

namespace {

using Clock = std::chrono::steady_clock;

// The units of a Unicode block up to its first zero unit, as UTF-8.
std::string Utf8OfUnits(const NBuffer& block) {
  // Halving drops an odd last byte, and the loop stops at the block's end if no zero unit comes
  // first. The bytes 41 00 42 00 00 00 hold 3 units and give a count of 2, "AB".
  const int64_t held = block.GetSize() / 2;
  int64_t count = 0;
  const uint8_t* bytes = block.GetData();
  while (count < held && (bytes[count * 2] | bytes[count * 2 + 1]) != 0)
    ++count;
  NString text;
  if (count > 0) std::memcpy(text.Extend(int32_t(count)), bytes, size_t(count) * 2);
  const NBuffer utf8 = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

std::string BytesBeforeZero(const NBuffer& block) {
  const char* bytes = reinterpret_cast<const char*>(block.GetData());
  const size_t held = size_t(block.GetSize());
  // memchr is skipped for an empty block, whose data pointer may be null; a block without a zero
  // byte is taken whole.
  const void* zero = held ? std::memchr(bytes, 0, held) : nullptr;
  return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : held);
}

} // namespace

// The state lives behind a pointer, so the address handed to the event hook stays the same for the
// clipboard's lifetime.
struct NX11Clipboard::Impl {
  NX11Connection* connection = nullptr;
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, utf8 = 0, targets = 0, incr = 0, property = 0;
  int32_t timeoutMs = 1000;
  bool open = false;
  std::map<uint32_t, NBuffer> data; // what this clipboard holds while it owns the selection

  // None marks a format that has no X target: it is neither offered to other clients nor requested
  // from them.
  Atom TargetOf(uint32_t format) const {
    return format == kClipboardUnicodeText ? utf8 : format == kClipboardText ? XA_STRING : None;
  }

  static void OnEvent(void* context, void* event) {
    static_cast<Impl*>(context)->Handle(*static_cast<XEvent*>(event));
  }

  void Handle(const XEvent& event) {
    // Another client has taken the selection, so the held block is no longer the clipboard's
    // content.
    if (event.type == SelectionClear && event.xselectionclear.window == window &&
        event.xselectionclear.selection == clipboard)
      data.clear();
    else if (event.type == SelectionRequest && event.xselectionrequest.owner == window)
      Answer(event.xselectionrequest);
  }

  // Writes what the requestor asked for into its property; false for a
  // target this clipboard does not hold or a text too long for one request.
  bool Convert(const XSelectionRequestEvent& request, Atom property) {
    if (request.target == targets) {
      // Three slots are enough: TARGETS itself plus the two formats TargetOf maps, each at most
      // once because the map's keys are unique.
      Atom offered[3] = {targets};
      int count = 1;
      for (const auto& [format, block] : data)
        if (TargetOf(format) != None) offered[count++] = TargetOf(format);
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), count);
      return true;
    }
    for (const auto& [format, block] : data) {
      if (TargetOf(format) != request.target) continue;
      const std::string bytes =
          format == kClipboardUnicodeText ? Utf8OfUnits(block) : BytesBeforeZero(block);
      // Xlib gives the request limit in 4-byte units, and the extended limit is 0 when the server
      // has no big requests. 64 bytes are kept back for the request's own fields: a limit of 65535
      // units leaves 65535 * 4 - 64 = 262076 bytes of text.
      const long room = (XExtendedMaxRequestSize(display) ? XExtendedMaxRequestSize(display)
                                                          : XMaxRequestSize(display)) *
                            4 -
                        64;
      if (long(bytes.size()) > room) return false;
      XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
      return true;
    }
    return false;
  }

  void Answer(const XSelectionRequestEvent& request) {
    // Requestors of the old protocol name no property: the target stands in.
    const Atom property = request.property != None ? request.property : request.target;
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // A refusal is sent too, with property None, so the requestor need not wait for its own
    // timeout. Convert runs before the reply goes out, so the data is in place when the requestor
    // reads it.
    reply.xselection.property =
        request.selection == clipboard && Convert(request, property) ? property : None;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
  }

  // Waits for an event of type on this clipboard's window until deadline.
  bool WaitFor(int type, XEvent& event, Clock::time_point deadline) {
    // Requests still in Xlib's buffer must reach the server first, or the awaited answer could
    // never come.
    XFlush(display);
    // Takes only events of this type for this window; the others stay queued for the connection.
    // Poll may wake for one of those or on a signal, so the remaining time is worked out anew each
    // round.
    while (!XCheckTypedWindowEvent(display, window, type, &event)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
      poll(&descriptor, 1, int(left));
    }
    return true;
  }

  // The property's bytes, deleted after the read; false when it has none.
  bool TakeProperty(std::string& bytes, Atom& type) {
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* read = nullptr;
    // The length counts 4-byte units, large enough to fetch the value in one read. The server
    // deletes the property only when nothing is left unread, and in an incremental transfer that
    // deletion asks the owner for the next piece.
    const bool ok =
        XGetWindowProperty(display, window, property, 0, 0x7FFFFFF, True, AnyPropertyType, &type,
                           &format, &count, &left, &read) == Success &&
        type != None;
    if (ok && read) bytes.assign(reinterpret_cast<const char*>(read), count * (format / 8));
    if (read) XFree(read);
    return ok;
  }

  // The owner's answer for target into bytes.
  ReadResult ReadSelection(Atom target, std::string& bytes) {
    // One deadline covers the whole read, including all pieces of an incremental answer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Removes anything an earlier transfer left, so that it cannot be taken for this answer.
    XDeleteProperty(display, window, property);
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    XEvent event;
    if (!WaitFor(SelectionNotify, event, deadline)) {
      errno = ETIMEDOUT;
      return ReadResult::kAccessFailed;
    }
    Atom type = None;
    if (event.xselection.property == None || !TakeProperty(bytes, type)) return ReadResult::kNoData;
    if (type != incr) return ReadResult::kRead;
    // An incremental answer: pieces follow, each announced by a new value
    // of the property, until an empty one.
    bytes.clear();
    for (;;) {
      XEvent change;
      if (!WaitFor(PropertyNotify, change, deadline)) {
        errno = ETIMEDOUT;
        return ReadResult::kAccessFailed;
      }
      // Our own deletions raise PropertyNotify as well; only new values announce a piece.
      if (change.xproperty.atom != property || change.xproperty.state != PropertyNewValue) continue;
      std::string piece;
      // The event for the INCR announcement itself may still be queued although its property is
      // already taken, so finding none here is not the end. The end is a property that exists but
      // is empty.
      if (!TakeProperty(piece, type)) continue;
      if (piece.empty()) return ReadResult::kRead;
      bytes += piece;
    }
  }
};

NX11Clipboard::NX11Clipboard(NX11Connection& connection, int32_t readTimeoutMs)
    : mImpl(std::make_unique<Impl>()) {
  Impl& impl = *mImpl;
  impl.connection = &connection;
  impl.display = static_cast<Display*>(connection.GetDisplayHandle());
  impl.timeoutMs = readTimeoutMs;
  impl.window =
      XCreateSimpleWindow(impl.display, DefaultRootWindow(impl.display), 0, 0, 1, 1, 0, 0, 0);
  // Incremental reads wait for PropertyNotify, which the server sends only to clients that select
  // it; selection events come without a mask.
  XSelectInput(impl.display, impl.window, PropertyChangeMask);
  impl.clipboard = XInternAtom(impl.display, "CLIPBOARD", False);
  impl.utf8 = XInternAtom(impl.display, "UTF8_STRING", False);
  impl.targets = XInternAtom(impl.display, "TARGETS", False);
  impl.incr = XInternAtom(impl.display, "INCR", False);
  impl.property = XInternAtom(impl.display, "NX11_CLIPBOARD", False);
  connection.SetOtherEventHook(&Impl::OnEvent, &impl);
  XFlush(impl.display);
}

NX11Clipboard::~NX11Clipboard() {
  // The hook goes first, so no event can reach the Impl once it is being destroyed. Destroying the
  // window also makes the server drop its ownership of the selection.
  mImpl->connection->SetOtherEventHook(nullptr, nullptr);
  XDestroyWindow(mImpl->display, mImpl->window);
  XFlush(mImpl->display);
}

// Makes no X call and cannot fail; the flag only backs IsOpen.
bool NX11Clipboard::Open() {
  mImpl->open = true;
  return true;
}

bool NX11Clipboard::SetData(uint32_t format, NBuffer&& block) {
  Impl& impl = *mImpl;
  // Each call replaces the whole content, so at most one format is held at a time.
  impl.data.clear();
  XSetSelectionOwner(impl.display, impl.clipboard, impl.window, CurrentTime);
  // XSetSelectionOwner reports no result, so ownership is confirmed by asking the server; the
  // block is stored only after that.
  if (XGetSelectionOwner(impl.display, impl.clipboard) != impl.window) {
    errno = EACCES;
    return false;
  }
  impl.data[format] = std::move(block);
  return true;
}

NClipboardBackend::ReadResult NX11Clipboard::GetData(uint32_t format, NBuffer& block) {
  Impl& impl = *mImpl;
  const Window owner = XGetSelectionOwner(impl.display, impl.clipboard);
  // Our own block is copied directly. Asking through X would time out, since WaitFor leaves the
  // SelectionRequest to this window unanswered in the queue.
  if (owner == impl.window) {
    const auto found = impl.data.find(format);
    if (found == impl.data.end()) return ReadResult::kNoData;
    if (!Allocate(found->second.GetSize(), block)) return ReadResult::kMemoryFailed;
    std::memcpy(block.GetData(), found->second.GetData(), size_t(found->second.GetSize()));
    return ReadResult::kRead;
  }
  const Atom target = impl.TargetOf(format);
  if (owner == None || target == None) return ReadResult::kNoData;
  std::string bytes;
  const ReadResult read = impl.ReadSelection(target, bytes);
  if (read != ReadResult::kRead) return read;
  // The clipboard's form of the text: zero-terminated units or bytes.
  bytes.push_back('\0');
  NBuffer received;
  received.Attach(bytes.data(), int64_t(bytes.size()));
  NString text; // owns the units that a Unicode read borrows
  NBuffer data;
  if (format == kClipboardUnicodeText) {
    // Leaves out the zero just appended, so it is not converted as part of the text: for "hi",
    // bytes holds 3 and 2 are decoded.
    received.Attach(bytes.data(), int64_t(bytes.size()) - 1);
    text = NString::FromUtf8(received);
    data = text.ToWide(true);
  } else {
    data = std::move(received);
  }
  if (!Allocate(data.GetSize(), block)) return ReadResult::kMemoryFailed;
  std::memcpy(block.GetData(), data.GetData(), size_t(data.GetSize()));
  return ReadResult::kRead;
}

void NX11Clipboard::Close() {
  mImpl->open = false;
}

bool NX11Clipboard::IsOpen() const {
  return mImpl->open;
}

uint64_t NX11Clipboard::GetWindowId() const {
  return mImpl->window;
}
