#pragma once
// What the control base asks of the parts of the GUI built above it: the
// controls' pop-up menus, the message boxes and the manual exporter. Each
// is installed by the layer that provides it; an empty one takes the
// neutral answer written beside it. GUI thread.

#include <cstdint>
#include <functional>

#include "text/strings/NString.h"

class NControl;

struct NControlServices {
  // Shows the one-item "Help" menu over control, modally; answers the chosen
  // item's value (2 the help item), 0 when nothing was chosen. Empty: no menu.
  std::function<int32_t(NControl& control)> helpMenu;
  // A Yes/No question over control; true for Yes. Empty: Yes.
  std::function<bool(NControl& control, const NString& question)> question;
  // An information box over control with a title and a markup body. Empty:
  // the system message box with the body.
  std::function<void(NControl& control, const NString& title, const NString& markup)>
      information;
  // An error box over control. Empty: the system message box.
  std::function<void(NControl& control, const NString& message)> error;
  // The HTML manual export of control's window. Empty: nothing.
  std::function<void(NControl& control)> exportManual;

  // -- Window screenshots --
  // Saves a picture of control's window into the screenshot folder. Empty:
  // nothing.
  std::function<void(NControl& control)> saveScreenshot;
};

NControlServices& ControlServices();
