#pragma once
// The system's modal message box. This machine has no display, so a box is
// written to standard error and answered at once with its default button;
// tests install a handler that takes the place of the display.

#include <cstdint>

#include "text/strings/NString.h"

// Style bits: the buttons in the low four bits, the icon in the next four.
enum NMessageBoxStyle : uint32_t {
  kNMessageBoxButtonOk = 0x00,
  kNMessageBoxIconWarning = 0x30,
};

// The button that closed a box.
enum NMessageBoxAnswer : int32_t {
  kNMessageBoxAnswerOk = 1,
};

// Shows one box in place of the display and returns the button chosen.
using NMessageBoxHandler = int32_t (*)(const NString& caption, const NString& text, uint32_t style);

// The caption a box gets when it is given none.
inline constexpr const char kNMessageBoxDefaultCaption[] = "Error";

// Shows a box with no owner window and returns the button that closed it.
// An empty caption gets the default one. Any thread; blocks the caller while
// the box is shown.
int32_t ShowSystemMessageBox(const NString& caption, const NString& text, uint32_t style);

// Sends every later box to handler; null goes back to standard error. Returns
// the handler it replaces. Any thread.
NMessageBoxHandler SetMessageBoxHandler(NMessageBoxHandler handler);
