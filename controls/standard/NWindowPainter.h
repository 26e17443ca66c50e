#pragma once
// The painter of a window with a native window: it collects the dirty
// rectangles of the window's controls, paints one control into the window's
// native drawer through an offset drawer with the control's painting
// context, and hands out drawers that only measure. Windows that get a
// native window without a painter of their own get one of these once the
// painter is installed (Install; the controls that measure through it
// install it when they are linked in).
//
// The dirty operations run under NControl::PaintLock, any thread but the
// audio thread; painting and measuring on the GUI thread.

#include <cstdint>

#include "drawer/software/NControlDrawerOffset.h"
#include "gui/controls/NPaintHelper.h"

class NControl;

class NWindowPainter : public NPaintHelper {
public:
  void SetTarget(void* target) override { Target = target; }
  // True when rect (control coordinates) grew the control's dirty
  // rectangle; with AccumulateWindowDirty it also grows the window's by the
  // part of rect the control shows.
  bool MarkDirty(NControl& control, const NRect& rect) override;
  void PaintControl(NControl& control, const NRect& clip) override;
  NDrawer* CreateDrawer(NControl& control) override;
  void ReleaseDrawer(NDrawer* drawer) override;

  // Makes windows without a painter get an NWindowPainter with their native
  // window; a creator installed before stays.
  static void Install();

  // Kept for the window's own use; null at creation.
  void* Target = nullptr;
  // Every control's dirty rectangle also reaches the window's.
  bool AccumulateWindowDirty = true;
};

// A drawer that measures for a control without drawing: its window
// painter's when the window has one, else one of its own. GUI thread.
class NMeasuringDrawer {
public:
  explicit NMeasuringDrawer(NControl& control);
  ~NMeasuringDrawer();
  NMeasuringDrawer(const NMeasuringDrawer&) = delete;
  NMeasuringDrawer& operator=(const NMeasuringDrawer&) = delete;

  NDrawer& Get() { return mMade ? *mMade : mOwn; }

private:
  NPaintHelper* mPainter = nullptr;
  NDrawer* mMade = nullptr;
  NControlDrawerOffset mOwn;
};
