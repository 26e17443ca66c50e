#pragma once
// The product's GUI start-up: what the product's editor and windows need
// installed before the first plug-in opens its editor, in one place, and
// the screen they show on with its clipboard.

#include <cstdint>

// Installs, once per process: the window drawers (software and OpenGL, as
// the GPU settings choose), the textured style (the module's style from
// its settings), markup captions, the manual export, the preset window's
// controls, the colour controls, the editor creators of the plug-in core and
// GUI modules as the framework's modules. Later calls change nothing. Before
// any plug-in is made.
void InstallProductGUI();

// Editors made from now on show on the screen of $DISPLAY: the first editor
// a host's GUI thread makes opens a display connection of that thread's,
// the window backend of every later window the thread makes, which only
// that thread's loop pumps. It closes once the thread has no window and no
// instance left, or ends with none (platform/ui/NGuiThreads.h). Without a
// display the windows stay headless.
void UseScreenForEditors();

// The window backend for an editor or its native window about to be made
// on the calling thread: a screen connection of its own, when
// UseScreenForEditors was called and no backend serves the thread. GUI
// thread.
void PrepareEditorScreen();

// While one of these lives on a screen connection PrepareEditorScreen opened,
// NClipboard works on that screen's clipboard on the connection's thread
// (its CLIPBOARD selection, answered while the host's loop pumps the
// connection); when the last one of that screen goes, on the in-memory one
// again. Each editor window holds one while its native window lives. Made
// on a thread without such a screen, it changes nothing; its end in a
// static teardown sends nothing to the server. Made on the GUI thread, it
// may end on any.
class NScreenClipboardUse {
public:
  NScreenClipboardUse();
  ~NScreenClipboardUse();
  NScreenClipboardUse(const NScreenClipboardUse&) = delete;
  NScreenClipboardUse& operator=(const NScreenClipboardUse&) = delete;

private:
  uint64_t mScreen = 0; // the screen whose clipboard it counts in; 0 for none
};
