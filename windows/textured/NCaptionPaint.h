#pragma once
// The caption text of a window painted over the free area of its caption
// panel, after the frame element has painted the caption strip. GUI thread.

class NDrawer;
class NTexturedStyle;
class NWindowControl;

// Paints control's caption text (markup or plain) into the text area of its
// caption panel, in the caption strip's colour, font and state alphas. Does
// nothing without a caption strip, a panel or a visible text area. Catches
// every exception; the control's highlight flag and drawer's clip are as
// before afterwards.
void PaintCaption(NTexturedStyle& style, NWindowControl* control, NDrawer& drawer);
