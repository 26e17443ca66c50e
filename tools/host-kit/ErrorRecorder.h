#pragma once
// The host's X error handler: while a recorder lives, every X error of the
// process is recorded as a text, whatever the display (the handler is
// process-wide, so it also sees the errors of a plug-in's connection). A
// recorded error never ends the process; the host reads them and fails its
// run. The handler found at construction comes back at destruction.

#include <string>
#include <vector>

namespace hostkit {

class ErrorRecorder {
public:
  // Forgets the errors recorded so far and installs the handler.
  ErrorRecorder();
  ~ErrorRecorder();
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  // "text (request major.minor, resource id)" of each error, oldest first;
  // any thread.
  static std::vector<std::string> Errors();
  // Installs the handler again; false when another had replaced it.
  bool Reclaim();

private:
  // Xlib's handler type, kept as a plain function pointer so that this
  // header needs no Xlib (its macros clash with the plug-in interfaces).
  void (*mPrevious)();
};

} // namespace hostkit
