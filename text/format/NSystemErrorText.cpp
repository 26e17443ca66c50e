/*
 * Puts the system's description of the last error into texts and exceptions. The first function
 * supplies the sentence; the other two combine a given reason with a message and throw.
 */
#include "text/format/NSystemErrorText.h"

#include "core/containers/NException.h"
#include "platform/os/NPosixError.h"
#include "platform/os/NSystemErrorText.h"
#include "text/format/NFormat.h"

NString GetSystemErrorText() {
  if (!NPosixError::HasText(NPosixError::Current()))
    return NString("No error description available.");
  NString text;
  GetSystemErrorText(text);
  return text;
}

void RaiseWithSystemError(const NString& pattern, const NString& subject, int32_t code,
                          const NString& reason) {
  throw NException::NExceptionFormatted(NString(), NFormat(pattern).Arg(subject).Arg(reason), code);
}

void RaiseWithReasonAppended(NString message, const NString& reason) {
  // Without this test, a message with no reason would end in a stray blank.
  if (!reason.IsEmpty()) {
    message.Append(" ");
    message.Append(reason);
  }
  NException::Raise(message);
}
