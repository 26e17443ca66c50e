#pragma once
// The system clipboard's text, stood in for on a machine without a window
// system: one process-wide Unicode text kept in memory. Any thread.

#include "text/NString.h"

class NClipboardBackend {
public:
  // Replaces the clipboard's content by text.
  static void SetText(const NString& text);
  // The clipboard's text; empty when it holds none.
  static NString GetText();
  // Empties the clipboard.
  static void Clear();
};
