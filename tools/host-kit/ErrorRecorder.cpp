/*
 * Collects X errors as texts in one list shared by the process, because Xlib's handler is a plain
 * function without a context argument. The lock guards that list between the handler and readers.
 */
#include "tools/host-kit/ErrorRecorder.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>

namespace hostkit {

namespace {

std::mutex gErrorsLock;
std::vector<std::string> gErrors;

int RecordError(Display* display, XErrorEvent* event) {
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  char line[400];
  std::snprintf(line, sizeof line, "%s (request %d.%d, resource 0x%lx)", text, event->request_code,
                event->minor_code, event->resourceid);
  const std::lock_guard<std::mutex> hold(gErrorsLock);
  gErrors.emplace_back(line);
  return 0;
}

} // namespace

ErrorRecorder::ErrorRecorder() {
  {
    const std::lock_guard<std::mutex> hold(gErrorsLock);
    gErrors.clear();
  }
  mPrevious = reinterpret_cast<void (*)()>(XSetErrorHandler(&RecordError));
}

ErrorRecorder::~ErrorRecorder() {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(mPrevious));
}

std::vector<std::string> ErrorRecorder::Errors() {
  const std::lock_guard<std::mutex> hold(gErrorsLock);
  return gErrors;
}

bool ErrorRecorder::Reclaim() {
  // The swap returns the handler it replaced, which answers the question; mPrevious stays as it
  // was, so destruction still restores the handler found at construction.
  return XSetErrorHandler(&RecordError) == &RecordError;
}

} // namespace hostkit
