#include "platform/os/NSystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

// strerror_r comes in two forms: the GNU one returns the text (which may not
// be the buffer), the XSI one fills the buffer and returns 0 on success.
[[maybe_unused]] const char* MessageOf(const char* result, const char*) {
  return result;
}
[[maybe_unused]] const char* MessageOf(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

} // namespace

void GetSystemErrorText(NString& text) {
  const int code = errno;
  char buffer[256] = {};
  text = NString::FromAnsi(MessageOf(strerror_r(code, buffer, sizeof buffer), buffer));
}
