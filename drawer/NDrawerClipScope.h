#pragma once
// Narrows a drawer's clip rectangle for a while and puts the one it found
// back on every way out: Restore at the end of the work, or the destructor
// when an exception leaves it.
//
//   NDrawerClipScope scope(drawer, area, true);
//   if (!scope.IsEmpty()) PaintInside(drawer);
//
// GUI thread: the scope lives on the painting thread's stack.

#include "drawer/NRect.h"

class NDrawer;

class NDrawerClipScope {
public:
  // Saves the drawer's clip rectangle, then applies rect as Apply does.
  NDrawerClipScope(NDrawer& drawer, const NRect& rect, bool intersect);
  ~NDrawerClipScope();
  NDrawerClipScope(const NDrawerClipScope&) = delete;
  NDrawerClipScope& operator=(const NDrawerClipScope&) = delete;

  // The new clip is rect, with intersect set cut to the saved one. When
  // that is empty only the empty flag is set and the drawer's clip stays as
  // it is; otherwise the drawer takes it and the scope becomes active.
  void Apply(const NRect& rect, bool intersect);
  // Puts the saved clip back when the scope is active, and deactivates it.
  void Restore();

  bool IsEmpty() const { return mEmpty; }
  bool IsActive() const { return mActive; }
  const NRect& SavedClip() const { return mSaved; }

private:
  NDrawer& mDrawer;
  NRect mSaved;
  bool mEmpty = false;
  bool mActive = false;
};
