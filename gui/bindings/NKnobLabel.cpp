#include "gui/NKnobLabel.h"

#include "core/NScopedLock.h"

void NKnobLabel::SetCaption(const NCaptionHandle& caption) {
  {
    NScopedLock lock(GetLabelLock(), true, true);
    Label = caption;
    OnCaptionChanged();
    Label.Edit().TextFlags = kLabelTextFlags;
  }
  InvalidateLabel();
}
