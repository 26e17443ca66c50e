#pragma once
// What a window's control tree needs of the window's painter: the dirty
// rectangles it collects per control and for the whole window, painting one
// control into the window's native drawer, and drawers that only measure.
// One painter per window with a native window, owned by the window. The
// dirty operations run under NControl::PaintLock; the rest on the GUI thread.

#include "drawer/NRect.h"

class NControl;
class NDrawer;

class NPaintHelper {
public:
  virtual ~NPaintHelper() = default;

  // Keeps a pointer for the window's own use.
  virtual void SetTarget(void* target) { (void)target; }
  virtual void OnControlRealigned(NControl& control) { (void)control; }
  // Unites rect (control coordinates) into the control's PendingDirtyRect and
  // sets PendingDirty, then unites it moved by TotalPos and clipped to the
  // window's VisibleRect into the window's PendingDirtyRect. False, changing
  // nothing, when rect already lies inside the control's PendingDirtyRect.
  virtual bool MarkDirty(NControl& control, const NRect& rect) = 0;
  // Paints control clipped to clip (control coordinates): its style element,
  // then, when that asks for it and the control is expanded, its content.
  // A control of style element 0 paints nothing.
  virtual void PaintControl(NControl& control, const NRect& clip) = 0;
  // A drawer that answers style look-ups for control and draws nothing; the
  // caller hands it back to ReleaseDrawer.
  virtual NDrawer* CreateDrawer(NControl& control) = 0;
  virtual void ReleaseDrawer(NDrawer* drawer) = 0;
  // The control is hidden or goes: the painter drops what it keeps of it.
  virtual void ForgetControl(NControl& control) { (void)control; }
  virtual void OnStyleResourcesReleased(NControl& control) { (void)control; }
};
