#pragma once
// Where the dialogs of this folder go: every dialog is a window under the GUI
// module's root, owned by its parent's window unless the parent is the root
// itself. GUI thread.

class NControl;

// The root control of control's GUI module; raises "The control belongs to
// no GUI module." when it has none.
NControl& DialogRootOf(NControl& control);
// The window a dialog over parent is owned by: null when parent is its
// module's root.
NControl* DialogOwnerOf(NControl& parent);
