#pragma once
// The record of one native window, owned by its control's "W3WD" data slot:
// the window's drawers, its back buffer, its display scale, its state
// before maximizing and its touch points. GUI thread.

#include <cstdint>
#include <memory>

#include "core/containers/NDataSlots.h"
#include "graphics/bitmap/NBitmap.h"
#include "platform/ui/NWin32.h"
#include "windows/NWindowDrawers.h"

class NWindowControl;

class NWin32WindowData : public NSlotData {
public:
  static constexpr uint32_t kTag = MakeSlotTag("W3WD");
  static constexpr int32_t kTouchSlots = 15;

  explicit NWin32WindowData(double scale, bool embedded);
  // Destroys the window when it is still there.
  ~NWin32WindowData() override;

  // The control's record; null when it has no native window.
  static NWin32WindowData* Of(const NWindowControl* control);

  // Draws into BackBuffer; null while no software drawer is installed.
  std::unique_ptr<NDrawer> SoftwareDrawer;
  // Null while no OpenGL drawer is installed.
  std::unique_ptr<NWindowDrawerGL> OpenGLDrawer;
  // A DIB section of the client size, made on the first paint.
  NBitmap BackBuffer;
  // The memory device context holding the back buffer while it is copied.
  HDC BlitDC = nullptr;
  HWND Window = nullptr;
  HWND HostParent = nullptr;
  double Scale = 1.0;
  NRect SavedRect;
  bool Maximized = false;
  bool Embedded = false;
  int64_t TouchPointers[kTouchSlots];
  NWindowControl* TouchTargets[kTouchSlots] = {};
  NPoint LastTapPosition;
  uint32_t LastTapTime = 0; // 0: none
  int64_t LastTapPointer = -1;
  bool TwoFingerMode = false;

  bool HasOpenGLContext() const { return OpenGLDrawer && OpenGLDrawer->HasContext(); }
  // The touch slot of a pointer, taking the first free one when allocate is
  // set; with all slots taken every slot is freed and the pointer takes slot
  // 0. -1 when the pointer holds none and allocate is clear.
  int32_t FindTouchPoint(int64_t pointer, bool allocate);
  int32_t CountTouchPoints() const;
};
