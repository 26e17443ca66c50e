#pragma once
// The dialogs the preset system asks the GUI for. One answerer serves the
// process; the GUI installs its own, and until then every dialog reads as
// cancelled, so nothing headless ever waits for a user.

#include "text/NString.h"

class NPresetDialogs {
public:
  virtual ~NPresetDialogs() = default;

  // The edit dialog with a second, labelled information field over parent.
  // name and information hold the proposals and receive what the user left
  // in the fields; false when the dialog was cancelled.
  virtual bool EditWithInformation(void* parent, const NString& prompt, NString& name,
                                   const NString& informationLabel, NString& information);

  // The answerer in force (the headless one unless another was installed).
  static NPresetDialogs& Get();
  // Installs dialogs (null restores the headless one); returns the previous.
  static NPresetDialogs* Install(NPresetDialogs* dialogs);
};
