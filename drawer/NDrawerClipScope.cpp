/*
 * The constructor saves the clip and hands over to Apply; the destructor calls Restore, which does
 * nothing when mActive is already false.
 */
#include "drawer/NDrawerClipScope.h"

#include <algorithm>

#include "drawer/NDrawer.h"

NDrawerClipScope::NDrawerClipScope(NDrawer& drawer, const NRect& rect, bool intersect)
    : mDrawer(drawer) {
  mDrawer.GetClipRect(mSaved);
  Apply(rect, intersect);
}

NDrawerClipScope::~NDrawerClipScope() {
  Restore();
}

void NDrawerClipScope::Apply(const NRect& rect, bool intersect) {
  NRect clip = rect;
  if (intersect) {
    // Cut against mSaved, not the clip now set, so a second Apply can widen again: saved 0..100
    // and rect 50..150 give 50..100.
    clip.Left = std::max(clip.Left, mSaved.Left);
    clip.Top = std::max(clip.Top, mSaved.Top);
    clip.Right = std::min(clip.Right, mSaved.Right);
    clip.Bottom = std::min(clip.Bottom, mSaved.Bottom);
  }
  mEmpty = clip.IsEmpty();
  if (mEmpty) return;
  mActive = true;
  mDrawer.SetClipRect(clip);
}

void NDrawerClipScope::Restore() {
  if (!mActive) return;
  mActive = false;
  mDrawer.SetClipRect(mSaved);
}
