#pragma once
// The drawers a native window paints through, as the window system makes
// and drives them: the software drawer over the window's back buffer and
// the OpenGL drawer of the window. Their subsystems install the creators at
// start-up; without an OpenGL creator no window gets a context, so every
// window paints through the software drawer. GUI thread.

#include <cstdint>
#include <memory>

#include "drawer/NDrawer.h"
#include "platform/ui/NWin32.h"
#include "text/strings/NString.h"

class NBitmap;

// The OpenGL drawer of one window.
class NWindowDrawerGL {
public:
  virtual ~NWindowDrawerGL() = default;
  // Makes the window's context; false with the reason in GetErrorText.
  virtual bool SetupWindow(HWND window) = 0;
  virtual bool HasContext() const = 0;
  virtual NString GetErrorText() const = 0;
  virtual void BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY) = 0;
  // Finishes the frame and swaps the buffers.
  virtual void EndFrame() = 0;
  // Deletes the context and gives back its device context.
  virtual void ReleaseContext() = 0;
  // The window's pixels, read back.
  virtual void GetScreenShot(NBitmap& bitmap) = 0;
  virtual NDrawer& GetDrawer() = 0;
};

// A software drawer whose target is the bitmap; the bitmap outlives it.
using NSoftwareDrawerCreator = std::unique_ptr<NDrawer> (*)(NBitmap& target);
using NOpenGLDrawerCreator = std::unique_ptr<NWindowDrawerGL> (*)();

// What the OpenGL drawers share across windows (the global context, the
// textures); released when the GUI module closes.
using NOpenGLDrawerRelease = void (*)();

// Install the creators; null removes one. Before any window exists.
void SetSoftwareDrawerCreator(NSoftwareDrawerCreator creator);
void SetOpenGLDrawerCreator(NOpenGLDrawerCreator creator, NOpenGLDrawerRelease release = nullptr);
// Runs the installed release, if any; after the last window went.
void ReleaseOpenGLDrawers();
// A new drawer, or null without a creator.
std::unique_ptr<NDrawer> CreateSoftwareDrawer(NBitmap& target);
std::unique_ptr<NWindowDrawerGL> CreateOpenGLDrawer();
