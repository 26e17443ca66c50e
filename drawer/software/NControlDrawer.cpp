#include "drawer/software/NControlDrawer.h"

NControlDrawer::NControlDrawer(NBitmap* target, NWindowControl* control, NStyleBase* style,
                               bool withElementAlpha)
    : NDrawerToNBitmap(target), Context(NPaintContext::Of(control, style)) {
  ElementAlpha = withElementAlpha ? Context.ElementAlpha() : 0;
}
