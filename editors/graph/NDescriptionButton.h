#pragma once
// Buttons whose face explains what they do: a bold title over a line of
// description, laid out as markup. The envelope graph's menu makes its
// "Clear" buttons with it. GUI thread.

#include "controls/standard/NButton.h"
#include "text/strings/NString.h"

// A push button named name under parent (which owns it) whose caption is
// the markup "<p><b>title</b><p>description", aligned to the left so that
// the wrapped lines read from their start. The two texts are the program's
// own: they are read as markup, and an error in them raises the markup's
// NException.
NButton* CreateDescriptionButton(NControl* parent, const NString& name, const char* title,
                                 const char* description);
