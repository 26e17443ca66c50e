#include "text/NSystemErrorText.h"

#include "platform/os/NPosixError.h"
#include "platform/os/NSystemErrorText.h"

NString GetSystemErrorText() {
  if (!NPosixError::HasText(NPosixError::Current()))
    return NString("No error description available.");
  NString text;
  GetSystemErrorText(text);
  return text;
}
