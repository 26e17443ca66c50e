#pragma once
// The value button beside a knob or at a tracker's end, read alike by both
// elements. GUI thread.

class NStyle;
class NXmlElement;
struct NStyleStateImages;

// Reads the set from element's "valuebutton" (an empty one when missing),
// rescaling oversampled bitmaps only, and widens it to at least 60 design
// pixels: its first normal bitmap's minw and its normal image's width.
void ReadStyleValueButton(NStyleStateImages& button, NXmlElement& element, NStyle& style);
