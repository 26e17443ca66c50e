#pragma once
// A native window of the window system as an adapter sees it when it sizes a
// host's windows itself: its parent chain, class name and outer size. The
// window system owns the objects. GUI thread.

#include <cstdint>

#include "plugin/children/NPluginEditorWindow.h"
#include "text/strings/NString.h"

class NNativeWindow {
public:
  virtual ~NNativeWindow() = default;
  // Null at the top of the chain.
  virtual NNativeWindow* GetParent() const = 0;
  // At most 1024 characters.
  virtual NString GetClassName() const = 0;
  // The size of the outer rectangle in pixels.
  virtual NPluginSize GetOuterSize() const = 0;
  // A new size with the position, the stacking order and the activation kept.
  virtual void SetWindowSize(int32_t width, int32_t height) = 0;
  // The window system's height of a dialog frame (a system metric).
  virtual int32_t GetDialogFrameHeight() const = 0;
};
