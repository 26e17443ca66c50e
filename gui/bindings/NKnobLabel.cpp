/*
 * Replaces a knob's caption under its lock and asks for the repaint after releasing it.
 */
#include "gui/bindings/NKnobLabel.h"

#include "core/threads/NScopedLock.h"

void NKnobLabel::SetCaption(const NCaptionHandle& caption) {
  {
    NScopedLock lock(GetLabelLock(), true, true);
    Label = caption;
    OnCaptionChanged();
    Label.Edit().TextFlags = kLabelTextFlags;
  }
  InvalidateLabel();
}
