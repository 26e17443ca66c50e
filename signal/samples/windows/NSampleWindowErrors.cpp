/*
 * Passes the message to the system message box with a warning icon.
 */
#include "signal/samples/windows/NSampleWindowErrors.h"

#include "platform/os/NMessageBoxStandIn.h"

void ShowSampleWindowError(const NString& message) {
  ShowSystemMessageBox(NString(), message, kNMessageBoxButtonOk | kNMessageBoxIconWarning);
}
