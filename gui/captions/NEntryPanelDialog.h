#pragma once
// What an entry panel needs of the value-by-text dialog it sits in: the text
// of the dialog's edit field, the content control that the panel and its rows
// are built into, and the end of the dialog with a result. The dialog is a
// control that also implements this interface; a control that does not
// takes no panel. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NControl;

class NEntryPanelDialog {
public:
  virtual ~NEntryPanelDialog() = default;

  virtual NString GetEditText() const = 0;
  // Writes the edit field; the dialog applies it to the value when accepted.
  virtual void SetEditText(const NString& text) = 0;
  // The control that holds the edit field and the panels.
  virtual NControl& GetContentControl() = 0;
  // The dialog itself, as a control.
  virtual NControl& GetDialogControl() = 0;
  // Ends the dialog's modal loop with result (1 ok, 2 cancel).
  virtual void CloseWithResult(int32_t result) = 0;
};

// The dialog interface of control; null for null or any other control.
NEntryPanelDialog* FindEntryPanelDialog(NControl* control);
