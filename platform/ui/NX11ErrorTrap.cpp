#include "platform/ui/NX11ErrorTrap.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The extension interface of Xlib: a display's own converters of errors
// from the wire, which run before the process's handler for every error
// of the display, read by a reply, a sync or an event read alike. Last:
// it defines min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

struct ErrorCount {
  std::atomic<int64_t> errors{0};
};

// Xlib frees the record itself with the display.
int FreeCount(XExtData* data) {
  delete reinterpret_cast<ErrorCount*>(data->private_data);
  data->private_data = nullptr;
  return 0;
}

ErrorCount* FindCount(Display* display) {
  XEDataObject object;
  object.display = display;
  for (XExtData* data = *XEHeadOfExtensionList(object); data; data = data->next)
    if (data->free_private == &FreeCount) return reinterpret_cast<ErrorCount*>(data->private_data);
  return nullptr;
}

// False drops the error before the process's handler sees it. Runs on the
// thread that reads the display, under its lock when Xlib has threads.
Bool DropError(Display* display, XErrorEvent*, xError*) {
  if (ErrorCount* count = FindCount(display)) count->errors.fetch_add(1, std::memory_order_relaxed);
  return False;
}

} // namespace

bool NX11ErrorTrap::Own(Display* display) {
  if (FindCount(display)) return true;
  // An extension number of our own keys the record among the display's.
  XExtCodes* codes = XAddExtension(display);
  auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
  auto* count = new (std::nothrow) ErrorCount;
  // The first converter set makes the display's table: null when that fails.
  if (!codes || !data || !count || !XESetWireToError(display, 1, &DropError)) {
    std::free(data);
    delete count;
    return false;
  }
  for (int code = 2; code < 256; ++code)
    XESetWireToError(display, code, &DropError);
  data->number = codes->extension;
  data->free_private = &FreeCount;
  data->private_data = reinterpret_cast<XPointer>(count);
  XEDataObject object;
  object.display = display;
  XAddToExtensionList(XEHeadOfExtensionList(object), data);
  return true;
}

int64_t NX11ErrorTrap::CountOf(Display* display) {
  const ErrorCount* count = display ? FindCount(display) : nullptr;
  return count ? count->errors.load(std::memory_order_relaxed) : 0;
}
