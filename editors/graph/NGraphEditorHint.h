#pragma once
// Hint boxes and selection rectangles of graph displays: the graph editor's
// value hint, the envelope graph's point selection and the analyzer
// displays' own hints paint them alike.

#include <cstdint>

#include "drawer/NRect.h"

class NDrawer;
class NFont;
class NString;

// Black for a colour whose largest channel is at least 128, white for
// black, else the colour brightened until that channel is 255; alpha kept.
uint32_t GraphContrastColor(uint32_t color);
// A grey of the colour's luminance, with the colour's alpha.
uint32_t GraphGreyOf(uint32_t color);

// An outline in boxColor, inside it a fill of boxColor at about 39 % of its
// alpha, and the text at the top left of what is left. A textColor of alpha
// 0 is first replaced by the contrast colour of the drawer's style colour 1.
void PaintHintBox(NDrawer& drawer, const NString& text, uint32_t& textColor, uint32_t boxColor,
                  const NFont& font, NRect box);
// Orders rect's corners, fills it with the drawer's style colour colorIndex
// at about 20 % of its alpha and outlines it in the opaque colour whose
// red, green and blue are the index's three lowest bytes.
void PaintSelectionRectangle(NDrawer& drawer, NRect& rect, int32_t colorIndex);
