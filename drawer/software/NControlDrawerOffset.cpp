/*
 * Makes the painting context from control and style before the body runs, because the shadow
 * opacity is read from that context.
 */
#include "drawer/software/NControlDrawerOffset.h"

NControlDrawerOffset::NControlDrawerOffset(NDrawer* parent, NPoint offset, int32_t width,
                                           int32_t height, NWindowControl* control,
                                           NStyleBase* style, bool withElementAlpha)
    : NDrawerOffset(parent, offset, width, height), Context(NPaintContext::Of(control, style)) {
  // An ElementAlpha of 0 makes AlignedTextOut skip the shadow and draw the text once.
  ElementAlpha = withElementAlpha ? Context.ElementAlpha() : 0;
}

NControlDrawerOffset::~NControlDrawerOffset() = default;
