#pragma once
// The system OpenGL table: libGL and libGLU opened at run time, contexts
// made through GLX on an X11 display. A window of the window stand-in draws
// into a child window of its X11 window (the one the window backend shows it
// in) that covers it and takes its size at every MakeCurrent; a headless
// window has no X11 window, so its pixel format cannot be set and it paints
// through the software drawer. Contexts share their names by being made again
// with the global context as their share list. GUI thread.

#include <memory>
#include <string>

#include "platform/gl/NGlApi.h"

// The display the contexts are made on; empty (the default) is $DISPLAY.
// Before the first context.
void SetGlxDisplayName(const std::string& name);

std::unique_ptr<NGlApi> CreateSystemGlApi();
